// The fourth stage of a conversion: the plan's rules, applied to one reading of it, with a column of its table
// or none, each rule once over the whole plan. The lines above its first row of frequencies and below its last
// are its header and its notes, and are skipped, as comments are; a line between them without a digit is a
// heading, an empty one a gap. A row of a table gives the cell of the column taken, where its cells line up with
// the other rows'; a plan of one cell a line gives each; a line of words that holds one frequency, as a forum post
// writes a channel and its frequency, gives it. No two channels may lie less than 3 MHz apart, and at most 499
// are set.

#include <algorithm>
#include <iterator>

#include "plan.h"

namespace {

constexpr int mhz_limit = 1003;  // whole MHz up to the band's top, 1002

// What a cell looks like, for telling whether the cells of rows of different lengths stand in the same columns.
enum class Form { empty, range, text, number };

Form form_of(const Plan &plan, int line, const Cell &c)
{
    if (c.value == Value::empty)
        return Form::empty;
    if (c.value == Value::range)
        return Form::range;
    return is_digit(*cell_text(plan, line, c).begin) ? Form::number : Form::text;
}

// A number that may be a frequency written in another way: in kHz, with a decimal comma, in digit groups, with a
// word after it, or two of them.
bool looks_like_frequency(const Cell &c)
{
    switch (c.value) {
    case Value::word:
        return c.hz != 0;
    case Value::two_frequencies:
    case Value::comma:
    case Value::too_many_decimals:
    case Value::exponent:
    case Value::unit:
    case Value::digit_groups:
    case Value::above_band:
    case Value::in_khz:
    case Value::in_hz:
        return true;
    default:
        return false;
    }
}

// Whether a text holds a number with decimals, as a frequency is often written: 175.25, or 471,25.
bool has_decimals(Text t)
{
    for (const char *p = t.begin + 1; p + 1 < t.end; ++p)
        if ((*p == '.' || *p == ',') && is_digit(p[-1]) && is_digit(p[1]))
            return true;
    return false;
}

// A number that may be a frequency gone wrong: written in another way, 0, or one with a character in it that
// hides its digits, such as an invisible mark.
bool may_be_one(const Plan &plan, int line, const Cell &c)
{
    const Text t = cell_text(plan, line, c);
    return looks_like_frequency(c) || c.value == Value::zero ||
           (c.value == Value::not_a_number && (c.strange < c.end || is_digit(*t.begin) || has_decimals(t)));
}

void refuse(Verdict &v, int line, Why why, int detail)
{
    v.why[line] = why;
    v.detail[line] = detail;
    ++v.refused;
    // A number in kHz or Hz stops no trial: the whole reading may be in that unit.
    v.dependent += depends_on_column(why) && !(v.trial && (why == Why::in_khz || why == Why::in_hz));
}

// Marks the rows of frequencies whose cells do not stand in the same columns as most rows' do, up to the column
// taken, counted from its side: where the rows' counts of cells differ, a cell that spans several rows on the
// page, copied into its first row only, shifts the cells after it.
void mark_misaligned(const Plan &plan, const Cells &cells, int column, bool *misaligned)
{
    const int reach = std::min(column > 0 ? column : -column, column_limit);
    for (int at = 0; at < reach; ++at) {
        int forms[4] = {};
        for (int i = 0; i < plan.count; ++i) {
            const int n = cells.count[i];
            if (cells.frequency[i] && at < n) {
                const Cell &c = cells.cells[cells.first[i] + (column > 0 ? at : n - 1 - at)];
                ++forms[static_cast<int>(form_of(plan, i, c))];
            }
        }
        const int *most = std::max_element(std::begin(forms), std::end(forms));
        const bool tie = std::count(std::begin(forms), std::end(forms), *most) > 1;
        for (int i = 0; i < plan.count; ++i) {
            const int n = cells.count[i];
            if (cells.frequency[i] && at < n) {
                const Cell &c = cells.cells[cells.first[i] + (column > 0 ? at : n - 1 - at)];
                misaligned[i] = misaligned[i] || tie || static_cast<int>(form_of(plan, i, c)) != most - forms;
            }
        }
    }
}

// Whether the cell taken is empty in a row that holds a number, such as a channel's, which is then a row of the
// table without its frequency, rather than one to delete.
bool empty_beside_a_number(const Plan &plan, int line, const Cell *c, int n, int at)
{
    return c[at].value == Value::empty &&
           std::any_of(c, c + n, [&](const Cell &x) { return form_of(plan, line, x) == Form::number; });
}

// A row of words split at blanks that holds channels and their frequencies, as a forum post writes them: its
// frequencies, each after a channel's name or number (a dash or a colon between them), or one frequency alone
// among words. Their count, or 0 where the row is no such line, such as a table's row of several frequencies.
int channel_frequencies(const Plan &plan, int line, const Cell *c, int n)
{
    int frequencies = 0;
    int marked = 0;              // of them, those after a channel's name or number
    bool after_channel = false;  // the cells since the last frequency name a channel
    for (int k = 0; k < n; ++k) {
        const Text t = cell_text(plan, line, c[k]);
        if (c[k].value == Value::frequency) {
            ++frequencies;
            marked += after_channel;
            after_channel = false;
        } else if (looks_like_frequency(c[k]) || c[k].value == Value::range) {
            return 0;
        } else if ((c[k].value == Value::below_band &&
                    std::none_of(t.begin, t.end, [](char x) { return x == '.' || x == ','; })) ||
                   (c[k].value == Value::not_a_number && !is_digit(*t.begin))) {
            after_channel = true;  // 22, K25, ČT1; but not a wave's length, such as 5.43
        }
    }
    return frequencies == 1 || (frequencies > 1 && marked == frequencies) ? frequencies : 0;
}

// Whether a row is a name's number, as NICAM 728, above the first row of frequencies or below the last: the
// header's or the notes', not a channel's frequency.
bool in_header(const Plan &plan, const Cells &cells, int i)
{
    return cells.first_row <= cells.last_row && (i < cells.first_row || i > cells.last_row) &&
           named_number(plan, cells, i);
}

void take(Verdict &v, const Cell &cell, int line)
{
    v.hz[v.channels] = cell.hz;
    v.line_of[v.channels++] = line;
}

// Reads a row that gives its frequency, as most do, into the verdict: the cell of the column taken, a row of one
// cell, or the frequencies of a line of words that names its channels; false where it gives none so.
bool take_row(const Plan &plan, const Cells &cells, int i, const bool *misaligned, Verdict &v)
{
    const int n = cells.count[i];
    const Cell *c = cells.cells + cells.first[i];
    const int at = cell_index(v.column, n);
    if ((v.column != 0 || n == 1) && at >= 0 && at < n && !misaligned[i] && c[at].value == Value::frequency) {
        take(v, c[at], i);
        return true;
    }
    const bool words = cells.shape.split == Split::blanks && cells.shape.cells_a_row == 0;
    if (v.column != 0 || n == 1 || !words || !cells.frequency[i] || in_header(plan, cells, i) ||
        channel_frequencies(plan, i, c, n) == 0)
        return false;
    for (const Cell *x = c; x < c + n; ++x)
        if (x->value == Value::frequency)
            take(v, *x, i);
    return true;
}

// Why a row that gives no frequency is refused, where it is; the header's and the notes' rows are not.
void refuse_row(const Plan &plan, const Cells &cells, int i, const bool *misaligned, Verdict &v)
{
    const int n = cells.count[i];
    const Cell *c = cells.cells + cells.first[i];
    const int at = cell_index(v.column, n);
    const bool has_cell = at >= 0 && at < n;
    const bool named = in_header(plan, cells, i);
    const bool near =
        !cells.frequency[i] && !named && std::any_of(c, c + n, [&](const Cell &x) { return may_be_one(plan, i, x); });
    // A row above the first row of frequencies, or below the last, that holds nothing like one, such as a title
    // with a band's edges or a channel's number, or a name's number, as NICAM 728, is the plan's header or its notes.
    const bool outside = cells.first_row <= cells.last_row && (i < cells.first_row || i > cells.last_row);
    // But a number alone on a line below the last frequency, such as 21, may be the last channel, mistyped.
    const bool last_typed = i > cells.last_row && n == 1 && !cells.table && cells.shape.cells_a_row == 0 &&
                            is_digit(*cell_text(plan, i, c[0]).begin) &&
                            (c[0].value == Value::below_band || c[0].value == Value::above_band);
    if (outside && (!cells.frequency[i] || named) && !near && !last_typed)
        return;
    // A line of one cell among a table's rows is words, such as a norm's name above a part of the table, where
    // it starts with a letter and holds no number with decimals; one that starts with a digit, or holds such a
    // number, may be a row whose separators were lost.
    const bool lone_words =
        n == 1 &&
        (cells.table ? form_of(plan, i, c[0]) != Form::number && !has_decimals(cell_text(plan, i, c[0])) : !has_cell);
    if (!cells.frequency[i] && !near && (n > 1 || lone_words) &&
        !(has_cell && empty_beside_a_number(plan, i, c, n, at))) {
        refuse(v, i, Why::no_frequency, 0);  // such as a band's edges between two parts of a table
    } else if (v.column == 0 && n > 1) {
        const Cell *first_near =
            cells.frequency[i] ? c + n : std::find_if(c, c + n, [](const Cell &x) { return looks_like_frequency(x); });
        if (first_near == c + n)
            refuse(v, i, Why::table_row, 0);
        else
            refuse(v, i, why_of(first_near->value), static_cast<int>(first_near - c));
    } else if (!has_cell) {
        refuse(v, i, Why::no_column, n);
    } else if (misaligned[i]) {
        refuse(v, i, Why::misaligned, n);
    } else {
        refuse(v, i, why_of(c[at].value), at);
    }
}

// Reads a row of the plan into the verdict: its channel, or why it is refused.
void read_row(const Plan &plan, const Cells &cells, int i, const bool *misaligned, Verdict &v)
{
    const int n = cells.count[i];
    const Cell *c = cells.cells + cells.first[i];
    // A column counted from the start where a cell of several words stands before it: the user may count the
    // words that the text shows.
    const int at = cell_index(v.column, n);
    const int word = v.column > 0 && cells.words_differ ? cell_of_word(c, n, v.column) : at;
    if (word != at && word >= 0 && word < n && c[word].value == Value::frequency)
        refuse(v, i, Why::counted_two_ways, word);
    else if (v.across)
        std::for_each(c, c + n, [&](const Cell &x) { take(v, x, i); });
    else if (!take_row(plan, cells, i, misaligned, v))
        refuse_row(plan, cells, i, misaligned, v);
}

// Whether a channel counts for the rule of 3 MHz: its line is not refused, nor marked with !.
bool counted(const Plan &plan, const Verdict &v, int c)
{
    return v.why[v.line_of[c]] == Why::none && !plan.marked[v.line_of[c]];
}

// Whether the channels that count come in order, as most plans list them, each 3 MHz or more above the one
// before: then none lies close to another.
bool apart_in_order(const Plan &plan, const Verdict &v)
{
    for (int c = 0, before = -1; c < v.channels; ++c) {
        if (!counted(plan, v, c))
            continue;
        if (before >= 0 && (v.hz[c] <= v.hz[before] || v.hz[c] - v.hz[before] < closest))
            return false;
        before = c;
    }
    return true;
}

// Refuses every channel that lies less than 3 MHz from another one, but for those whose line is marked with !:
// channel numbers (whole MHz one apart), a row pasted twice, radio stations.
void refuse_close(const Plan &plan, Verdict &v)
{
    if (apart_in_order(plan, v))
        return;
    // Frequencies less than 3 MHz apart lie in the same stretch of 3 MHz, or in stretches next to each other.
    constexpr int stretches = mhz_limit * hz_per_mhz / closest + 1;
    static int count[stretches];
    static unsigned long lowest[stretches];
    static unsigned long highest[stretches];
    static bool whole[mhz_limit];  // a channel lies on each whole MHz marked
    std::fill(std::begin(count), std::end(count), 0);
    std::fill(std::begin(whole), std::end(whole), false);
    for (int c = 0; c < v.channels; ++c) {
        if (!counted(plan, v, c))
            continue;
        const unsigned long hz = v.hz[c];
        const auto at = static_cast<int>(hz / closest);
        lowest[at] = count[at] == 0 ? hz : std::min(lowest[at], hz);
        highest[at] = count[at] == 0 ? hz : std::max(highest[at], hz);
        ++count[at];
        if (hz % hz_per_mhz == 0)
            whole[hz / hz_per_mhz] = true;
    }
    for (int c = 0; c < v.channels; ++c) {
        if (!counted(plan, v, c))
            continue;
        const unsigned long hz = v.hz[c];
        const auto at = static_cast<int>(hz / closest);
        const bool close = count[at] > 1 || (at > 0 && count[at - 1] > 0 && hz - highest[at - 1] < closest) ||
                           (at + 1 < stretches && count[at + 1] > 0 && lowest[at + 1] - hz < closest);
        if (!close)
            continue;
        if (v.trial) {  // one is enough
            ++v.dependent;
            return;
        }
        const auto mhz = static_cast<int>(hz / hz_per_mhz);
        const bool number = hz % hz_per_mhz == 0 && (whole[mhz - 1] || (mhz + 1 < mhz_limit && whole[mhz + 1]));
        refuse(v, v.line_of[c], number ? Why::channel_numbers : Why::close, 0);
    }
}

// Whether the plan is one line of frequencies: a row of cells, each a frequency, and no other row.
bool is_across(const Plan &plan, const Cells &cells)
{
    if (cells.shape.split == Split::tabs || cells.shape.split == Split::bars || cells.shape.source != Source::plan ||
        cells.shape.cells_a_row > 0)
        return false;
    int rows = 0;
    int row = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (cells.row[i]) {
            ++rows;
            row = i;
        }
    }
    const Cell *c = cells.cells + cells.first[row];
    return rows == 1 && cells.count[row] > 1 &&
           std::all_of(c, c + cells.count[row], [](const Cell &x) { return x.value == Value::frequency; });
}

// Reads a line of the plan that is no row into the verdict; inside, where it lies between two rows of frequencies.
void read_other_line(const Plan &plan, const Cells &cells, int i, bool inside, Verdict &v)
{
    const LineKind kind = plan.kinds[i];
    if (cells.part[i] || (kind == LineKind::text && (cells.comment[i] || cells.digit[i] || !inside)))
        return;
    if (kind == LineKind::empty && (!inside || cells.shape.source != Source::plan))
        return;
    refuse(v, i, why_of(kind), 0);
}

// A scan file names a frequency under each service of its channel: each counts once, where it comes first.
int each_once(Verdict &v)
{
    int kept = 0;
    for (int c = 0; c < v.channels; ++c) {
        if (std::find(v.hz, v.hz + kept, v.hz[c]) != v.hz + kept)
            continue;
        v.hz[kept] = v.hz[c];
        v.line_of[kept++] = v.line_of[c];
    }
    return kept;
}

// A reading whose numbers are all frequencies in kHz, or all in Hz, none of them one in MHz, is read so: its
// refused numbers become its channels.
Value read_in_khz_or_hz(const Plan &plan, const Cells &cells, Verdict &v)
{
    if (v.channels > 0 || v.refused == 0 || v.across)
        return Value::frequency;
    Value unit = Value::frequency;
    for (int i = 0; i < plan.count; ++i) {
        if (v.why[i] == Why::none)
            continue;
        const Why why = v.why[i];
        const Value value = why == Why::in_khz ? Value::in_khz : why == Why::in_hz ? Value::in_hz : Value::empty;
        if (value == Value::empty || (unit != Value::frequency && unit != value))
            return Value::frequency;
        unit = value;
    }
    for (int i = 0; i < plan.count; ++i) {
        if (v.why[i] == Why::none)
            continue;
        const int n = cells.count[i];
        const Cell &c = cells.cells[cells.first[i] + (v.column == 0 ? v.detail[i] : cell_index(v.column, n))];
        v.hz[v.channels] = c.hz;
        v.line_of[v.channels++] = i;
        v.why[i] = Why::none;
    }
    v.refused = 0;
    v.dependent = 0;
    return unit;
}

}  // namespace

void apply_rules(const Plan &plan, const Cells &cells, int column, Verdict &v, bool trial)
{
    v.column = column;
    v.trial = trial;
    v.cells = &cells;
    v.channels = 0;
    v.refused = 0;
    v.dependent = 0;
    v.unit_read = Value::frequency;
    std::fill(v.why, v.why + plan.count, Why::none);

    v.across = column == 0 && is_across(plan, cells);
    static bool misaligned[plan_lines];
    std::fill_n(misaligned, plan.count, false);
    if (column != 0 && cells.lengths_differ)
        mark_misaligned(plan, cells, column, misaligned);

    for (int i = 0; i < plan.count && !(trial && v.dependent > 0); ++i) {
        if (cells.row[i])
            read_row(plan, cells, i, misaligned, v);
        else
            read_other_line(plan, cells, i, i > cells.first_row && i < cells.last_row, v);
    }
    // A table pasted a cell a line whose rows mostly repeat the same cells, but not here: it cannot be read as
    // its rows until that line is mended. The other lines' reasons follow from reading its cells one by one (a
    // sound carrier next to the next channel's picture carrier, a channel's number below the band), and the
    // words for them would lead to wrong lists, so that line alone is named.
    if (column == 0 && cells.pattern_broken >= 0 && v.refused > 0) {
        std::fill(v.why, v.why + plan.count, Why::none);
        v.refused = 0;
        v.dependent = 0;
        refuse(v, cells.pattern_broken, Why::pattern_broken, cells.pattern_cells);
        return;
    }
    if (trial && v.dependent > 0)
        return;
    v.unit_read = read_in_khz_or_hz(plan, cells, v);
    if (trial) {
        // Numbers in kHz or Hz among frequencies in MHz.
        v.dependent += static_cast<int>(
            std::count_if(v.why, v.why + plan.count, [](Why w) { return w == Why::in_khz || w == Why::in_hz; }));
        if (v.dependent > 0)
            return;
    }
    if (cells.shape.source != Source::plan)
        v.channels = each_once(v);
    refuse_close(plan, v);
    for (int c = channel_limit; c < v.channels; ++c)
        if (v.why[v.line_of[c]] == Why::none)
            refuse(v, v.line_of[c], Why::too_many, c + 1);
}
