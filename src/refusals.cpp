// The last stage of a conversion: the words. Why a plan is refused, each reason said once, with every line that
// it refuses and the first of them shown as tunelist reads it, its cells between bars; what a reading refused as a
// whole holds; then each way out that the ways stage has tried, with what it holds and its channels.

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
    two,         // the two frequencies of the first line's cell
    two_ways,    // the column counted two ways
    pattern,     // the cells of a row of the table pasted a cell a line
    pair,        // two lines whose frequencies lie too close
    whole_pair,  // two lines whose whole MHz lie one apart
    numbers      // which frequencies of the plan the lines are
};

constexpr int none = -1;  // a refusal of no cell's value, or of no line's kind

// One row for each reason to refuse a line, every fact of it: its words for one line and for several, its
// status, whether it depends on the column taken and names that column, the value of a cell or the kind of a line
// that it refuses, and what it shows.
struct Refusal {
    const char *one;
    const char *many;
    int status;
    int value;  // a Value, or none
    int kind;   // a LineKind, or none
    Why why;
    bool dependent;
    bool names_column;
    Shows shows;
};
constexpr int of(Value v)
{
    return static_cast<int>(v);
}
constexpr int of(LineKind k)
{
    return static_cast<int>(k);
}

constexpr Refusal refusals[] = {
    {"is UTF-16 that cannot be read from here on, where a character is cut short or is none: the lines after it "
     "were not read; save the plan again, as UTF-8",
     "", status_utf16, none, of(LineKind::unreadable), Why::unreadable, false, false, Shows::nothing},
    {"holds a NUL byte, as a file saved as UTF-16 without its mark does: save it as UTF-8 or ANSI", "", status_utf16,
     none, of(LineKind::nul), Why::nul, false, false, Shows::nothing},
    {"is too long for a channel plan: it has more than 255 characters, and the lines after it were not read", "",
     status_not_a_frequency, none, of(LineKind::too_long), Why::too_long, false, false, Shows::nothing},
    {"holds a Ctrl-Z (byte 1A) with more of the plan after it, as copy a.txt+b.txt leaves where it joins two files: "
     "Windows' programs end the file there, so delete the Ctrl-Z",
     "hold a Ctrl-Z (byte 1A) with more of the plan after it, as copy a.txt+b.txt leaves where it joins two files: "
     "Windows' programs end the file there, so delete each Ctrl-Z",
     status_not_a_frequency, none, of(LineKind::ctrl_z), Why::ctrl_z, false, false, Shows::nothing},
    {"is a heading between rows of frequencies: delete this line",
     "are headings between rows of frequencies: delete these lines", status_not_a_frequency, none, of(LineKind::text),
     Why::heading, false, false, Shows::nothing},
    {"holds no frequency, only words, numbers below the band or a band's edges: delete this line",
     "hold no frequency, only words, numbers below the band or a band's edges: delete these lines",
     status_not_a_frequency, none, none, Why::no_frequency, false, false, Shows::nothing},
    {"is a row of a table, of {} cells, not one frequency", "are rows of a table, of {} cells, not one frequency each",
     status_not_a_frequency, none, none, Why::table_row, true, false, Shows::cells},
    {"is not a frequency in MHz, such as 471.25 or 55.25", "are not frequencies in MHz, such as 471.25 or 55.25",
     status_not_a_frequency, of(Value::not_a_number), none, Why::not_a_number, true, true, Shows::nothing},
    {"holds words, not a frequency", "hold words, not frequencies", status_not_a_frequency, of(Value::words), none,
     Why::words, true, true, Shows::nothing},
    {"is a range, such as a channel's edges, not one frequency: take the channel's frequency instead",
     "are ranges, such as channels' edges, not one frequency each: take the channels' frequencies instead",
     status_not_a_frequency, of(Value::range), none, Why::range, true, true, Shows::nothing},
    {"holds two frequencies, {}: keep the one of your channel",
     "hold two frequencies each, such as {}: keep the one of your channel on each", status_not_a_frequency,
     of(Value::two_frequencies), none, Why::two_frequencies, true, true, Shows::two},
    {"is empty: write the frequency of its channel there", "are empty: write the frequency of each one's channel there",
     status_not_a_frequency, of(Value::empty), none, Why::empty_cell, true, true, Shows::nothing},
    {"has no column {}", "have no column {}", status_not_a_frequency, none, none, Why::no_column, true, false,
     Shows::column},
    {"does not line up with the table's other rows of frequencies: {}, as where a cell that spans several rows on "
     "the page, such as a band's name, was copied into the first of them only",
     "do not line up with the table's other rows of frequencies: {}, as where a cell that spans several rows on "
     "the page, such as a band's name, was copied into the first of them only",
     status_not_a_frequency, none, none, Why::misaligned, true, false, Shows::alignment},
    {"has a cell of several words before column {}, such as a range or a number and its unit, so that the column "
     "reads two ways: counted by its cells, as tunelist counts them, or by the words that the text shows",
     "have a cell of several words before column {}, such as a range or a number and its unit, so that the column "
     "reads two ways: counted by their cells, as tunelist counts them, or by the words that the text shows",
     status_not_a_frequency, none, none, Why::counted_two_ways, true, false, Shows::two_ways},
    {"breaks the pattern of the table pasted a cell a line around it, {}: mend the table there, or paste it again "
     "a row a line",
     "", status_not_a_frequency, none, none, Why::pattern_broken, false, false, Shows::pattern},
    {"has a decimal comma, where the plan's other numbers have a point: write a point, as in 471.25 (Notepad's "
     "Edit > Replace changes every comma at once)",
     "have a decimal comma, where the plan's other numbers have a point: write a point, as in 471.25 (Notepad's "
     "Edit > Replace changes every comma at once)",
     status_not_a_frequency, of(Value::comma), none, Why::comma, true, true, Shows::nothing},
    {"has more than six decimals: a frequency in MHz has six at most, the hertz",
     "have more than six decimals: a frequency in MHz has six at most, the hertz", status_not_a_frequency,
     of(Value::too_many_decimals), none, Why::too_many_decimals, true, true, Shows::nothing},
    {"is in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and copy it "
     "again",
     "are in a spreadsheet's exponent form, which may have lost digits: format the column as a number, and copy it "
     "again",
     status_not_a_frequency, of(Value::exponent), none, Why::exponent, true, true, Shows::nothing},
    {"is in {}, but no whole number of hertz: write it in MHz, with six decimals at most",
     "are in {}, but no whole numbers of hertz: write them in MHz, with six decimals at most", status_not_a_frequency,
     of(Value::unit), none, Why::unit, true, true, Shows::in_mhz},
    {"has the word {} after its number: keep only the frequency in MHz",
     "have the word {} after their numbers: keep only the frequencies in MHz", status_not_a_frequency, of(Value::word),
     none, Why::word, true, true, Shows::word},
    {"holds a number with digit groups: write it in MHz, without them",
     "hold numbers with digit groups: write each in MHz, without them", status_not_a_frequency, of(Value::digit_groups),
     none, Why::digit_groups, true, true, Shows::in_mhz},
    {"is 0 MHz, which is no frequency", "are 0 MHz, which is no frequency", status_out_of_range, of(Value::zero), none,
     Why::zero, true, true, Shows::nothing},
    {"is below 40 MHz, where no TV channel lies: is it a channel number, or a table pasted a cell a line? Keep "
     "only the frequencies",
     "are below 40 MHz, where no TV channel lies: are they channel numbers, or a table pasted a cell a line? Keep "
     "only the frequencies",
     status_out_of_range, of(Value::below_band), none, Why::below_band, true, true, Shows::nothing},
    {"is above 1002 MHz, where no TV channel lies", "are above 1002 MHz, where no TV channel lies", status_out_of_range,
     of(Value::above_band), none, Why::above_band, true, true, Shows::nothing},
    {"is above 1002 MHz, where no TV channel lies, where the plan's other numbers are frequencies in MHz: write it "
     "in MHz",
     "are above 1002 MHz, where no TV channel lies, where the plan's other numbers are frequencies in MHz: write "
     "them in MHz",
     status_out_of_range, of(Value::in_khz), none, Why::in_khz, true, true, Shows::read_as},
    {"is above 1002 MHz, where no TV channel lies, where the plan's other numbers are frequencies in MHz: write it "
     "in MHz",
     "are above 1002 MHz, where no TV channel lies, where the plan's other numbers are frequencies in MHz: write "
     "them in MHz",
     status_out_of_range, of(Value::in_hz), none, Why::in_hz, true, true, Shows::read_as},
    {"holds whole numbers one apart, {}: channel numbers, not frequencies, since no two TV channels lie 1 MHz apart",
     "hold whole numbers one apart, {}: channel numbers, not frequencies, since no two TV channels lie 1 MHz apart",
     status_not_a_frequency, none, none, Why::channel_numbers, true, false, Shows::whole_pair},
    {"holds frequencies less than 3 MHz apart, {}, closer than any two TV channels of a plan: where it is one "
     "channel written twice, keep it once; a radio station is no TV channel; where two channels are meant so "
     "close, end the line of one with !",
     "hold frequencies less than 3 MHz apart, {}, closer than any two TV channels of a plan: where two lines are "
     "one channel, as a page break repeats a row, keep one of them, and of a channel's picture and sound carriers, "
     "its picture carrier alone; a radio station is no TV channel; where two channels are meant so close, end the "
     "later line with !",
     status_not_a_frequency, none, none, Why::close, true, false, Shows::pair},
    {"is empty, between two frequencies: remove it", "are empty, between frequencies: remove them", status_gap, none,
     of(LineKind::empty), Why::gap, false, false, Shows::nothing},
    {"is frequency {}: at most 499 channels can be set", "are frequencies {}: at most 499 channels can be set",
     status_too_many, none, none, Why::too_many, true, false, Shows::numbers},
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

constexpr int shown_characters = 70;  // the most of a line that a refusal shows
constexpr int runs_shown = 6;         // the runs of lines that a reason names, before "and N more"
constexpr int shown_channels = 3;     // the first channels of each way named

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

void print_hz_list(std::FILE *to, const unsigned long *hz, int count, bool joined)
{
    for (int i = 0; i < count; ++i) {
        put(to, i == 0 ? "" : joined && i + 1 == count ? " and " : ", ");
        print_mhz(to, hz[i]);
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
            if (why == Why::channel_numbers ? d == hz_per_mhz : d < closest)
                return true;
        }
    }
    return false;
}

const Cell *cell_of(const Verdict &v, int line, int at)
{
    return at >= 0 && v.cells->count[line] > at ? v.cells->cells + v.cells->first[line] + at : nullptr;
}

// The word of a cell that a refusal names, in quotes.
void say_word(const Plan &plan, int line, const Cell *c)
{
    if (c != nullptr && c->word < c->end) {
        const Text t = cell_text(plan, line, *c);
        put(stderr, "\"");
        show_cell(stderr, {t.begin + (c->word - c->begin), t.end, t.utf8}, shown_characters);
        put(stderr, "\"");
    }
}

// Two frequencies that lie too close, and their lines.
void say_pair(const Verdict &v, Why why)
{
    int a = 0;
    int b = 0;
    if (close_pair(v, why, a, b)) {
        const char *unit = why == Why::close ? " MHz" : "";
        put(stderr, "such as ");
        print_mhz(stderr, v.hz[a]);
        say(stderr, "%s on line %d and ", unit, v.line_of[a] + 1);
        print_mhz(stderr, v.hz[b]);
        say(stderr, "%s on line %d", unit, v.line_of[b] + 1);
    }
}

// What a refusal puts where its words hold {}.
void say_detail(const Plan &plan, const Verdict &v, const Group &g)
{
    const int line = g.first;
    const int detail = v.detail[line];
    const Cell *c = cell_of(v, line, detail);
    switch (refusal_of(g.why).shows) {
    case Shows::cells:
        say(stderr, "%d", v.cells->count[line]);
        break;
    case Shows::column:
        if (g.lines == 1)
            say(stderr, "%d: it has %d cell%s", v.column, detail, detail == 1 ? "" : "s");
        else
            say(stderr, "%d: line %d has %d cell%s", v.column, line + 1, detail, detail == 1 ? "" : "s");
        break;
    case Shows::alignment:
        if (g.lines == 1)
            say(stderr, "it has %d cells, where most have %d", detail, v.cells->usual);
        else
            say(stderr, "line %d has %d cells, where most have %d", line + 1, detail, v.cells->usual);
        break;
    case Shows::two_ways:
        say(stderr, "%d", v.column);
        break;
    case Shows::pattern:
        say(stderr, "%d cells a row", detail);
        break;
    case Shows::word:
    case Shows::in_mhz:
        say_word(plan, line, c);
        break;
    case Shows::two:
        if (c != nullptr) {
            const unsigned long both[] = {c->hz, c->second};
            print_hz_list(stderr, both, 2, true);
            put(stderr, " MHz");
        }
        break;
    case Shows::pair:
    case Shows::whole_pair:
        say_pair(v, g.why);
        break;
    case Shows::numbers:
        if (g.lines == 1)
            say(stderr, "%d", detail);
        else
            say(stderr, "%d to %d", detail, detail + g.lines - 1);
        break;
    default:
        break;
    }
}

// What the line shown adds after it: the number in MHz, or the character that is not plain text.
void say_after_line(const Plan &plan, const Verdict &v, const Group &g)
{
    const int line = g.first;
    const Cell *c = cell_of(v, line, v.detail[line]);
    const Shows shows = refusal_of(g.why).shows;
    if (c != nullptr && c->hz != 0 && (shows == Shows::in_mhz || shows == Shows::read_as)) {
        put(stderr, ", which is ");
        print_mhz(stderr, c->hz);
        put(stderr, " MHz");
        const unsigned long unit = g.why == Why::in_khz ? 1000 : g.why == Why::in_hz ? 1 : c->second;
        if (shows == Shows::read_as || (g.why == Why::digit_groups && unit != hz_per_mhz))
            say(stderr, " read as %s", unit == 1 ? "Hz" : unit == hz_per_mhz ? "MHz" : "kHz");
    }
    if (c != nullptr && g.why == Why::not_a_number && c->strange < c->end) {
        const Text t = plan.texts[line + c->down];
        const char *strange = t.begin + c->strange;
        const Char ch = char_at(strange, t.end, t.utf8);
        put(stderr, " (");
        for (int i = 0; i < ch.size; ++i)
            say(stderr, "<%02X>", static_cast<unsigned char>(strange[i]));
        say(stderr, " is %s)", character_in_words(ch));
    }
}

// Shows a line as tunelist reads it: its cells between bars, or where it has none, its text.
void show_line(const Plan &plan, const Verdict &v, int line)
{
    const int n = v.cells->count[line];
    if (n == 0 && plan.kinds[line] == LineKind::text && v.cells->shape.split != Split::blanks) {
        static Text parts[column_limit];
        const int count = split_line(plan.texts[line], v.cells->shape.split, parts, column_limit);
        for (int i = 0; i < count; ++i) {
            put(stderr, i == 0 ? "" : " | ");
            show_cell(stderr, parts[i], shown_characters);
        }
        return;
    }
    if (n == 0 && plan.kinds[line] == LineKind::text) {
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
    if (r.names_column && v.column != 0)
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

// A channel by its plan's name and its own, such as "CCIR channel E5".
void say_channels_of(std::FILE *to, const Fit &fit, int count)
{
    if (fit.plan < 0)
        return;
    say(to, "%s channel%s ", channel_plan(fit.plan).name, count == 1 || fit.first == fit.last ? "" : "s");
    put(to, channel(fit.first).name);
    if (fit.last != fit.first) {
        put(to, " to ");
        put(to, channel(fit.last).name);
    }
}

// What a reading's frequencies are, in words: "the picture carriers of CCIR channels E5 to E12".
void say_meaning(std::FILE *to, const Reading &r)
{
    if (r.quantity == Quantity::none || r.own || r.mixed) {
        say(to, "%s",
            r.quantity == Quantity::none ? "frequencies of no published plan"
            : r.mixed ? "the picture carriers of those channels, each of the first plan that names it"
            : r.quantity == Quantity::picture ? "the picture carriers of channels of no published plan"
                                              : "the sound carriers of channels of no published plan");
        return;
    }
    const Fit &fit = fit_of(r);
    say(to, "the %s of ", quantity_words(r.quantity, r.count > 1));
    say_channels_of(to, fit, r.count);
    if (fit.fits < r.count)
        say(to, ", and of %d channel%s of no published plan", r.count - fit.fits, r.count - fit.fits == 1 ? "" : "s");
    if (r.also != Quantity::none) {
        say(to, ", or the %s of ", quantity_words(r.also, r.count > 1));
        say_channels_of(to, r.fits[static_cast<int>(r.also)], r.count);
    }
}

// "18 channels, 175.25 to 511.25 MHz", or with its first channels, "175.25, 181.25, 187.25 ... 511.25 MHz".
void say_list(std::FILE *to, const Way &w, bool first_ones)
{
    say(to, "%d channel%s, ", w.channels, w.channels == 1 ? "" : "s");
    if (w.channels <= shown_channels) {
        print_hz_list(to, w.hz, w.channels, true);
    } else if (!first_ones) {
        print_hz_list(to, w.hz, 1, false);
        put(to, " to ");
        print_mhz(to, w.hz[shown_channels]);
    } else {
        print_hz_list(to, w.hz, shown_channels, false);
        put(to, " ... ");
        print_mhz(to, w.hz[shown_channels]);
    }
    put(to, " MHz");
}

// A way as its user types it, with the header's name of its column: /column 3 /as-written ("Ton").
void say_options(std::FILE *to, const Plan &plan, const Tables *tables, const Way &w)
{
    put(to, "");
    if (w.column != 0)
        say(to, "/column %d", w.column);
    if (w.take != Take::as_it_stands) {
        say(to, "%s%s", w.column != 0 ? " " : "", w.take == Take::pictures ? "/pictures" : "/as-written");
        if (w.take == Take::pictures && w.plan >= 0)
            say(to, " %s", channel_plan(w.plan).id);
    }
    const Text name = w.column != 0 && tables != nullptr ? header_name(plan, cells_for(*tables, w.column), w.column)
                                                         : Text{nullptr, nullptr, true};
    if (name.begin != nullptr && !empty(name)) {
        put(to, " (\"");
        show_cell(to, name, shown_characters);
        put(to, "\")");
    }
}

void say_way_words(std::FILE *to, const Plan &plan, const Tables &tables, const Way &w, bool first_ones)
{
    say_options(to, plan, &tables, w);
    put(to, ": ");
    if (w.take == Take::as_written)
        put(to, w.column != 0 ? "the column as written" : "the frequencies as written");
    else
        say_meaning(to, w.reading);
    put(to, " (");
    say_list(to, w, first_ones);
    put(to, ")");
}

// The end of a refusal of another quantity: not picture carriers, and the words before the ways; where the
// frequencies read as two quantities of other channels, no way gives their picture carriers.
void say_not_pictures(const Verdict &v, const Reading &r, int ways)
{
    const bool one = r.count == 1;
    if (reads_two_ways(v.hz, v.channels, r))
        say(stderr,
            "), not %s picture carrier%s, which an analog tuner needs; as the two are of other channels, "
            "write the picture carrier%s of your channel%s, or %s name%s, such as E5; or take %s:\n",
            one ? "its" : "their", one ? "" : "s", one ? "" : "s", one ? "" : "s", one ? "its" : "their",
            one ? "" : "s", ways == 1 ? "this" : "one of these");
    else
        say(stderr, "), not %s picture carrier%s, which an analog tuner needs; take one of these:\n",
            one ? "its" : "their", one ? "" : "s");
}

// What a reading refused as a whole holds: another quantity than picture carriers, or the names of channels.
void say_whole(const Plan &plan, const Verdict &v, const Meaning &m, int ways)
{
    Way read{m.column, Take::as_written, -1, m.reading, 0, {}};
    read.channels = v.channels;
    for (int i = 0; i < shown_channels && v.channels > 0; ++i)
        read.hz[i] = v.hz[std::min(i, v.channels - 1)];
    if (v.channels > 0)
        read.hz[shown_channels] = v.hz[v.channels - 1];
    put(stderr, "tunelist: ");
    if (m.refused == Whole::names) {
        Group g{Why::none, 0, {}, 0, 0, 0};
        for (int i = 0; i < plan.count; ++i)
            if (may_name(plan, *v.cells, m.column, i))
                add_line(g, i);
        say_lines(g);
        put(stderr, g.lines == 1 ? " names a channel, not its frequency: take its picture carrier, which an analog "
                                   "tuner needs, with one of these:\n"
                                 : " name channels, not their frequencies: take their picture carriers, which an "
                                   "analog tuner needs, with one of these:\n");
        return;
    }
    if (m.column != 0)
        say(stderr, "column %d holds ", m.column);
    else
        put(stderr, m.reading.count == 1 ? "the plan's frequency is " : "the plan's frequencies are ");
    say_meaning(stderr, m.reading);
    put(stderr, " (");
    say_list(stderr, read, true);
    say_not_pictures(v, m.reading, ways);
}

// The misprints of a plan of picture carriers, each with the channel whose carrier it lies near.
void say_misprints(const Verdict &v, const Meaning &m)
{
    const Fit &fit = fit_of(m.reading);
    for (int k = 0; k < m.misprint_count; ++k) {
        const Misprint &x = m.misprints[k];
        say(stderr, "tunelist: line %d is ", v.line_of[x.channel] + 1);
        print_mhz(stderr, v.hz[x.channel]);
        if (x.picture >= 0) {
            say(stderr,
                " MHz, the sound carrier of %s channel %s, whose picture carrier is on line %d: the two lines are one "
                "channel, and an analog tuner tunes to its picture carrier; keep that line alone of the two\n",
                channel_plan(channel(x.meant).plan).name, channel(x.meant).name, v.line_of[x.picture] + 1);
            continue;
        }
        say(stderr, " MHz, no channel's picture carrier, where the plan's other lines are those of ");
        say_channels_of(stderr, fit, 2);
        say(stderr, "; %s's is ", channel(x.meant).name);
        print_mhz(stderr, channel(x.meant).picture);
        put(stderr, " MHz: write that, or take the frequencies as written with /as-written\n");
    }
}

// The readings of a column counted two ways: by tunelist's cells and by the words that the text shows.
void say_two_ways(const Plan &plan, const Verdict &v)
{
    static unsigned long by_cells[plan_lines];
    static unsigned long by_words[plan_lines];
    int cells = 0;
    int words = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (!v.cells->frequency[i])
            continue;
        const int n = v.cells->count[i];
        const Cell *c = v.cells->cells + v.cells->first[i];
        const int at = cell_index(v.column, n);
        if (at >= 0 && at < n && c[at].value == Value::frequency)
            by_cells[cells++] = c[at].hz;
        const int word = cell_of_word(c, n, v.column);
        if (word >= 0 && word < n && c[word].value == Value::frequency)
            by_words[words++] = c[word].hz;
    }
    for (int k = 0; k < 2; ++k) {
        Way w{v.column, Take::as_it_stands, -1, {}, 0, {}};
        set_way_list(w, k == 0 ? by_cells : by_words, k == 0 ? cells : words);
        say(stderr, "  counted by %s, column %d holds ", k == 0 ? "cells" : "the words shown", v.column);
        w.reading = read_meaning(k == 0 ? by_cells : by_words, w.channels);
        say_meaning(stderr, w.reading);
        put(stderr, " (");
        say_list(stderr, w, true);
        put(stderr, ")\n");
    }
}

}  // namespace

void write_way(std::FILE *to, const Plan &plan, const Tables &tables, const Way &way, int choice)
{
    say(to, "%d\t", choice);
    say_options(to, plan, nullptr, way);
    put(to, "\t");
    if (way.column != 0) {
        say(to, "column %d", way.column);
        const Text name = header_name(plan, cells_for(tables, way.column), way.column);
        if (name.begin != nullptr && !empty(name)) {
            put(to, " (\"");
            show_cell(to, name, shown_characters);
            put(to, "\")");
        }
        put(to, ", ");
    }
    if (way.take == Take::as_written) {
        put(to, "the frequencies as written");
        if (way.reading.quantity != Quantity::none) {
            put(to, ", ");
            say_meaning(to, way.reading);
        }
    } else {
        say_meaning(to, way.reading);
    }
    put(to, " (");
    say_list(to, way, true);
    put(to, ")\n");
}

bool depends_on_column(Why why)
{
    return refusal_of(why).dependent;
}

Why why_of(Value value)
{
    const Refusal *r = std::find_if(std::begin(refusals), std::end(refusals),
                                    [value](const Refusal &x) { return x.value == of(value); });
    return r != std::end(refusals) ? r->why : Why::none;
}

Why why_of(LineKind kind)
{
    const Refusal *r =
        std::find_if(std::begin(refusals), std::end(refusals), [kind](const Refusal &x) { return x.kind == of(kind); });
    return r != std::end(refusals) ? r->why : Why::none;
}

void show_cell(std::FILE *to, Text t, int limit)
{
    int shown = 0;
    for (const char *p = t.begin; p < t.end && shown < limit;) {
        const int blank = blank_at(p, t.end, t.utf8);
        if (blank > 0 && mark_between_digits({p > t.begin ? p - 1 : p, t.end, t.utf8}) != p) {
            if (!is_direction_mark(char_at(p, t.end, t.utf8).code)) {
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

namespace {

// Channels' numbers among the cells of a table pasted a cell a line: every cell lies close to another one. How
// many lines apart they lie, the cells of a row; 0 where the cells are no such numbers.
int pasted_apart(const Verdict &verdict, bool &numbers)
{
    const Cells &cells = *verdict.cells;
    int a = 0;
    int b = 0;
    numbers = verdict.column == 0 && !cells.table && cells.shape.cells_a_row == 0 &&
              close_pair(verdict, Why::channel_numbers, a, b);
    return numbers ? std::abs(verdict.line_of[b] - verdict.line_of[a]) : 0;
}

// The advice for channels' numbers among the frequencies: paste the table again, or copy its frequencies alone.
void say_pasted(bool numbers, int apart)
{
    if (apart > 1)
        say(stderr,
            "tunelist: this is a table pasted a cell a line, %d cells a row: copy the frequencies' column alone, or "
            "paste the table a row a line and run tunelist again\n",
            apart);
    else if (numbers)
        put(stderr, "tunelist: keep only the frequencies: copy the frequencies' column alone\n");
}

// A plan whose only line of frequencies holds several: they may be the channels, written across one line.
void say_one_row(const Plan &plan, const Verdict &verdict)
{
    const Cells &cells = *verdict.cells;
    if (verdict.column != 0 || std::count(cells.frequency, cells.frequency + plan.count, true) != 1)
        return;
    const int row = static_cast<int>(std::find(cells.frequency, cells.frequency + plan.count, true) - cells.frequency);
    const Cell *c = cells.cells + cells.first[row];
    const auto in_row =
        std::count_if(c, c + cells.count[row], [](const Cell &x) { return x.value == Value::frequency; });
    if (in_row > 1 && verdict.why[row] == Why::table_row)
        say(stderr,
            "tunelist: line %d holds %d frequencies: where they are your channels, written across one line, keep "
            "only them on it, and tunelist takes them in their order\n",
            row + 1, static_cast<int>(in_row));
}

// Each way, a line of its own.
void say_each_way(const Plan &plan, const Tables &tables, const Ways &ways)
{
    for (int i = 0; i < ways.count; ++i) {
        put(stderr, "  ");
        say_way_words(stderr, plan, tables, ways.ways[i], true);
        put(stderr, "\n");
    }
}

// What the whole plan or column holds, refused as it stands, and the ways to take it.
void say_whole_and_ways(const Plan &plan, const Tables &tables, const Verdict &verdict, const Meaning &meaning,
                        const Ways &ways)
{
    if (meaning.refused != Whole::none) {
        say_whole(plan, verdict, meaning, ways.count);
    } else {
        static Verdict whole;
        apply_rules(plan, cells_for(tables, ways.whole_column), ways.whole_column, whole);
        say_whole(plan, whole, {Whole::column, ways.whole_column, ways.whole, {}, {}, 0}, ways.count);
    }
    say_each_way(plan, tables, ways);
}

// The column nearest to a list, and the lines of it to mend.
void say_nearest(const Plan &plan, const Tables &tables, const Ways &ways)
{
    static Verdict nearest;
    const Cells &used = cells_for(tables, ways.nearest);
    apply_rules(plan, used, ways.nearest, nearest);
    if (ways.pictures) {
        // The column of picture carriers, to take once the lines that it refuses are mended.
        Way w{ways.nearest, Take::as_it_stands, -1, {}, 0, {}};
        read_columns(plan, used, &ways.nearest, 1, &w.reading);
        put(stderr, "tunelist: take ");
        say_options(stderr, plan, &tables, w);
        put(stderr, ": ");
        say_meaning(stderr, w.reading);
        put(stderr, ", which an analog tuner needs, once these lines of it are mended:\n");
    } else {
        say(stderr, "tunelist: no column of the table gives a list as it stands; with /column %d, the nearest:\n",
            ways.nearest);
    }
    for (int i = 0; i < plan.count; ++i)
        if (!depends_on_column(nearest.why[i]))
            nearest.why[i] = Why::none;  // said above
    say_groups(plan, nearest);
}

// The ways that give a list: the one, or each to choose among; else the column nearest to one.
void say_ways(const Plan &plan, const Tables &tables, const Verdict &verdict, const Ways &ways)
{
    if (ways.count == 1) {
        put(stderr, "tunelist: take ");
        say_way_words(stderr, plan, tables, ways.ways[0], false);
        put(stderr, "\n");
    } else if (ways.count > 1) {
        put(stderr, ways.pictures ? "tunelist: each of these columns holds picture carriers, which an analog tuner "
                                    "needs; take the one of your channels:\n"
                                  : "tunelist: each of these columns gives a list; take the one of your channels:\n");
        say_each_way(plan, tables, ways);
    } else if (ways.nearest != 0 && verdict.column == 0) {
        say_nearest(plan, tables, ways);
    }
}

}  // namespace

int say_refusals(const Plan &plan, const Tables &tables, const Verdict &verdict, const Meaning &meaning,
                 const Ways &ways)
{
    bool numbers = false;
    const int apart = pasted_apart(verdict, numbers);
    if (plan.cut)
        say(stderr, "tunelist: the plan goes on after line %d, longer than any channel plan: the rest was not read\n",
            plan_lines);
    // The rows of channels' names are said as such, not line by line as numbers that are no frequencies.
    const int said =
        meaning.refused == Whole::names ? status_done : say_groups(plan, verdict, apart > 1 ? Why::close : Why::none);
    int status = plan.cut ? status_too_many : said;
    if (std::find(verdict.why, verdict.why + plan.count, Why::counted_two_ways) != verdict.why + plan.count)
        say_two_ways(plan, verdict);
    say_misprints(verdict, meaning);
    if (status == status_done && meaning.misprint_count > 0)
        status = status_not_a_frequency;
    say_pasted(numbers, apart);
    say_one_row(plan, verdict);
    if (ways.comma_two_ways) {
        say(stderr,
            "tunelist: lines %d to %d read two ways, each a list: a comma between digits may be a decimal comma, or "
            "split a channel from its frequency; take the way of your channels:\n",
            verdict.line_of[0] + 1, verdict.line_of[verdict.channels - 1] + 1);
        say_each_way(plan, tables, ways);
        return status;
    }
    if (meaning.refused != Whole::none || ways.whole_column != 0) {
        say_whole_and_ways(plan, tables, verdict, meaning, ways);
        return status == status_done ? status_meaning : status;
    }
    say_ways(plan, tables, verdict, ways);
    return status;
}
