// A channel plan as tunelist converts it, in stages, each in a file of its own: plan.cpp reads the plan's lines
// and tells what each is; shape.cpp finds the table's shape, the one way to split every row and the plan's
// decimal mark; cells.cpp reads a line's cells and the number in each; rules.cpp applies the plan's rules to
// one reading of it, a column or none, and gives its channels or what it refuses; refusals.cpp says why a plan
// is refused and which ways out give a list. convert.cpp runs them.

#ifndef PLAN_H
#define PLAN_H

#include "tunelist.h"

// A stretch of a line's text, in the line's own letters.
struct Text {
    const char *begin;
    const char *end;
    bool utf8;  // UTF-8, else Windows' ANSI code page
};

inline bool empty(Text t)
{
    return t.begin == t.end;
}

// What a line of the plan is before its cells are read.
enum class Kind : unsigned char {
    text,
    empty,
    utf16_mark,  // starts as UTF-16 does: the plan is not read further
    nul,         // holds a NUL byte, as UTF-16 does: the plan is not read further
    too_long,    // more than 255 characters: the plan is not read further
    ctrl_z       // a Ctrl-Z with more of the plan after it
};

constexpr int plan_lines = 10000;  // far more than any plan has; the rest of longer input is not read

struct Plan {
    Line lines[plan_lines];
    Kind kinds[plan_lines];
    bool marked[plan_lines];  // the line ends with !, so its channel may lie close to another one
    Text texts[plan_lines];   // each line's text, without a mark at its start or its end
    int count;
    bool cut;  // the input goes on after plan_lines lines
};

// Stage 1: reads standard input as the plan's lines; false where it cannot be read.
bool read_plan(Plan &plan);

// Where a table's rows split into cells.
enum class Split : unsigned char {
    blanks,      // at runs of blanks, a unit after a number, and a range, kept in its cell
    tabs,        // a spreadsheet's or a web page's copy
    bars,        // | 21 | 474 |, whose first and last bars make no cell
    semicolons,  // a CSV whose decimal mark is the comma
    commas       // a CSV whose decimal mark is the point
};

// What kind of file the plan is: a plan that a user wrote or copied, or a file that a channel scan wrote, with
// each frequency in hertz.
enum class Source : unsigned char {
    plan,
    scan_file,      // [CHANNEL] sections with FREQUENCY = 474000000, as dvbv5-scan and w_scan write them
    channels_conf,  // name:474000000:..., a frequency in the second field
};

struct Shape {
    Source source;
    Split split;
    bool decimal_comma;  // a comma between digits is a decimal mark, as a point is
};

// Whether a line of a file that a channel scan wrote gives a frequency: FREQUENCY = 474000000, or a channels.conf
// line.
bool gives_frequency(Text t, Source source);

// Stage 2: the shape of the plan: one way to split every row, and its decimal mark; and the shape for a column
// beyond the first, which splits 21,474 at its comma where every row is one number with a decimal comma.
struct Shapes {
    Shape own;
    Shape beyond_first;
};
Shapes shapes_of(const Plan &plan);

inline const Shape &shape_for(const Shapes &shapes, int column)
{
    return column > 1 || column < -1 ? shapes.beyond_first : shapes.own;
}

// What a cell holds.
enum class Value : unsigned char {
    frequency,
    empty,
    words,         // no digit: a name, a heading
    not_a_number,  // a digit, but no number as a frequency is written
    range,         // 44 to 51, 470-478: a channel's edges
    comma,         // a decimal comma, where the plan's decimal mark is the point
    too_many_decimals,
    exponent,  // a spreadsheet's 4.74E+08
    unit,      // a number in kHz, Hz or GHz
    word,      // a number with a word after it that is no unit
    digit_groups,
    zero,
    below_band,
    above_band,
    in_khz,  // above the band, but in it read as kHz
    in_hz    // above the band, but in it read as Hz
};

// A cell of a row: where it is in its line's text, and what it holds.
struct Cell {
    Value value;
    unsigned long hz;      // the frequency; for a refused number, what it is in MHz where that lies in the band
    unsigned long per;     // for digit groups, the hertz of the unit that the number was read in
    unsigned char begin;   // the cell, without blanks or quotes around it, as offsets into the line's text
    unsigned char end;     //
    unsigned char number;  // the end of its number, from begin
    unsigned char word;    // where its unit or the word after the number starts, or end where there is none
    unsigned char odd;     // the first character that is not plain text, or end where there is none
};

// The cells of every line, read with one shape.
constexpr int cell_limit = 100000;
struct Cells {
    Shape shape;
    Cell cells[cell_limit];
    int first[plan_lines];       // each line's first cell
    int count[plan_lines];       // its cells, up to column_limit
    bool digit[plan_lines];      // the line holds a digit: it is a row, unless it is a comment
    bool comment[plan_lines];    // a comment, such as # or // at its start
    bool row[plan_lines];        // a row: a digit, and no comment
    bool frequency[plan_lines];  // a row with a cell that holds a frequency: a row of frequencies
    bool full;                   // cell_limit was reached, and the lines after were left without cells
    // The rows of frequencies: where the plan's table starts and ends, and how many cells most of them have.
    int first_row;
    int last_row;
    int usual;
    int widest;
    bool table;           // a row has more than one cell
    bool lengths_differ;  // rows have different counts of cells
};

// Stage 3: reads every line's cells with a shape.
void read_cells(const Plan &plan, const Shape &shape, Cells &cells);

// A mark of writing direction between two digits, where it is no blank but hides a number's break; or nullptr.
const char *mark_between_digits(Text t);

// Splits a line's text into its cells, up to limit of them; returns how many.
int split_line(const Text &t, Split split, Text *cells, int limit);

// Reads one cell's text, a whole line's where it is one cell, its places counted from the line's start;
// decimal_comma where a comma is a decimal mark.
Cell read_cell(Text text, const char *line, bool decimal_comma);

// The text of a cell, and the parts of it.
inline Text cell_text(const Plan &plan, int line, const Cell &c)
{
    const char *base = plan.texts[line].begin;
    return {base + c.begin, base + c.end, plan.texts[line].utf8};
}

// Where the blanks that start at p end: spaces, tabs, CRs, the no-break spaces and the marks of writing
// direction that web pages and PDFs put among numbers.
const char *skip_any_blanks(const char *p, const char *end, bool utf8);
inline const char *skip_blanks(const char *p, const char *end, bool utf8)
{
    constexpr unsigned char ascii_end = 0x80;
    const auto c = static_cast<unsigned char>(p < end ? *p : ' ');
    return c > ' ' && c < ascii_end ? p : skip_any_blanks(p, end, utf8);  // most characters are plain ASCII
}
int blank_at(const char *p, const char *end, bool utf8);
Text trim_any_blanks(Text t);
inline Text trim(Text t)
{
    constexpr unsigned char ascii_end = 0x80;
    const auto plain = [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < ascii_end;
    };
    return t.begin < t.end && plain(*t.begin) && plain(t.end[-1]) ? t : trim_any_blanks(t);  // as most texts are
}
bool has_digit(Text t);

// Why a line is refused: one row of refusals.cpp's table each.
enum class Why : unsigned char {
    none,
    utf16_mark,
    nul,
    too_long,
    ctrl_z,
    heading,
    no_frequency,
    table_row,
    not_a_number,
    words,
    range,
    empty_cell,
    no_column,
    misaligned,
    comma,
    too_many_decimals,
    exponent,
    unit,
    word,
    digit_groups,
    zero,
    below_band,
    above_band,
    in_khz,
    in_hz,
    channel_numbers,
    close,
    gap,
    too_many
};

// What a refusal stands on: the status it ends with, and whether it depends on the column taken, or is for the
// user to mend in any reading (a heading, an empty line between rows).
int status_of(Why why);
bool depends_on_column(Why why);
Why why_of(Value value);

// Stage 4: one reading of the plan, with a column or none: its channels, and each line that it refuses.
struct Verdict {
    int column;  // the column taken: from the start, or from the end where below 0; 0 for none
    const Cells *cells;
    int channels;
    unsigned long hz[plan_lines];
    int line_of[plan_lines];  // the line of each channel
    Why why[plan_lines];      // why each line is refused, or Why::none
    int other[plan_lines];    // for close frequencies, the line of the other one; for misaligned rows, their cells
    int refused;              // lines refused
    int dependent;            // of them, those refused for the column taken
    bool across;              // the plan is one line of frequencies, taken in order
    bool trial;               // only whether the column gives a list counts: the rules stop at its first refusal
};

// trial, where only whether the reading gives a list counts, as where a column is tried.
void apply_rules(const Plan &plan, const Cells &cells, int column, Verdict &verdict, bool trial = false);

// A column of a table that gives a list, and what it gives.
struct Way {
    int column;
    int channels;
    unsigned long hz[4];  // its first three channels, and its last
};
constexpr int ways_limit = 16;
struct Ways {
    Way ways[ways_limit];
    int count;
    int nearest;  // where none gives a list: the column that comes nearest, or 0
};

// Stage 5: tries each column of a table whose reading the verdict refuses, with the plan's rules, and keeps those
// that give a list: a list but for what the user must mend in any reading, such as a heading.
void find_ways(const Plan &plan, const Shapes &shapes, const Cells &cells, const Verdict &verdict, Ways &ways);

// Says why the plan is refused, each reason once with the lines that it refuses, then each way out that gives a
// list; gives the status to end with.
int say_refusals(const Plan &plan, const Shapes &shapes, const Verdict &verdict, const Ways &ways);

// The header's name for a column, from the line just above the first row of frequencies; empty for none.
Text header_name(const Plan &plan, const Cells &cells, int column);

// Shows a cell's text as tunelist reads it, after its first limit characters cut: its own letters, a blank that
// it takes for one as a space, or not at all for a mark of writing direction, and what could act on a screen
// by its bytes' values.
void show_cell(std::FILE *to, Text t, int limit);

#endif
