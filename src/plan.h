// A channel plan as tunelist converts it, in stages, each in a file of its own, each calling only those before
// it: plan.cpp reads the plan's lines and tells what each is; shape.cpp finds the table's shape, the one way to
// split every row and the plan's decimal mark; cells.cpp reads a line's cells and the number in each; rules.cpp
// applies the plan's rules to one reading of it, a column or none, and gives its channels or what it refuses;
// meaning.cpp tells what a reading's frequencies are, against the published channel plans (channels.cpp);
// ways.cpp tries the ways out of a refusal; refusals.cpp says why a plan is refused, and names the ways.
// convert.cpp runs them. Beneath them all, text.cpp knows the characters of a text.

#ifndef PLAN_H
#define PLAN_H

#include "channels.h"

// What a line of the plan is before its cells are read.
enum class LineKind : unsigned char {
    text,
    empty,
    unreadable,  // UTF-16 with a character cut short: the plan is not read further
    nul,         // holds a NUL byte, as UTF-16 without its mark does: the plan is not read further
    too_long,    // more than 255 characters: the plan is not read further
    ctrl_z       // a Ctrl-Z with more of the plan after it
};

constexpr int plan_lines = 10000;                  // far more than any plan has; the rest of longer input is not read
constexpr unsigned long closest = 3 * hz_per_mhz;  // no two TV channels of any plan lie closer than 3 MHz apart

struct Plan {
    Line lines[plan_lines];
    LineKind kinds[plan_lines];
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
    int cells_a_row;     // a table pasted a cell a line: the lines, so many a row; 0 for none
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

// The place among a row's n cells of the cell that a column reads: column N from the start, -N from the end; -1
// or n where the row has none. Column 0 reads the first.
inline int cell_index(int column, int n)
{
    return column > 0 ? column - 1 : column < 0 ? n + column : 0;
}

// What a cell holds.
enum class Value : unsigned char {
    frequency,
    empty,
    words,            // no digit: a name, a heading
    not_a_number,     // a digit, but no number as a frequency is written
    range,            // 44 to 51, 470-478: a channel's edges, or a band's
    two_frequencies,  // 77.25 or 79.25, 77.25/79.25
    comma,            // a decimal comma, where the plan's decimal mark is the point
    too_many_decimals,
    exponent,  // a spreadsheet's 4.74E+08
    unit,      // a number in kHz, Hz or GHz that is no frequency of the band
    word,      // a number with a word after it that is no unit
    digit_groups,
    zero,
    below_band,
    above_band,
    in_khz,  // above the band, but in it read as kHz
    in_hz    // above the band, but in it read as Hz
};

// A cell of a row: where it is, and what it holds.
struct Cell {
    Value value;
    unsigned long hz;       // the frequency; for a refused number, what it is in MHz where that lies in the band
    unsigned long second;   // of two frequencies, the second; of digit groups, the hertz of the unit read in
    unsigned char begin;    // the cell, without blanks or quotes around it, as offsets into its line's text
    unsigned char end;      //
    unsigned char number;   // the end of its number, from begin
    unsigned char word;     // where its unit or the word after the number starts, or end where there is none
    unsigned char strange;  // the first character that is not plain text, or end where there is none
    unsigned char down;     // the lines below the row's first line that the cell is on, in a table a cell a line
    unsigned char words;    // in a row split at blanks, the words that the cell is, as the text shows them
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
    bool part[plan_lines];       // a cell of the row above, in a table pasted a cell a line
    bool frequency[plan_lines];  // a row with a cell that holds a frequency: a row of frequencies
    bool full;                   // cell_limit was reached, and the lines after were left without cells
    // The rows of frequencies: where the plan's table starts and ends, and how many cells most of them have.
    int first_row;
    int last_row;
    int usual;
    int widest;
    bool table;           // a row has more than one cell
    bool lengths_differ;  // rows have different counts of cells
    bool words_differ;    // a row split at blanks has a cell of several words, such as a range, before a column
    // A table pasted a cell a line, as it looks: so many cells a row (0 for none); or, where most of its rows fit
    // a count of cells but some do not, that count and the first line that breaks the pattern, or -1.
    int cells_a_row;
    int pattern_cells;
    int pattern_broken;
};

// Stage 3: reads every line's cells with a shape.
void read_cells(const Plan &plan, const Shape &shape, Cells &cells);
// Whether a row of two cells is a word and a whole number without a unit that lies in the band, as a header's NICAM
// 728 or PAL 625: a name's number, which is no frequency above the first row of frequencies or below the last.
bool named_number(const Plan &plan, const Cells &cells, int line);

// The cells of a plan: as its own shape splits them, and as the shape for a column beyond the first does where it
// splits them otherwise, or nullptr.
struct Tables {
    const Cells *own;
    const Cells *beyond;
};
inline const Cells &cells_for(const Tables &tables, int column)
{
    return (column > 1 || column < -1) && tables.beyond != nullptr ? *tables.beyond : *tables.own;
}

// The header's name for a column, from the line just above the first row of frequencies (or the lines, of a
// table pasted a cell a line); empty for none.
Text header_name(const Plan &plan, const Cells &cells, int column);

// Where the word that a user counts as column N of a row split at blanks starts a cell: that cell's place, or -1
// where the word is inside a cell of several, such as a range. Where it starts another cell that holds a
// frequency, the column reads two ways.
int cell_of_word(const Cell *c, int n, int column);

// A mark of writing direction between two digits, where it is no blank but hides a number's break; or nullptr.
const char *mark_between_digits(Text t);

// Splits a line's text into its cells, up to limit of them; returns how many.
int split_line(const Text &t, Split split, Text *cells, int limit);

// Reads one cell's text, a whole line's where it is one cell, its places counted from the line's start;
// decimal_comma where a comma is a decimal mark.
Cell read_cell(const Text &text, const char *line, bool decimal_comma);

// The text of a cell, and the parts of it.
inline Text cell_text(const Plan &plan, int line, const Cell &c)
{
    const Text t = plan.texts[line + c.down];
    return {t.begin + c.begin, t.begin + c.end, t.utf8};
}

// Why a line is refused: one row of refusals.cpp's table each.
enum class Why : unsigned char {
    none,
    unreadable,
    nul,
    too_long,
    ctrl_z,
    heading,
    no_frequency,
    table_row,
    not_a_number,
    words,
    range,
    two_frequencies,
    empty_cell,
    no_column,
    misaligned,
    counted_two_ways,
    pattern_broken,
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

// Whether a refusal depends on the column taken, or is for the user to mend in any reading (a heading, an empty
// line between rows).
bool depends_on_column(Why why);
Why why_of(Value value);
Why why_of(LineKind kind);

// Stage 4: one reading of the plan, with a column or none: its channels, and each line that it refuses.
struct Verdict {
    int column;  // the column taken: from the start, or from the end where below 0; 0 for none
    const Cells *cells;
    int channels;
    unsigned long hz[plan_lines];
    int line_of[plan_lines];  // the line of each channel
    Why why[plan_lines];      // why each line is refused, or Why::none
    // What a refused line's reason names: the cell refused; for close frequencies, the line of the other one;
    // for a row without the column or out of line, its count of cells; for too many, the channel's number.
    int detail[plan_lines];
    int refused;      // lines refused
    int dependent;    // of them, those refused for the column taken
    bool across;      // the plan is one line of frequencies, taken in order
    bool trial;       // only whether the column gives a list counts: the rules stop at its first refusal
    Value unit_read;  // every number of the reading in kHz or Hz, and read so; Value::frequency for MHz
};

// trial, where only whether the reading gives a list counts, as where a column is tried.
void apply_rules(const Plan &plan, const Cells &cells, int column, Verdict &verdict, bool trial = false);

// Stage 5: what a reading's frequencies are: a quantity of the channels of a published plan, or none known.
struct Fit {
    int plan;   // the channel plan whose channels the most frequencies are the quantity of, or -1
    int fits;   // those frequencies
    int first;  // the channels of the first and the last of them
    int last;
};
struct Reading {
    int count;                 // the frequencies read
    Fit fits[quantity_count];  // the best plan for each quantity
    Quantity quantity;         // what the frequencies are, or none where no plan's channels fit them
    Quantity also;             // another quantity that fits them as well, where nothing tells them apart
    bool own;                  // picture carriers of no plan, as their sound carriers beside them show
    bool mixed;                // picture carriers of channels named by several plans
    unsigned fitting;          // the plans whose picture carriers every frequency is, a bit each
};
Reading read_meaning(const unsigned long *hz, int count);
inline const Fit &fit_of(const Reading &r)
{
    return r.fits[static_cast<int>(r.quantity == Quantity::none ? Quantity::picture : r.quantity)];
}
// Whether every frequency of a reading is that quantity of the plan's channels.
inline bool fits_all(const Reading &r)
{
    return r.quantity != Quantity::none && fit_of(r).fits == r.count;
}
// The channel of a plan whose quantity a frequency is, or -1.
int channel_of(unsigned long hz, int plan, Quantity q);
// The picture carriers of the channels whose quantity q of the plan the frequencies are; false where one is none.
bool pictures_of(int plan, Quantity q, const unsigned long *hz, int count, unsigned long *pictures);
// The plans other than the one given whose channels the frequencies are the same quantity of, each with other
// picture carriers: up to limit of them.
int other_plans(const unsigned long *hz, int count, const Reading &r, int *plans, int limit);
// Whether the other quantity that the frequencies fit as well is of other channels, as lower edges that are also
// the upper edges of the channels below them: then no one way gives their picture carriers.
bool reads_two_ways(const unsigned long *hz, int count, const Reading &r);

// What each column of a table holds, by its values, its header's words and its relation to the other columns of
// the same rows, such as a sound carrier a system's offset above a picture carrier.
constexpr int ways_limit = 16;
void read_columns(const Plan &plan, const Cells &cells, const int *columns, int count, Reading *readings);

// A frequency of a plan of picture carriers that is a misprint: no channel's picture carrier in any plan, its
// decimals unlike every other one's, within 1 MHz of a channel's of the plan that the others fit.
// Or a sound carrier of a channel whose picture carrier is on another line: the two lines are one channel, whose
// band the sound carrier lies in, so that no channel of its own can be there.
struct Misprint {
    int channel;  // of the verdict
    int meant;    // the channel of the plan whose picture carrier it lies near, or whose sound carrier it is
    int picture;  // for a sound carrier, the verdict's channel of that picture carrier; else -1
};
constexpr int misprints_limit = 6;
int find_misprints(const Verdict &verdict, const Reading &reading, Misprint *misprints);
int find_sound_carriers(const Verdict &verdict, const Reading &reading, Misprint *sounds);

// A reading whose rows name channels, such as E5 or СК 3, in the place of frequencies: the plans that name every
// row, each with other picture carriers; or -1 alone where no plan names them all, but each row one plan.
struct Names {
    int rows;
    int plans[ways_limit];
    int plan_count;
};
// Whether a line may name a channel: a row, or, in a plan of names, a line that a plan names and that holds no
// digit, so is no row, such as CCIR's X or Italy's A.
bool may_name(const Plan &plan, const Cells &cells, int column, int line);
bool read_names(const Plan &plan, const Cells &cells, int column, Names &names);
// The picture carriers of the channels that a reading's rows name in a plan (-1: each in the first plan that
// names it), and their lines.
int named_pictures(const Plan &plan, const Cells &cells, int column, unsigned long *hz, int *lines, int channel_plan);

// Stage 6: the ways out of a refusal, each tried with the plan's rules before it is named.
struct Way {
    int column;
    Take take;
    int plan;  // for the picture carriers: the plan whose channels they are, or -1 where the plans agree
    Reading reading;
    int channels;
    unsigned long hz[4];  // its first three channels, and its last
};
struct Ways {
    Way ways[ways_limit];
    int count;
    int nearest;    // where no column gives a list: the column of picture carriers, or the one nearest, or 0
    bool pictures;  // the ways are the columns of picture carriers
    // Where no column holds picture carriers, but one holds another quantity of a plan's channels, as a DVB-T
    // table's centres do: that column, and what it holds, whose ways are its picture carriers and it as written.
    int whole_column;
    Reading whole;
    // A plan of one number a line whose commas read two ways, each a list: as decimal commas, and as splitting a
    // channel from its frequency, such as 41,634 (channel 41 at 634 MHz); the ways are /column 1 and /column 2.
    bool comma_two_ways;
};
// A table's columns that give a list, its picture carriers first and alone.
void find_ways(const Plan &plan, const Tables &tables, const Verdict &verdict, Ways &ways);
// The ways of a reading whose frequencies are another quantity than picture carriers, or channels' names: their
// picture carriers, of each plan that fits where they differ, and the frequencies as written.
void add_meaning_ways(const Verdict &verdict, const Reading &reading, Ways &ways);
void add_name_ways(const Plan &plan, const Cells &cells, int column, const Names &names, Ways &ways);
// The list that a way gives: its frequencies, taken as it takes them.
void set_way_list(Way &way, const unsigned long *hz, int count);

// What a reading refused as a whole, rather than line by line: a column or a plan whose frequencies are another
// quantity than picture carriers, or whose rows name channels.
enum class Whole : unsigned char { none, quantity, names, column };
struct Meaning {
    Whole refused;
    int column;
    Reading reading;
    Names names;
    Misprint misprints[misprints_limit];
    int misprint_count;
};

// Stage 7: says why the plan is refused, each reason once with the lines that it refuses, then each way out
// that gives a list; gives the status to end with.
int say_refusals(const Plan &plan, const Tables &tables, const Verdict &verdict, const Meaning &meaning,
                 const Ways &ways);

// Writes a way for a script to ask among, a line: the number that the user answers with, its options (as its
// user types them, such as /column 3 /as-written), and what it holds in words, between tabs.
void write_way(std::FILE *to, const Plan &plan, const Tables &tables, const Way &way, int choice);

// Shows a cell's text as tunelist reads it, after its first limit characters cut: its own letters, a blank that
// it takes for one as a space, or not at all for a mark of writing direction, and what could act on a screen
// by its bytes' values.
void show_cell(std::FILE *to, Text t, int limit);

#endif
