// Reading a line of a channel plan: where its fields are, and what number each holds. convert.cpp reads the
// plan's lines with these, and fields.cpp holds them.

#ifndef FIELDS_H
#define FIELDS_H

#include "tunelist.h"

// A stretch of a line's text.
struct Text {
    const char *begin;
    const char *end;
};

inline bool empty(Text t)
{
    return t.begin == t.end;
}

// What a field, or a whole line read as one, holds.
enum class Value {
    frequency,
    empty,
    not_a_number,
    comma,              // a number with a decimal comma
    too_many_decimals,  // more than the six of the hertz
    exponent,           // a spreadsheet's 4.74E+08
    unit,               // a number in kHz, Hz or GHz
    word,               // a number with a word after it that is no unit
    zero,
    below_band,
    above_band,
    in_khz,  // above the band, but in it read as kHz
    in_hz    // above the band, but in it read as Hz
};

// A field as read.
struct Field {
    Value value;
    unsigned long hz;  // the frequency; for unit, in_khz and in_hz what it is in MHz, where that lies in the band
    Text text;         // the field, without the blanks around it
    Text number;       // the number as written
    Text word;         // the unit or the word after the number
    const char *odd;   // for not_a_number, the first character that is not plain text, or nullptr
};

// Reads a field, or a whole line, that should hold one frequency in MHz, such as 474, 471.25 or "474.000 MHz";
// decimal_comma where a comma is the decimal mark, as in a spreadsheet's CSV with semicolons.
Field read_field(Text t, bool utf8, bool decimal_comma);

// Where the blanks that start at p end.
const char *skip_blanks(const char *p, const char *end, bool utf8);
Text trim(Text t, bool utf8);

// How a line splits into fields.
enum class Split {
    blanks,      // at runs of blanks, a unit after a number kept in its field
    tabs,        // a spreadsheet's or a web page's copy
    bars,        // | 21 | 474 |, whose first and last bars make no field
    semicolons,  // a CSV whose decimal mark is the comma
    commas,      // a CSV whose decimal mark is the point
    two_ways,    // one comma between digits: a decimal comma, or two fields; refused
    groups       // a number with digit groups, such as 471 250: never split; refused
};

// The fields of a line, read in turn.
struct Fields {
    const char *p;
    const char *end;
    bool utf8;
    Split split;
    bool done;
};

Fields fields_of(Text line, bool utf8);
bool next_field(Fields &fields, Text &field);

// The number with digit groups in a line of Split::groups: its text, and what it is in hertz where that lies in
// the band, or 0, read in hertz per unit_hz (its unit, or the one that puts it in the band).
Text grouped_number(Text line, bool utf8, unsigned long &hz, unsigned long long &unit_hz);

// Whether a text holds a digit, and whether it is a comment: it starts with #, ; or //.
bool has_digit(Text t, bool utf8);
bool is_comment(Text t, bool utf8);

#endif
