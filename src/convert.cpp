// Converting a channel plan: the frequencies in MHz, one a line (or in one column of a table), into the list
// that tunereg reads, each frequency in hertz as eight hexadecimal digits a line, in the same order.
//
// The whole plan is refused, and nothing written, where a line is not such a frequency, where an empty line
// would move the frequencies after it to other channels, where a table's rows do not line up, where the
// frequencies hold channel numbers, and where the plan holds no frequency or more than tunereg sets. Each
// refused line is named on standard error, with its reason and its text, once the whole plan is read: what the
// plan's other lines hold names the way to the list, such as the column that holds its frequencies.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "fields.h"

namespace {

constexpr char utf8_mark[] = "\xEF\xBB\xBF";
constexpr int hex_digits = 8;
constexpr unsigned hex_base = 16;
constexpr int shown_refusals = 20;  // the refused lines named, before the count of the rest
constexpr int refused_limit = 500;  // refused lines read before the rest of the input is left unread
constexpr int column_limit = 99;    // the highest column that /column takes
constexpr int mhz_limit = 1003;     // whole MHz up to the band's top, 1002

// What a line of the plan holds.
enum class Reading {
    frequency,
    empty,
    utf16_mark,
    nul,
    too_long,
    ctrl_z,
    comment,
    header,
    heading,
    not_a_number,
    several_numbers,
    several_fields,
    no_column,
    empty_column,
    misaligned,
    two_ways,
    digit_groups,
    comma,
    too_many_decimals,
    exponent,
    unit,
    word,
    zero,
    below_band,
    above_band,
    in_khz,
    in_hz,
    channel_number,
    gap,
    too_many
};

// Why a line is refused, for each Reading from utf16_mark on, and the status that the refusal ends with.
struct Refusal {
    Reading reading;
    int status;
    const char *why;
};
constexpr Refusal refusals[] = {
    {Reading::utf16_mark, status_utf16,
     "starts as a file saved as UTF-16, which older Notepads call Unicode: save it as UTF-8 or ANSI"},
    {Reading::nul, status_utf16, "holds a NUL byte, as a file saved as UTF-16 does: save it as UTF-8 or ANSI"},
    {Reading::too_long, status_not_a_frequency,
     "is too long for a channel plan: it has more than 255 characters, and the lines after it were not read"},
    {Reading::ctrl_z, status_not_a_frequency,
     "holds a Ctrl-Z (byte 1A) with more of the plan after it, as copy a.txt+b.txt leaves where it joins two "
     "files: Windows' programs end the file there, so delete it"},
    {Reading::comment, status_not_a_frequency, "is a comment: delete it"},
    {Reading::header, status_not_a_frequency, "is a header row: delete this line, or start the copy below it"},
    {Reading::heading, status_not_a_frequency, "is a heading, not a frequency: delete this line"},
    {Reading::not_a_number, status_not_a_frequency, "is not a frequency in MHz, such as 474 or 471.25"},
    {Reading::several_numbers, status_not_a_frequency,
     "holds more than one number: keep only the channel's frequency, or take its column with "},
    {Reading::several_fields, status_not_a_frequency,
     "is not a frequency in MHz, such as 474 or 471.25, but a row of several fields: keep only the frequency, or "
     "take its column with "},
    {Reading::no_column, status_not_a_frequency, "has no column"},
    {Reading::empty_column, status_not_a_frequency, "is empty"},
    {Reading::misaligned, status_not_a_frequency, "has"},
    {Reading::two_ways, status_not_a_frequency,
     "can be read two ways, as a number with a decimal comma or as two fields: if the comma is a decimal comma, "
     "write a point, as in 471.25 (Notepad's Edit > Replace changes every comma at once); if it splits two "
     "fields, keep only the frequency, or split the fields with a semicolon or a tab"},
    {Reading::digit_groups, status_not_a_frequency, "holds a number with digit groups, "},
    {Reading::comma, status_not_a_frequency,
     "has a decimal comma: write a point, as in 471.25 (Notepad's Edit > Replace changes every comma at once); if "
     "the number before the comma is a channel, keep only the frequency"},
    {Reading::too_many_decimals, status_not_a_frequency,
     "has more than six decimals: a frequency in MHz has six at most, the hertz"},
    {Reading::exponent, status_not_a_frequency,
     "is in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and copy it "
     "again"},
    {Reading::unit, status_not_a_frequency, "is in "},
    {Reading::word, status_not_a_frequency, "has the word "},
    {Reading::zero, status_out_of_range, "is 0 MHz, which is no frequency"},
    {Reading::below_band, status_out_of_range,
     "is below 40 MHz, where no TV channel lies: is it a channel number, or a table pasted a cell a line? Keep "
     "only the frequencies"},
    {Reading::above_band, status_out_of_range, "is above 1002 MHz, where no TV channel lies"},
    {Reading::in_khz, status_out_of_range, "is above 1002 MHz, where no TV channel lies"},
    {Reading::in_hz, status_out_of_range, "is above 1002 MHz, where no TV channel lies"},
    {Reading::channel_number, status_not_a_frequency, "is a channel number, not a frequency"},
    {Reading::gap, status_gap, ""},
    {Reading::too_many, status_too_many, "is frequency 500: at most 499 channels can be set"},
};

const Refusal &refusal_for(Reading reading)
{
    const Refusal *found = std::find_if(std::begin(refusals), std::end(refusals),
                                        [reading](const Refusal &r) { return r.reading == reading; });
    return found != std::end(refusals) ? *found : refusals[0];  // every reading but frequency and empty has one
}

// The Reading of what a field holds.
struct Meaning {
    Value value;
    Reading reading;
};
constexpr Meaning meanings[] = {
    {Value::frequency, Reading::frequency},
    {Value::empty, Reading::empty_column},
    {Value::not_a_number, Reading::not_a_number},
    {Value::comma, Reading::comma},
    {Value::too_many_decimals, Reading::too_many_decimals},
    {Value::exponent, Reading::exponent},
    {Value::unit, Reading::unit},
    {Value::word, Reading::word},
    {Value::zero, Reading::zero},
    {Value::below_band, Reading::below_band},
    {Value::above_band, Reading::above_band},
    {Value::in_khz, Reading::in_khz},
    {Value::in_hz, Reading::in_hz},
};

Reading reading_of(Value value)
{
    const Meaning *found =
        std::find_if(std::begin(meanings), std::end(meanings), [value](const Meaning &m) { return m.value == value; });
    return found != std::end(meanings) ? found->reading : Reading::not_a_number;
}

// What a line holds, as the refusal names it.
struct Found {
    Reading reading;
    unsigned long hz;        // the frequency; or what a refused number is in MHz, where it lies in the band
    unsigned long long per;  // for digit_groups, the hertz of the unit that the number was read in
    Field field;             // the field of the column asked for, or the whole line
    int fields;              // the fields of the line
    int other_fields;        // for misaligned, the fields of the table's other rows
    bool tie;                // for misaligned, as many of them have other_fields as have fields
};

// A row of a table as the column statistics see it: each field up to column_limit, and whether it holds a
// frequency in the band, and which whole MHz, if it is one.
struct Row {
    int fields;
    int numbers;  // fields that start with a digit
    bool in_band[column_limit];
    unsigned long whole[column_limit];  // the frequency where it is a whole MHz, else 0
    bool any;                           // some field holds a frequency in the band: a row of frequencies
};

// Reads every field of a line: how many there are, which hold frequencies, and the one of column, if any.
void read_row(Fields fields, int column, Row &row, Text &wanted)
{
    row.fields = 0;
    row.numbers = 0;
    row.any = false;
    Text field{};
    while (next_field(fields, field)) {
        ++row.fields;
        const Text t = trim(field, fields.utf8);
        row.numbers += !empty(t) && *t.begin >= '0' && *t.begin <= '9';
        if (row.fields == column)
            wanted = field;
        if (row.fields > column_limit)
            continue;
        const Field read = read_field(t, fields.utf8, fields.split == Split::semicolons);
        const bool band = read.value == Value::frequency;
        row.in_band[row.fields - 1] = band;
        row.whole[row.fields - 1] = band && read.hz % hz_per_mhz == 0 ? read.hz : 0;
        row.any = row.any || band;
    }
}

// What the rows of frequencies show of each column: whether it holds a frequency in the band on every one of
// them, and whether those are whole MHz that count up by one from row to row, as channel numbers do.
struct Columns {
    int rows;
    int span;  // the fewest fields of a row of frequencies, up to column_limit: no column beyond holds one on all
    bool every_row[column_limit];
    bool counts_up[column_limit];
    unsigned long last[column_limit];
};

void add_row(Columns &c, const Row &row)
{
    c.span = std::min(c.rows == 0 ? column_limit : c.span, std::min(row.fields, column_limit));
    for (int i = 0; i < c.span; ++i) {
        const bool up = row.whole[i] != 0 && (c.rows == 0 || row.whole[i] == c.last[i] + hz_per_mhz);
        c.every_row[i] = row.in_band[i] && (c.rows == 0 || c.every_row[i]);
        c.counts_up[i] = up && (c.rows == 0 || c.counts_up[i]);
        c.last[i] = row.whole[i];
    }
    ++c.rows;
}

// The column statistics of a table's rows, kept apart for each count of fields that its rows of frequencies
// have, so that the columns named are those of the rows that line up: of the count that most rows have.
constexpr int counts_kept = 8;  // a table's rows have few counts of fields: rows beyond them are not named from
struct Table {
    int fields[counts_kept];
    Columns columns[counts_kept];
    int kept;
};

void add_to_table(Table &table, const Row &row)
{
    int at = 0;
    while (at < table.kept && table.fields[at] != row.fields)
        ++at;
    if (at == counts_kept)
        return;
    if (at == table.kept)
        table.fields[table.kept++] = row.fields;
    add_row(table.columns[at], row);
}

// The statistics of the rows that line up, those of the count of fields that most rows have.
const Columns &usual_rows(const Table &table)
{
    static const Columns none{};
    const Columns *most = &none;
    for (int i = 0; i < table.kept; ++i)
        if (table.columns[i].rows > most->rows)
            most = &table.columns[i];
    return *most;
}

// The columns that hold a frequency on every row of frequencies and are no channel numbers, but for except;
// at most limit of them, in named; returns how many.
int frequency_columns(const Columns &c, int except, int *named, int limit)
{
    int count = 0;
    for (int i = 0; i < c.span && count < limit; ++i)
        if (c.every_row[i] && !(c.counts_up[i] && c.rows > 1) && i + 1 != except)
            named[count++] = i + 1;
    return count;
}

// "/column 3", "/column 2 or /column 3" or "/column 2, /column 3 or /column 4", for the named columns.
void say_columns(const int *named, int count)
{
    for (int i = 0; i < count; ++i)
        say(stderr, "%s/column %d", i == 0 ? "" : i + 1 == count ? " or " : ", ", named[i]);
}

// What a line is before its text is read: saved as UTF-16, too long, empty, or text (Reading::frequency).
// The text starts after the mark that Notepad may write at the start of UTF-8 text.
Reading kind_of_line(int number, const Line &line, Text &text)
{
    text = {line.text, line.text + line.size};
    if (number == 1 && std::strncmp(text.begin, utf8_mark, 3) == 0)
        text.begin += 3;
    if (number == 1 && (std::strncmp(text.begin, "\xFF\xFE", 2) == 0 || std::strncmp(text.begin, "\xFE\xFF", 2) == 0))
        return Reading::utf16_mark;
    if (std::memchr(line.text, '\0', static_cast<size_t>(line.size)) != nullptr)
        return Reading::nul;
    if (line.too_long)
        return Reading::too_long;
    return empty(trim(text, line.utf8)) ? Reading::empty : Reading::frequency;
}

// A whole line that is one frequency, as most lines of a plan are: a row of one field that holds it.
void one_frequency(const Field &field, Row &row, Found &found)
{
    found.field = field;
    found.reading = Reading::frequency;
    found.hz = field.hz;
    row.fields = 1;
    row.numbers = 1;
    row.in_band[0] = true;
    row.whole[0] = field.hz % hz_per_mhz == 0 ? field.hz : 0;
    row.any = true;
}

// Reads a whole line that is no frequency: its row's fields say whether it is a table's row.
void read_whole_line(const Fields &fields, Found &found, Row &row)
{
    found.reading = reading_of(found.field.value);
    Text wanted{};
    read_row(fields, 0, row, wanted);
    found.fields = row.fields;
    if (found.reading == Reading::not_a_number && row.fields > 1)
        found.reading = row.numbers > 1 ? Reading::several_numbers : Reading::several_fields;
}

// Reads the field of a column of a line of a table, and the fields of its row.
void read_column(const Fields &fields, int column, bool utf8, Row &row, Found &found)
{
    Text wanted{};
    read_row(fields, column, row, wanted);
    found.fields = row.fields;
    found.field = read_field(wanted, utf8, fields.split == Split::semicolons);
    found.reading = row.fields < column ? Reading::no_column : reading_of(found.field.value);
}

// Reads a line of the plan: the whole line, or with column > 0 that field of it; and the fields of its row.
// after_frequencies: a row of frequencies came before it, so that a line without a number is a heading.
Found read_plan_line(int number, const Line &line, int column, bool after_frequencies, Row &row)
{
    Text text{};
    Found found{kind_of_line(number, line, text), 0, 0, {}, 1, 0, false};
    row.fields = 0;
    row.any = false;
    if (found.reading != Reading::frequency)
        return found;
    found.field.text = text;
    Field whole{};
    if (column == 0) {  // a line that is a frequency, as most are, is neither a table's row nor a comment
        whole = read_field(text, line.utf8, false);
        if (whole.value == Value::frequency) {
            one_frequency(whole, row, found);
            return found;
        }
    }
    const Fields fields = fields_of(text, line.utf8);
    if (is_comment(text, line.utf8)) {
        found.reading = Reading::comment;
    } else if (fields.split == Split::groups) {
        found.reading = Reading::digit_groups;
        found.field.number = grouped_number(text, line.utf8, found.hz, found.per);
    } else if (fields.split == Split::two_ways) {
        found.reading = Reading::two_ways;
    } else {
        found.field = whole;
        if (column == 0)
            read_whole_line(fields, found, row);
        else
            read_column(fields, column, line.utf8, row, found);
        found.hz = found.field.hz;
        if (found.reading != Reading::frequency && !has_digit(text, line.utf8))
            found.reading = after_frequencies ? Reading::heading : Reading::header;
    }
    return found;
}

// A line that the run keeps until the whole plan is read: a frequency, or a refused line that is named.
struct Kept {
    int number;  // of the line
    int order;   // the number of the line at which it was found: refusals are named in this order
    Found found;
    Line line;
};

// Keeps line number of the plan and what it holds, with the texts of what it holds in the kept copy.
void keep(Kept &kept, int number, const Line &line, const Found &found)
{
    kept.number = number;
    kept.order = number;
    kept.line.size = line.size;
    kept.line.too_long = line.too_long;
    kept.line.utf8 = line.utf8;
    std::memcpy(kept.line.text, line.text, static_cast<size_t>(line.size) + 1);
    const auto moved = [&](Text t) {
        return t.begin == nullptr ? t
                                  : Text{kept.line.text + (t.begin - line.text), kept.line.text + (t.end - line.text)};
    };
    kept.found = found;
    kept.found.field.text = moved(found.field.text);
    kept.found.field.number = moved(found.field.number);
    kept.found.field.word = moved(found.field.word);
    kept.found.field.odd = found.field.odd == nullptr ? nullptr : kept.line.text + (found.field.odd - line.text);
}

// Where, in the refusal, the field of a column is named with its text.
bool names_field(Reading reading)
{
    switch (reading) {
    case Reading::not_a_number:
    case Reading::comma:
    case Reading::too_many_decimals:
    case Reading::exponent:
    case Reading::unit:
    case Reading::word:
    case Reading::zero:
    case Reading::below_band:
    case Reading::above_band:
    case Reading::in_khz:
    case Reading::in_hz:
    case Reading::channel_number:
        return true;
    default:
        return false;
    }
}

void show_field(Text t, bool utf8, bool quoted = true)
{
    show_bare(stderr, t.begin, static_cast<int>(t.end - t.begin), utf8, false, quoted, line_size);
}

// What the plan's rows show, for the refusals' advice.
struct Plan {
    int column;  // the column asked for, or 0
    const Columns *columns;
};

// The advice of a refusal that depends on what it found, after its reason.
void say_details(const Found &found, bool utf8, const Plan &plan)
{
    const Field &field = found.field;
    switch (found.reading) {
    case Reading::several_numbers:
    case Reading::several_fields: {
        int named[column_limit];
        const int count = frequency_columns(*plan.columns, 0, named, column_limit);
        if (count == 0)
            put(stderr, "/column N");
        say_columns(named, count);
        if (count > 1)
            put(stderr, ": each holds a frequency on every row");
        break;
    }
    case Reading::no_column:
        say(stderr, " %d: it has %d", plan.column, found.fields);
        break;
    case Reading::misaligned:
        say(stderr, " %d fields, where %sthe table's other rows of frequencies have %d, so its column %d (",
            found.fields, found.tie ? "as many of " : "", found.other_fields, plan.column);
        show_field(field.text, utf8);
        put(stderr, ") may hold another column's value: mend the row, such as a cell that spans several rows or a "
                    "cell with blanks inside, or delete it");
        break;
    case Reading::digit_groups:
        show_field(field.number, utf8);
        put(stderr, ": write it in MHz, without them");
        if (found.hz != 0) {
            put(stderr, " (");
            show_field(field.number, utf8, false);
            say(stderr, " %s is ", found.per == hz_per_mhz ? "MHz" : found.per == 1 ? "Hz" : "kHz");
            print_mhz(stderr, found.hz);
            put(stderr, " MHz)");
        }
        break;
    case Reading::unit:
        show_field(field.word, utf8);
        put(stderr, ", not MHz: write it in MHz");
        if (found.hz != 0) {
            say(stderr, " (%.*s ", static_cast<int>(field.number.end - field.number.begin), field.number.begin);
            show_field(field.word, utf8, false);
            put(stderr, " is ");
            print_mhz(stderr, found.hz);
            put(stderr, " MHz)");
        }
        break;
    case Reading::word:
        show_field(field.word, utf8);
        put(stderr, " after its number: keep only the frequency in MHz");
        break;
    case Reading::in_khz:
    case Reading::in_hz:
        say(stderr, " (%.*s looks like %s: ", static_cast<int>(field.number.end - field.number.begin),
            field.number.begin, found.reading == Reading::in_khz ? "kHz" : "Hz");
        print_mhz(stderr, found.hz);
        put(stderr, " MHz)");
        break;
    default:
        break;
    }
}

// Tells on standard error why a line is refused: its number, its reason and its text.
void say_refusal(const Kept &kept, const Plan &plan)
{
    const Found &found = kept.found;
    const Field &field = found.field;
    const bool utf8 = kept.line.utf8;
    say(stderr, "tunelist: line %d", kept.number);
    if (plan.column > 0 && names_field(found.reading)) {
        say(stderr, ", in column %d (", plan.column);
        show_field(field.text, utf8);
        put(stderr, "),");
    } else if (plan.column > 0 && found.reading == Reading::empty_column) {
        say(stderr, ", in column %d,", plan.column);
    }
    if (found.reading == Reading::gap)
        say(stderr,
            " is empty, but line %d holds a frequency, which would then be set on the channel after its own, as would "
            "every later one: remove the empty line",
            kept.order);
    else
        say(stderr, " %s", refusal_for(found.reading).why);
    say_details(found, utf8, plan);
    put(stderr, ": ");
    show(stderr, kept.line);
    const bool told_odd = found.reading == Reading::not_a_number || found.reading == Reading::several_numbers ||
                          found.reading == Reading::several_fields;
    if (told_odd && field.odd != nullptr) {
        const Char odd = char_at(field.odd, kept.line.text + kept.line.size, utf8);
        put(stderr, " (");
        for (int i = 0; i < odd.size; ++i)
            say(stderr, "<%02X>", static_cast<unsigned char>(field.odd[i]));
        say(stderr, " is %s)", character_in_words(odd));
    }
    put(stderr, "\n");
}

// The first pair of frequencies that are whole MHz one apart, the second after the first: channel numbers.
struct Counting {
    int first;   // the channel of the lower, or -1 for none
    int second;  // of the higher
};

// Marks as refused every frequency that is a whole MHz one below or above another one after or before it, as
// channel numbers are: no two TV channels lie 1 MHz apart. Returns the first such pair.
Counting mark_channel_numbers(Kept *channels, int count)
{
    static int seen[mhz_limit];  // for each whole MHz, the last channel at it, plus one; 0 for none
    std::fill(std::begin(seen), std::end(seen), 0);
    Counting counting{-1, -1};
    for (int c = 0; c < count; ++c) {
        const unsigned long hz = channels[c].found.hz;
        if (channels[c].found.reading != Reading::frequency || hz % hz_per_mhz != 0)
            continue;
        const auto mhz = static_cast<int>(hz / hz_per_mhz);
        if (const int below = seen[mhz - 1]) {
            channels[c].found.reading = Reading::channel_number;
            channels[below - 1].found.reading = Reading::channel_number;
            if (counting.first < 0)
                counting = {below - 1, c};
        }
        seen[mhz] = c + 1;
    }
    return counting;
}

// Says on standard error why the frequencies that count up by one are channel numbers, and the way to the
// frequencies.
void say_channel_numbers(const Kept *channels, Counting counting, const Plan &plan)
{
    const Kept &low = channels[counting.first];
    const Kept &high = channels[counting.second];
    const char *what = "the plan holds channel numbers";
    constexpr std::size_t room = sizeof "column -2147483648 holds channel numbers";
    char column[room];
    if (plan.column > 0) {
        std::snprintf(column, sizeof column, "column %d holds channel numbers", plan.column);
        what = column;
    }
    say(stderr,
        "tunelist: %s, not frequencies: whole numbers that count up by one, such as %lu on line %d and %lu on "
        "line %d, are channel numbers, since no two TV channels lie 1 MHz apart. ",
        what, low.found.hz / hz_per_mhz, low.number, high.found.hz / hz_per_mhz, high.number);
    const int apart = counting.second - counting.first;
    int named[column_limit];
    if (plan.column > 0) {
        const int count = frequency_columns(*plan.columns, plan.column, named, column_limit);
        if (count == 0) {
            put(stderr, "Take the frequencies' column instead.\n");
            return;
        }
        put(stderr, "Take the frequencies with ");
        say_columns(named, count);
        put(stderr, " instead.\n");
    } else if (apart == 1) {
        put(stderr, "Keep only the frequencies: copy the frequencies' column alone.\n");
    } else {
        const int cells = std::min(apart, column_limit);
        for (int i = 1; i < cells; ++i)
            named[i - 1] = i + 1;
        say(stderr,
            "This is a table pasted a cell a line, %d cells a row: copy the frequencies' column alone, or paste "
            "the table a row a line and take its column with ",
            apart);
        say_columns(named, cells - 1);
        put(stderr, ".\n");
    }
}

// The rows of frequencies by their count of fields, for a table's column: which count most of them have.
struct Counts {
    int rows[line_size + 1];  // a line of 255 characters has 256 fields at most, split at 255 tabs
};

// Marks as refused every frequency of a row that has another count of fields than most rows of frequencies:
// its column may hold another column's value. Where two counts are as common, no row is taken.
void mark_misaligned(Kept *channels, int count, const Counts &counts)
{
    const int *most = std::max_element(std::begin(counts.rows), std::end(counts.rows));
    const auto usual = static_cast<int>(most - std::begin(counts.rows));
    const bool tie = std::count(std::begin(counts.rows), std::end(counts.rows), *most) > 1;
    for (int c = 0; c < count; ++c) {
        Found &found = channels[c].found;
        if (!tie && found.fields == usual)
            continue;
        found.reading = Reading::misaligned;
        found.tie = tie;
        found.other_fields = usual;
        if (tie && found.fields == usual)  // the other count that as many rows have
            for (int n = 0; n <= line_size; ++n)
                if (counts.rows[n] == *most && n != usual)
                    found.other_fields = n;
    }
}

void write_list(const Kept *channels, int count)
{
    for (int i = 0; i < count; ++i) {
        char text[] = "00000000\n";
        for (unsigned long value = channels[i].found.hz, digit = hex_digits; digit-- > 0; value /= hex_base)
            text[digit] = "0123456789ABCDEF"[value % hex_base];
        std::fputs(text, stdout);
    }
}

// The refused lines of a run, as they are named: the first ones found while the plan is read, and then the
// frequencies refused once it is read, in the order in which they were found.
struct Told {
    Kept early[shown_refusals];
    int early_count;  // found while reading, named or not
    const Kept *order[2 * shown_refusals];
};

// Names the refused lines, the first shown_refusals of them in their order, and how many more there are; gives
// the status of the first.
int say_refusals(Told &told, const Kept *channels, int count, const Plan &plan, int stopped_at)
{
    int shown = 0;
    for (int i = 0; i < std::min(told.early_count, shown_refusals); ++i)
        told.order[shown++] = &told.early[i];
    int later = 0;
    for (int c = 0; c < count; ++c) {
        if (channels[c].found.reading == Reading::frequency)
            continue;
        ++later;
        if (shown < 2 * shown_refusals)
            told.order[shown++] = &channels[c];
    }
    // In the order in which they were found, and where that is the same, in the order above.
    for (int i = 1; i < shown; ++i)
        for (int j = i; j > 0 && told.order[j - 1]->order > told.order[j]->order; --j)
            std::swap(told.order[j - 1], told.order[j]);
    for (int i = 0; i < std::min(shown, shown_refusals); ++i)
        say_refusal(*told.order[i], plan);
    const int left = told.early_count + later - shown_refusals;
    if (left > 0)
        say(stderr, "tunelist: %d more refused line%s not shown", left, left == 1 ? " is" : "s are");
    if (left > 0 && stopped_at > 0)
        say(stderr, ", and the lines after line %d were not read", stopped_at);
    if (left > 0)
        put(stderr, "\n");
    return refusal_for(told.order[0]->found.reading).status;
}

// A run of the conversion: what it has read of the plan so far.
struct Run {
    int column;  // the column asked for, or 0
    Kept channels[channel_limit];
    int count;
    Told told;
    Table table;
    Counts counts;
    int number;              // of the line read last
    Line blank;              // the first empty line after the last frequency
    int blank_line;          // its number, or 0 for none
    Line z_line;             // a line with a Ctrl-Z, until more text shows that it did not end the plan
    int z_number;            // its number, or 0 for none
    bool limit;              // the run stopped at the refused_limit-th refused line
    bool after_frequencies;  // a row of frequencies has been read
    Row row;
};

// Keeps a refused line found now, one of the first that are named.
void refuse(Run &run, int number, const Line &line, const Found &found)
{
    if (run.told.early_count < shown_refusals) {
        keep(run.told.early[run.told.early_count], number, line, found);
        run.told.early[run.told.early_count].order = run.number;
    }
    ++run.told.early_count;
}

// A Ctrl-Z that ends a line and the plan, as copy leaves it, is the end of the plan; where more text follows it,
// it did not end the plan, and is refused. Reads what the line holds before the Ctrl-Z, if any.
Found read_to_ctrl_z(Run &run, Line &line)
{
    if (run.z_number != 0 && !empty(trim({line.text, line.text + line.size}, line.utf8))) {
        refuse(run, run.z_number, run.z_line, Found{Reading::ctrl_z, 0, 0, {}, 1, 0, false});
        run.blank_line = run.blank_line == run.z_number ? 0 : run.blank_line;  // refused, it is no empty line too
        run.z_number = 0;
    }
    const auto *z = static_cast<const char *>(std::memchr(line.text, ctrl_z, static_cast<size_t>(line.size)));
    if (z != nullptr && !empty(trim({z + 1, line.text + line.size}, line.utf8)))
        return Found{Reading::ctrl_z, 0, 0, {}, 1, 0, false};
    if (z != nullptr) {
        run.z_line = line;
        run.z_number = run.number;
        line.size = static_cast<int>(z - line.text);
        line.text[line.size] = '\0';
    }
    return read_plan_line(run.number, line, run.column, run.after_frequencies, run.row);
}

// Takes the next line of the plan; false where the rest of the input is not to be read.
bool take(Run &run, Line &line)
{
    ++run.number;
    run.row.any = false;
    const Found found = read_to_ctrl_z(run, line);
    // The columns that a refusal names are those of the table's rows: of every row of frequencies of a table,
    // and of the rows among the lines of a plan.
    if (run.row.any && (run.column > 0 || run.row.fields > 1))
        add_to_table(run.table, run.row);
    if (run.row.any) {
        run.after_frequencies = true;
        ++run.counts.rows[run.row.fields];
    }
    if (found.reading == Reading::empty) {
        if (run.blank_line == 0) {
            run.blank = line;
            run.blank_line = run.number;
        }
        return true;
    }
    if (found.reading != Reading::frequency) {
        refuse(run, run.number, line, found);
        run.limit = run.told.early_count == refused_limit;
        // A file in UTF-16 is refused as a whole, and an endless line stops the run, as endless refusals do.
        return !run.limit && refusal_for(found.reading).status != status_utf16 && found.reading != Reading::too_long;
    }
    if (run.blank_line != 0)
        refuse(run, run.blank_line, run.blank, Found{Reading::gap, 0, 0, {}, 1, 0, false});
    run.blank_line = 0;
    if (run.count == channel_limit) {
        refuse(run, run.number, line, Found{Reading::too_many, 0, 0, {}, 1, 0, false});
        return false;  // endless input ends here
    }
    keep(run.channels[run.count++], run.number, line, found);
    return true;
}

}  // namespace

int convert(int column)
{
    static Run run;
    static Line line;
    run.column = column;
    while (read_line(line) && take(run, line)) {
    }
    if (std::ferror(stdin)) {
        complain("cannot read the input");
        return status_failed;
    }
    if (column > 0)
        mark_misaligned(run.channels, run.count, run.counts);
    const Counting counting = mark_channel_numbers(run.channels, run.count);
    const Plan plan{column, &usual_rows(run.table)};
    const auto refused = [](const Kept &k) { return k.found.reading != Reading::frequency; };
    if (run.told.early_count > 0 || std::any_of(run.channels, run.channels + run.count, refused)) {
        const int status = say_refusals(run.told, run.channels, run.count, plan, run.limit ? run.number : 0);
        if (counting.first >= 0)
            say_channel_numbers(run.channels, counting, plan);
        return status;
    }
    if (run.count == 0) {
        say(stderr, "tunelist: no line holds a frequency (the list has %d lines): there is nothing to set\n",
            run.number);
        return status_none;
    }
    write_list(run.channels, run.count);
    return finish(status_done);
}
