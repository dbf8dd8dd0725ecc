// The last stage of a conversion: why a plan is refused, and the ways out. Each reason is said once, with every
// line that it refuses and the first of them shown as tunelist reads it, its cells between bars; then, for a
// table, each column that gives a list, which tunelist has tried with the plan's rules before it names it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "plan.h"

namespace {

// What a refusal adds to its words, where they hold {}, and to the line that it shows.
enum class Shows : unsigned char {
    nothing,
    cells,       // the count of cells of the first line
    column,      // the column that its lines have not
    alignment,   // the first line's cells, where most rows have another count
    word,        // the unit or the word after the number
    in_mhz,      // what the number is in MHz, in its unit, after the line shown
    read_as,     // what the number is in MHz, read as kHz or Hz, after the line shown
    pair,        // two lines whose frequencies lie too close
    whole_pair,  // two lines whose whole MHz lie one apart
    numbers      // which frequencies of the plan the lines are
};

// One row for each reason to refuse a line: its status, whether it depends on the column taken, its words for
// one line and for several, and what it shows.
struct Refusal {
    const char *one;
    const char *many;
    int status;
    Why why;
    bool dependent;
    Shows shows;
};

constexpr Refusal refusals[] = {
    {"starts as a file saved as UTF-16, which older Notepads call Unicode: save it as UTF-8 or ANSI", "", status_utf16,
     Why::utf16_mark, false, Shows::nothing},
    {"holds a NUL byte, as a file saved as UTF-16 does: save it as UTF-8 or ANSI", "", status_utf16, Why::nul, false,
     Shows::nothing},
    {"is too long for a channel plan: it has more than 255 characters, and the lines after it were not read", "",
     status_not_a_frequency, Why::too_long, false, Shows::nothing},
    {"holds a Ctrl-Z (byte 1A) with more of the plan after it, as copy a.txt+b.txt leaves where it joins two files: "
     "Windows' programs end the file there, so delete the Ctrl-Z",
     "hold a Ctrl-Z (byte 1A) with more of the plan after it, as copy a.txt+b.txt leaves where it joins two files: "
     "Windows' programs end the file there, so delete each Ctrl-Z",
     status_not_a_frequency, Why::ctrl_z, false, Shows::nothing},
    {"is a heading between rows of frequencies: delete this line",
     "are headings between rows of frequencies: delete these lines", status_not_a_frequency, Why::heading, false,
     Shows::nothing},
    {"holds no frequency, only words, numbers below the band or a band's edges: delete this line",
     "hold no frequency, only words, numbers below the band or a band's edges: delete these lines",
     status_not_a_frequency, Why::no_frequency, false, Shows::nothing},
    {"is a row of a table, of {} cells, not one frequency", "are rows of a table, of {} cells, not one frequency each",
     status_not_a_frequency, Why::table_row, true, Shows::cells},
    {"is not a frequency in MHz, such as 474 or 471.25", "are not frequencies in MHz, such as 474 or 471.25",
     status_not_a_frequency, Why::not_a_number, true, Shows::nothing},
    {"holds words, not a frequency", "hold words, not frequencies", status_not_a_frequency, Why::words, true,
     Shows::nothing},
    {"is a range, such as a channel's edges, not one frequency: take the channel's frequency instead",
     "are ranges, such as channels' edges, not one frequency each: take the channels' frequencies instead",
     status_not_a_frequency, Why::range, true, Shows::nothing},
    {"is empty", "are empty", status_not_a_frequency, Why::empty_cell, true, Shows::nothing},
    {"has no column {}", "have no column {}", status_not_a_frequency, Why::no_column, true, Shows::column},
    {"does not line up with the table's other rows of frequencies: {}, as where a cell that spans several rows on "
     "the page, such as a band's name, was copied into the first of them only",
     "do not line up with the table's other rows of frequencies: {}, as where a cell that spans several rows on "
     "the page, such as a band's name, was copied into the first of them only",
     status_not_a_frequency, Why::misaligned, true, Shows::alignment},
    {"has a decimal comma, where the plan's other numbers have a point: write a point, as in 471.25 (Notepad's "
     "Edit > Replace changes every comma at once)",
     "have a decimal comma, where the plan's other numbers have a point: write a point, as in 471.25 (Notepad's "
     "Edit > Replace changes every comma at once)",
     status_not_a_frequency, Why::comma, true, Shows::nothing},
    {"has more than six decimals: a frequency in MHz has six at most, the hertz",
     "have more than six decimals: a frequency in MHz has six at most, the hertz", status_not_a_frequency,
     Why::too_many_decimals, true, Shows::nothing},
    {"is in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and copy it "
     "again",
     "are in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and copy it "
     "again",
     status_not_a_frequency, Why::exponent, true, Shows::nothing},
    {"is in {}, not MHz: write it in MHz", "are in {}, not MHz: write them in MHz", status_not_a_frequency, Why::unit,
     true, Shows::in_mhz},
    {"has the word {} after its number: keep only the frequency in MHz",
     "have the word {} after their numbers: keep only the frequencies in MHz", status_not_a_frequency, Why::word, true,
     Shows::word},
    {"holds a number with digit groups: write it in MHz, without them",
     "hold numbers with digit groups: write each in MHz, without them", status_not_a_frequency, Why::digit_groups, true,
     Shows::in_mhz},
    {"is 0 MHz, which is no frequency", "are 0 MHz, which is no frequency", status_out_of_range, Why::zero, true,
     Shows::nothing},
    {"is below 40 MHz, where no TV channel lies: is it a channel number, or a table pasted a cell a line? Keep "
     "only the frequencies",
     "are below 40 MHz, where no TV channel lies: are they channel numbers, or a table pasted a cell a line? Keep "
     "only the frequencies",
     status_out_of_range, Why::below_band, true, Shows::nothing},
    {"is above 1002 MHz, where no TV channel lies", "are above 1002 MHz, where no TV channel lies", status_out_of_range,
     Why::above_band, true, Shows::nothing},
    {"is above 1002 MHz, where no TV channel lies: write it in MHz",
     "are above 1002 MHz, where no TV channel lies: write them in MHz", status_out_of_range, Why::in_khz, true,
     Shows::read_as},
    {"is above 1002 MHz, where no TV channel lies: write it in MHz",
     "are above 1002 MHz, where no TV channel lies: write them in MHz", status_out_of_range, Why::in_hz, true,
     Shows::read_as},
    {"holds whole numbers one apart, {}: channel numbers, not frequencies, since no two TV channels lie 1 MHz apart",
     "hold whole numbers one apart, {}: channel numbers, not frequencies, since no two TV channels lie 1 MHz apart",
     status_not_a_frequency, Why::channel_numbers, true, Shows::whole_pair},
    {"holds frequencies less than 3 MHz apart, {}, closer than any two TV channels of a plan: delete what is "
     "there twice and any radio station; where two channels are meant so close, end the line of one with !",
     "hold frequencies less than 3 MHz apart, {}, closer than any two TV channels of a plan: delete a row that is "
     "there twice and any radio station; where two channels are meant so close, end the later line with !",
     status_not_a_frequency, Why::close, true, Shows::pair},
    {"is empty, between two frequencies: remove it", "are empty, between frequencies: remove them", status_gap,
     Why::gap, false, Shows::nothing},
    {"is frequency {}: at most 499 channels can be set", "are frequencies {}: at most 499 channels can be set",
     status_too_many, Why::too_many, true, Shows::numbers},
};

// The table holds a row for each reason, in the order of Why, from the first after none.
constexpr bool in_order()
{
    for (std::size_t i = 0; i < std::size(refusals); ++i)
        if (static_cast<std::size_t>(refusals[i].why) != i + 1)
            return false;
    return true;
}
static_assert(in_order(), "the rows in the order of Why");
static_assert(std::size(refusals) == static_cast<std::size_t>(Why::too_many), "a row for each reason");

const Refusal &refusal_of(Why why)
{
    return refusals[why == Why::none ? 0 : static_cast<std::size_t>(why) - 1];
}

// The reason of each value of a cell that is no frequency.
constexpr Why reasons[] = {
    Why::none,     Why::empty_cell, Why::words, Why::not_a_number, Why::range, Why::comma,      Why::too_many_decimals,
    Why::exponent, Why::unit,       Why::word,  Why::digit_groups, Why::zero,  Why::below_band, Why::above_band,
    Why::in_khz,   Why::in_hz};
static_assert(std::size(reasons) == static_cast<std::size_t>(Value::in_hz) + 1, "a reason for each value");

constexpr int shown_characters = 70;  // the most of a line that a refusal shows
constexpr int runs_shown = 6;         // the runs of lines that a reason names, before "and N more"
constexpr int shown_channels = 3;     // the first channels of each column named

// The lines that one reason refuses, as runs of consecutive lines.
struct Group {
    Why why;
    int first;  // the first line, which the refusal shows
    int runs[runs_shown][2];
    int run_count;
    int more;  // lines beyond the runs kept
    int lines;
};

void add_line(Group &g, int line)
{
    ++g.lines;
    if (g.run_count > 0 && g.runs[g.run_count - 1][1] == line - 1) {
        g.runs[g.run_count - 1][1] = line;
        return;
    }
    if (g.run_count == runs_shown) {
        ++g.more;
        return;
    }
    g.runs[g.run_count][0] = line;
    g.runs[g.run_count][1] = line;
    ++g.run_count;
}

// "line 3", "lines 3 and 4", "lines 2 to 19, 21 and 30", "... and 12 more": a run of two lines is two.
void say_lines(const Group &g)
{
    int items[2 * runs_shown][2];
    int count = 0;
    for (int r = 0; r < g.run_count; ++r) {
        const int from = g.runs[r][0] + 1;
        const int to = g.runs[r][1] + 1;
        if (to == from + 1) {
            items[count][0] = items[count][1] = from;
            ++count;
            items[count][0] = items[count][1] = to;
        } else {
            items[count][0] = from;
            items[count][1] = to;
        }
        ++count;
    }
    say(stderr, "line%s ", g.lines == 1 ? "" : "s");
    for (int i = 0; i < count; ++i) {
        put(stderr, i == 0 ? "" : i + 1 == count && g.more == 0 ? " and " : ", ");
        if (items[i][0] == items[i][1])
            say(stderr, "%d", items[i][0]);
        else
            say(stderr, "%d to %d", items[i][0], items[i][1]);
    }
    if (g.more > 0)
        say(stderr, " and %d more", g.more);
}

void print_hz_list(const unsigned long *hz, int count, bool joined)
{
    for (int i = 0; i < count; ++i) {
        put(stderr, i == 0 ? "" : joined && i + 1 == count ? " and " : ", ");
        print_mhz(stderr, hz[i]);
    }
}

// The first channel of a verdict whose line is refused for lying close to another, and the first other one that
// lies too close to it: whole MHz one apart for channel numbers, less than 3 MHz apart for other frequencies.
bool close_pair(const Verdict &v, Why why, int &a, int &b)
{
    const auto is_close = [&](int c) {
        return v.why[v.line_of[c]] == Why::close || v.why[v.line_of[c]] == Why::channel_numbers;
    };
    for (a = 0; a < v.channels; ++a) {
        if (v.why[v.line_of[a]] != why)
            continue;
        for (b = 0; b < v.channels; ++b) {
            if (b == a || !is_close(b))
                continue;
            const unsigned long d = v.hz[a] > v.hz[b] ? v.hz[a] - v.hz[b] : v.hz[b] - v.hz[a];
            if (why == Why::channel_numbers ? d == hz_per_mhz : d < 3 * hz_per_mhz)
                return true;
        }
    }
    return false;
}

const Cell *cell_of(const Verdict &v, int line, int at)
{
    return v.cells->count[line] > at ? v.cells->cells + v.cells->first[line] + at : nullptr;
}

// What a refusal puts where its words hold {}.
void say_detail(const Plan &plan, const Verdict &v, const Group &g)
{
    const int line = g.first;
    const Cell *c = cell_of(v, line, v.other[line]);
    int a = 0;
    int b = 0;
    switch (refusal_of(g.why).shows) {
    case Shows::cells:
        say(stderr, "%d", v.cells->count[line]);
        break;
    case Shows::column:
        if (g.lines == 1)
            say(stderr, "%d: it has %d cell%s", v.column, v.other[line], v.other[line] == 1 ? "" : "s");
        else
            say(stderr, "%d: line %d has %d cell%s", v.column, line + 1, v.other[line], v.other[line] == 1 ? "" : "s");
        break;
    case Shows::alignment:
        if (g.lines == 1)
            say(stderr, "it has %d cells, where most have %d", v.other[line], v.cells->usual);
        else
            say(stderr, "line %d has %d cells, where most have %d", line + 1, v.other[line], v.cells->usual);
        break;
    case Shows::word:
    case Shows::in_mhz:
        if (c != nullptr && c->word < c->end) {
            const Text t = cell_text(plan, line, *c);
            put(stderr, "\"");
            show_cell(stderr, {t.begin + (c->word - c->begin), t.end, t.utf8}, shown_characters);
            put(stderr, "\"");
        }
        break;
    case Shows::pair:
    case Shows::whole_pair:
        if (close_pair(v, g.why, a, b)) {
            const char *unit = g.why == Why::close ? " MHz" : "";
            put(stderr, "such as ");
            print_mhz(stderr, v.hz[a]);
            say(stderr, "%s on line %d and ", unit, v.line_of[a] + 1);
            print_mhz(stderr, v.hz[b]);
            say(stderr, "%s on line %d", unit, v.line_of[b] + 1);
        }
        break;
    case Shows::numbers:
        if (g.lines == 1)
            say(stderr, "%d", v.other[line]);
        else
            say(stderr, "%d to %d", v.other[line], v.other[line] + g.lines - 1);
        break;
    default:
        break;
    }
}

// What the line shown adds after it: the number in MHz, or the character that is not plain text.
void say_after_line(const Plan &plan, const Verdict &v, const Group &g)
{
    const int line = g.first;
    const Cell *c = cell_of(v, line, v.other[line]);
    const Shows shows = refusal_of(g.why).shows;
    if (c != nullptr && c->hz != 0 && (shows == Shows::in_mhz || shows == Shows::read_as)) {
        put(stderr, ", which is ");
        print_mhz(stderr, c->hz);
        put(stderr, " MHz");
        const unsigned long per = g.why == Why::in_khz ? 1000 : g.why == Why::in_hz ? 1 : c->per;
        if (shows == Shows::read_as || (g.why == Why::digit_groups && per != hz_per_mhz))
            say(stderr, " read as %s", per == 1 ? "Hz" : per == hz_per_mhz ? "MHz" : "kHz");
    }
    if (c != nullptr && g.why == Why::not_a_number && c->odd < c->end) {
        const Text t = plan.texts[line];
        const char *odd = t.begin + c->odd;
        const Char ch = char_at(odd, t.end, t.utf8);
        put(stderr, " (");
        for (int i = 0; i < ch.size; ++i)
            say(stderr, "<%02X>", static_cast<unsigned char>(odd[i]));
        say(stderr, " is %s)", character_in_words(ch));
    }
}

// Shows a line as tunelist reads it: its cells between bars, or where it has none, its text.
void show_line(const Plan &plan, const Verdict &v, int line)
{
    const int n = v.cells->count[line];
    if (n == 0 && plan.kinds[line] == Kind::text && v.cells->shape.split != Split::blanks) {
        static Text parts[column_limit];
        const int count = split_line(plan.texts[line], v.cells->shape.split, parts, column_limit);
        for (int i = 0; i < count; ++i) {
            put(stderr, i == 0 ? "" : " | ");
            show_cell(stderr, parts[i], shown_characters);
        }
        return;
    }
    if (n == 0 && plan.kinds[line] == Kind::text) {
        show_cell(stderr, trim(plan.texts[line]), shown_characters);
        return;
    }
    if (n == 0) {
        const Line &l = plan.lines[line];
        show_cell(stderr, {l.text, l.text + l.size, l.utf8}, shown_characters);
        if (l.too_long)
            put(stderr, "...");
        return;
    }
    int room = shown_characters;
    for (int i = 0; i < n && room > 0; ++i) {
        put(stderr, i == 0 ? "" : " | ");
        const Text t = cell_text(plan, line, v.cells->cells[v.cells->first[line] + i]);
        show_cell(stderr, t, room);
        room -= static_cast<int>(t.end - t.begin) + 3;
    }
    if (room <= 0)
        put(stderr, " ...");
}

void say_group(const Plan &plan, const Verdict &v, const Group &g)
{
    const Refusal &r = refusal_of(g.why);
    put(stderr, "tunelist: ");
    say_lines(g);
    const bool in_column = r.dependent && v.column != 0 && g.why != Why::no_column && g.why != Why::misaligned &&
                           g.why != Why::close && g.why != Why::channel_numbers && g.why != Why::too_many;
    if (in_column)
        say(stderr, ", in column %d,", v.column);
    put(stderr, " ");
    const char *words = g.lines == 1 || r.many[0] == '\0' ? r.one : r.many;
    const char *slot = std::strstr(words, "{}");
    if (slot == nullptr) {
        put(stderr, words);
    } else {
        put(stderr, words, static_cast<std::size_t>(slot - words));
        say_detail(plan, v, g);
        put(stderr, slot + 2);
    }
    put(stderr, "\n");
    if (g.why == Why::gap)
        return;
    say(stderr, "  line %d: ", g.first + 1);
    show_line(plan, v, g.first);
    say_after_line(plan, v, g);
    put(stderr, "\n");
}

// Says each reason of a verdict once, in the order of their first lines, but for one that the advice below
// takes in; gives the status of the first.
int say_groups(const Plan &plan, const Verdict &v, Why taken_in = Why::none)
{
    Group groups[std::size(refusals)] = {};
    int count = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (v.why[i] == Why::none)
            continue;
        Group *g = std::find_if(groups, groups + count, [&](const Group &x) { return x.why == v.why[i]; });
        if (g == groups + count) {
            *g = Group{v.why[i], i, {}, 0, 0, 0};
            ++count;
        }
        add_line(*g, i);
    }
    for (int i = 0; i < count; ++i)
        if (groups[i].why != taken_in)
            say_group(plan, v, groups[i]);
    return count > 0 ? refusal_of(groups[0].why).status : status_done;
}

// Where the plan has one row of frequencies, how many of its cells are frequencies; else 0.
int frequencies_in_one_row(const Plan &plan, const Cells &cells)
{
    if (std::count(cells.frequency, cells.frequency + plan.count, true) != 1)
        return 0;
    const int row = static_cast<int>(std::find(cells.frequency, cells.frequency + plan.count, true) - cells.frequency);
    const Cell *c = cells.cells + cells.first[row];
    return static_cast<int>(
        std::count_if(c, c + cells.count[row], [](const Cell &x) { return x.value == Value::frequency; }));
}

// The cells of a plan for a column beyond the first, where they split at commas that the plan's own cells do not.
const Cells &cells_beyond_first(const Plan &plan, const Shapes &shapes)
{
    static Cells other;
    static bool read = false;
    if (!read)
        read_cells(plan, shapes.beyond_first, other);
    read = true;
    return other;
}

const Cells &cells_for(const Plan &plan, const Shapes &shapes, const Cells &own, int column)
{
    const Shape &shape = shape_for(shapes, column);
    const bool same = shape.split == own.shape.split && shape.decimal_comma == own.shape.decimal_comma;
    return same ? own : cells_beyond_first(plan, shapes);
}

// The rows of frequencies whose cell in a column is no frequency: a column with any gives no list.
int cells_refused(const Plan &plan, const Cells &cells, int column, int &rows)
{
    int refused = 0;
    rows = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (!cells.frequency[i])
            continue;
        ++rows;
        const int n = cells.count[i];
        const int at = column > 0 ? column - 1 : n + column;
        refused += at < 0 || at >= n || cells.cells[cells.first[i] + at].value != Value::frequency;
    }
    return refused;
}

// Converts the plan with a column: keeps it where it gives a list that no column kept gives, or as the nearest
// where it comes nearer than any so far. A column with a row of frequencies whose cell is none is not converted.
void try_column(const Plan &plan, const Cells &cells, int column, Ways &ways, int &nearest_refused)
{
    static Verdict tried;
    int rows = 0;
    const int refused = cells_refused(plan, cells, column, rows);
    if (refused == 0)
        apply_rules(plan, cells, column, tried, true);
    const int dependent = refused > 0 ? refused : tried.dependent;
    if (dependent > 0 && dependent < nearest_refused && refused < rows) {
        nearest_refused = dependent;
        ways.nearest = column;
    }
    if (dependent > 0 || tried.channels == 0)
        return;
    Way w{column, tried.channels, {}};
    for (int i = 0; i < shown_channels; ++i)
        w.hz[i] = tried.hz[std::min(i, tried.channels - 1)];
    w.hz[shown_channels] = tried.hz[tried.channels - 1];
    const bool known = std::any_of(ways.ways, ways.ways + ways.count, [&](const Way &x) {
        return x.channels == w.channels && std::equal(std::begin(x.hz), std::end(x.hz), std::begin(w.hz));
    });
    if (!known && ways.count < ways_limit)
        ways.ways[ways.count++] = w;
}

// "18 channels, 175.25 to 511.25 MHz", or with its first channels, "175.25, 181.25, 187.25 ... 511.25 MHz".
void say_channels(const Way &w, bool first_ones)
{
    say(stderr, "%d channel%s, ", w.channels, w.channels == 1 ? "" : "s");
    if (w.channels <= shown_channels) {
        print_hz_list(w.hz, w.channels, true);
    } else if (!first_ones) {
        print_hz_list(w.hz, 1, false);
        put(stderr, " to ");
        print_mhz(stderr, w.hz[shown_channels]);
    } else {
        print_hz_list(w.hz, shown_channels, false);
        put(stderr, " ... ");
        print_mhz(stderr, w.hz[shown_channels]);
    }
    put(stderr, " MHz");
}

void say_way(const Plan &plan, const Cells &cells, const Way &w, bool first_ones)
{
    say(stderr, "/column %d", w.column);
    const Text name = header_name(plan, cells, w.column);
    if (!empty(name)) {
        put(stderr, " (\"");
        show_cell(stderr, name, shown_characters);
        put(stderr, "\")");
    }
    put(stderr, ": ");
    say_channels(w, first_ones);
}

}  // namespace

int status_of(Why why)
{
    return refusal_of(why).status;
}

bool depends_on_column(Why why)
{
    return refusal_of(why).dependent;
}

Why why_of(Value value)
{
    return reasons[static_cast<int>(value)];
}

void show_cell(std::FILE *to, Text t, int limit)
{
    constexpr unsigned long left_to_right = 0x200E;
    constexpr unsigned long right_to_left = 0x200F;
    int shown = 0;
    for (const char *p = t.begin; p < t.end && shown < limit;) {
        const int blank = blank_at(p, t.end, t.utf8);
        if (blank > 0 && mark_between_digits({p > t.begin ? p - 1 : p, t.end, t.utf8}) != p) {
            const unsigned long code = char_at(p, t.end, t.utf8).code;
            if (code != left_to_right && code != right_to_left) {
                put(to, " ");
                ++shown;
            }
            p += blank;
            continue;
        }
        const char *run = p;
        int characters = 0;
        while (p < t.end && (blank_at(p, t.end, t.utf8) == 0 || p == run) && shown + characters < limit) {
            p += char_at(p, t.end, t.utf8).size;
            ++characters;
        }
        show_bare(to, run, static_cast<int>(p - run), t.utf8, false, false, characters);
        shown += characters;
    }
}

Text header_name(const Plan &plan, const Cells &cells, int column)
{
    const Split split = cells.shape.split;
    Text none{nullptr, nullptr, true};
    if (split == Split::blanks || cells.shape.source != Source::plan)
        return none;
    const int first = cells.first_row;
    int header = first - 1;
    while (header >= 0 && (plan.kinds[header] != Kind::text || cells.comment[header] || cells.digit[header]))
        --header;
    if (header < 0 || header != first - 1)
        return none;
    static Text names[column_limit];
    const int n = split_line(plan.texts[header], split, names, column_limit);
    const int at = column > 0 ? column - 1 : n + column;
    return n > 1 && at >= 0 && at < n ? names[at] : none;
}

void find_ways(const Plan &plan, const Shapes &shapes, const Cells &cells, const Verdict &verdict, Ways &ways)
{
    ways.count = 0;
    ways.nearest = 0;
    // A table of one row with several frequencies is none: it is a plan written across, with words among them.
    const bool split_at_commas = shapes.beyond_first.split != shapes.own.split;
    if ((cells.widest < 2 || frequencies_in_one_row(plan, cells) > 1) && !split_at_commas)
        return;
    const Cells &beyond = split_at_commas ? cells_beyond_first(plan, shapes) : cells;
    int nearest_refused = plan_lines + 1;
    for (int k = 1; k <= std::max(cells.widest, beyond.widest); ++k) {
        for (const int column : {k, -k}) {
            const Cells &used = column == 1 || column == -1 ? cells : beyond;
            if (column != verdict.column && k <= used.widest && (column > 0 || used.lengths_differ))
                try_column(plan, used, column, ways, nearest_refused);
        }
    }
}

int say_refusals(const Plan &plan, const Shapes &shapes, const Verdict &verdict, const Ways &ways)
{
    // Channel numbers among the cells of a table pasted a cell a line: every cell lies close to another one, and
    // the advice is to paste the table again.
    int a = 0;
    int b = 0;
    const bool numbers =
        verdict.column == 0 && !verdict.cells->table && close_pair(verdict, Why::channel_numbers, a, b);
    const int apart = numbers ? std::abs(verdict.line_of[b] - verdict.line_of[a]) : 0;
    if (plan.cut)
        say(stderr, "tunelist: the plan goes on after line %d, longer than any channel plan: the rest was not read\n",
            plan_lines);
    const int said = say_groups(plan, verdict, apart > 1 ? Why::close : Why::none);
    const int status = plan.cut ? status_too_many : said;
    const Cells &cells = *verdict.cells;
    if (apart > 1)
        say(stderr,
            "tunelist: this is a table pasted a cell a line, %d cells a row: copy the frequencies' column alone, or "
            "paste the table a row a line and run tunelist again\n",
            apart);
    else if (numbers)
        put(stderr, "tunelist: keep only the frequencies: copy the frequencies' column alone\n");
    const int in_row = frequencies_in_one_row(plan, cells);
    const int row = static_cast<int>(std::find(cells.frequency, cells.frequency + plan.count, true) - cells.frequency);
    if (verdict.column == 0 && in_row > 1 && verdict.why[row] == Why::table_row)
        say(stderr,
            "tunelist: line %d holds %d frequencies: where they are your channels, written across one line, keep "
            "only them on it, and tunelist takes them in their order\n",
            row + 1, in_row);
    if (ways.count == 1) {
        put(stderr, "tunelist: take the frequencies with ");
        say_way(plan, cells_for(plan, shapes, cells, ways.ways[0].column), ways.ways[0], false);
        put(stderr, "\n");
    } else if (ways.count > 1) {
        put(stderr, "tunelist: each of these columns gives a list; take the one of your channels:\n");
        for (int i = 0; i < ways.count; ++i) {
            put(stderr, "  ");
            say_way(plan, cells_for(plan, shapes, cells, ways.ways[i].column), ways.ways[i], true);
            put(stderr, "\n");
        }
    } else if (ways.nearest != 0 && verdict.column == 0) {
        static Verdict nearest;
        const Cells &used = cells_for(plan, shapes, cells, ways.nearest);
        apply_rules(plan, used, ways.nearest, nearest);
        say(stderr, "tunelist: no column of the table gives a list as it stands; with /column %d, the nearest:\n",
            ways.nearest);
        for (int i = 0; i < plan.count; ++i)
            if (!depends_on_column(nearest.why[i]))
                nearest.why[i] = Why::none;  // said above
        say_groups(plan, nearest);
    }
    return status;
}
