// Converting a channel plan: its frequencies, one a line or in one column of a table, or in a file that a channel
// scan wrote, into the list that tunereg reads, each frequency in hertz as eight hexadecimal digits a line, in the
// same order. The plan is read whole and in stages (plan.h): its lines, its shape, its cells, its rules, what its
// frequencies are; where they refuse it, nothing is written, and each reason is said once, with the ways out
// that tunelist has tried and found to give a list.

#include <algorithm>
#include <cstdio>

#include "plan.h"

namespace {

constexpr int hex_digits = 8;
constexpr unsigned hex_base = 16;

// What a conversion keeps from stage to stage.
struct Conversion_state {
    Plan plan;
    Cells cells;
    Cells rows;    // a table pasted a cell a line, read as its rows
    Cells beyond;  // for a column beyond the first, where its shape splits the rows otherwise
    Tables tables;
    Verdict verdict;
    Meaning meaning;
    Ways ways;
    unsigned long pictures[plan_lines];
    const unsigned long *list;  // the channels to write: the verdict's, or their picture carriers
    int count;
    bool cut;    // the plan goes on beyond what tunelist reads
    bool named;  // the rows name channels, whose picture carriers are the list
    bool lines_refused;
};

void write_list(const unsigned long *hz, int count)
{
    for (int i = 0; i < count; ++i) {
        char text[] = "00000000\n";
        for (unsigned long value = hz[i], digit = hex_digits; digit-- > 0; value /= hex_base)
            text[digit] = "0123456789ABCDEF"[value % hex_base];
        std::fputs(text, stdout);
    }
}

// The ways out, one a line as they are typed, for a script to ask which one holds the user's channels.
void write_ways(const Plan &plan, const Tables &tables, const Ways &ways)
{
    // A column's number answers for it where every way is a column as it stands; else the ways are numbered.
    bool by_column = true;
    for (int i = 0; i < ways.count; ++i) {
        const Way &w = ways.ways[i];
        by_column = by_column && w.column != 0 && w.take == Take::as_it_stands &&
                    std::none_of(ways.ways, ways.ways + i, [&w](const Way &x) { return x.column == w.column; });
    }
    for (int i = 0; i < ways.count; ++i)
        write_way(stdout, plan, tables, ways.ways[i], by_column ? ways.ways[i].column : i + 1);
}

// Whether the only reason to refuse the plan is that it is a table, whose column is to be named.
bool only_a_table(const Plan &plan, const Verdict &verdict, bool cut)
{
    return !cut && std::count(verdict.why, verdict.why + plan.count, Why::table_row) == verdict.refused;
}

// Whether a plan read without a column is refused for a row of several cells that a column may read, or for a
// row that the shape for a column beyond the first splits: where it took each row's frequency, as of a channel's
// line, a column gives the same.
bool a_column_would_do(const Plan &plan, const Verdict &verdict, bool split_otherwise)
{
    for (int i = 0; i < plan.count; ++i) {
        const Why why = verdict.why[i];
        if (why != Why::none && (verdict.cells->count[i] > 1 || split_otherwise) && depends_on_column(why) &&
            why != Why::close && why != Why::channel_numbers && why != Why::too_many)
            return true;
    }
    return false;
}

// What a plan's channels read as a whole are: a typed column's reading takes in the other columns of its rows.
Reading reading_of(const Plan &plan, const Cells &cells, const Verdict &verdict)
{
    if (verdict.column == 0 || !cells.table)
        return read_meaning(verdict.hz, verdict.channels);
    int columns[ways_limit] = {verdict.column};
    int count = 1;
    for (int k = 1; k <= cells.widest && count < ways_limit; ++k)
        if (k != verdict.column && cell_index(verdict.column, cells.widest) != k - 1)
            columns[count++] = verdict.column > 0 ? k : k - cells.widest - 1;
    static Reading readings[ways_limit];
    read_columns(plan, cells, columns, count, readings);
    return readings[0];
}

// Stages 2 and 3: the plan's shapes and its cells; a table pasted a cell a line read as its rows where it does
// not read as a plan of one frequency a line, or where a column is given.
void read_tables(Conversion_state &s, int column)
{
    const Shapes shapes = shapes_of(s.plan);
    read_cells(s.plan, shapes.own, s.cells);
    s.tables = {&s.cells, nullptr};
    if (s.cells.cells_a_row > 0) {
        apply_rules(s.plan, s.cells, 0, s.verdict);
        if (column != 0 || s.verdict.refused > 0) {
            Shape shape = shapes.own;
            shape.cells_a_row = s.cells.cells_a_row;
            read_cells(s.plan, shape, s.rows);
            s.tables.own = &s.rows;
        }
    }
    const Shape &other = shapes.beyond_first;
    if (s.tables.own == &s.cells &&
        (other.split != shapes.own.split || other.decimal_comma != shapes.own.decimal_comma)) {
        read_cells(s.plan, other, s.beyond);
        s.tables.beyond = &s.beyond;
    }
}

// Rows that name channels and hold no frequency: refused, but for /pictures, which takes their picture carriers
// where one plan names them all, or the plan given.
void read_named(Conversion_state &s, const Cells &used, const Conversion &conversion)
{
    Meaning &m = s.meaning;
    if (s.verdict.channels > 0 || s.cut || !read_names(s.plan, used, conversion.column, m.names))
        return;
    m.refused = Whole::names;
    if (conversion.take == Take::pictures && (m.names.plan_count == 1 || conversion.plan >= 0)) {
        static int lines[plan_lines];
        const int p = conversion.plan >= 0 ? conversion.plan : m.names.plans[0];
        s.count = named_pictures(s.plan, used, conversion.column, s.pictures, lines, p);
        s.list = s.pictures;
        s.named = s.count > 0;
        m.refused = s.named ? Whole::none : Whole::names;
    }
}

// Stage 5: what the channels are. Picture carriers are taken; centres, edges or sound carriers are refused but
// for /pictures, which takes their picture carriers, and /as-written; a misprint among picture carriers is
// refused; rows that name channels give their picture carriers with /pictures.
void read_what_they_are(Conversion_state &s, const Cells &used, const Conversion &conversion)
{
    const int column = conversion.column;
    Meaning &m = s.meaning;
    m = Meaning{Whole::none, column, {}, {}, {}, 0};
    s.list = s.verdict.hz;
    s.count = s.verdict.channels;
    s.named = false;
    const Verdict &v = s.verdict;
    if (!s.lines_refused && v.channels > 0 && conversion.take != Take::as_written) {
        m.reading = reading_of(s.plan, used, v);
        const Reading &r = m.reading;
        const bool other_quantity = fits_all(r) && r.quantity != Quantity::picture && r.also != Quantity::picture;
        const Whole whole = column != 0 ? Whole::column : Whole::quantity;
        if (other_quantity && conversion.take == Take::pictures) {
            int plans[ways_limit];
            const int p = conversion.plan >= 0 ? conversion.plan : fit_of(r).plan;
            const bool plans_differ = conversion.plan < 0 && other_plans(v.hz, v.channels, r, plans, ways_limit) > 0;
            if (plans_differ || reads_two_ways(v.hz, v.channels, r) ||
                !pictures_of(p, r.quantity, v.hz, v.channels, s.pictures))
                m.refused = whole;
            s.list = s.pictures;
        } else if (other_quantity) {
            m.refused = whole;
        } else if (r.quantity == Quantity::picture || r.quantity == Quantity::none) {
            // A channel's sound carrier beside its picture carrier, else a misprint among picture carriers.
            m.misprint_count = find_sound_carriers(v, r, m.misprints);
            if (m.misprint_count == 0)
                m.misprint_count = find_misprints(v, r, m.misprints);
        }
    }
    read_named(s, used, conversion);
}

// A plan of one number a line, read with its commas as decimal commas, whose commas also split a channel from
// its frequency on every line, each line's second cell a frequency of a list: the plan reads two ways, each a
// list, such as 41,634 as 41.634 MHz or as channel 41 at 634 MHz. Its ways, the decimal commas' column and the
// second column, the picture carriers of its channels where it holds another quantity of them.
bool comma_reads_two_ways(Conversion_state &s)
{
    static Verdict second;
    if (s.tables.beyond == nullptr || s.tables.beyond->shape.split != Split::commas || s.verdict.channels < 2)
        return false;
    apply_rules(s.plan, *s.tables.beyond, 2, second);
    if (second.refused > 0 || second.channels != s.verdict.channels)
        return false;
    Ways &ways = s.ways;
    ways = Ways{};
    ways.comma_two_ways = true;
    Way decimal{1, Take::as_it_stands, -1, read_meaning(s.verdict.hz, s.verdict.channels), 0, {}};
    set_way_list(decimal, s.verdict.hz, s.verdict.channels);
    ways.ways[ways.count++] = decimal;
    Way split{2, Take::as_it_stands, -1, read_meaning(second.hz, second.channels), 0, {}};
    const Reading &r = split.reading;
    if (fits_all(r) && r.quantity != Quantity::picture && r.also != Quantity::picture &&
        pictures_of(fit_of(r).plan, r.quantity, second.hz, second.channels, s.pictures)) {
        split.take = Take::pictures;
        split.reading = read_meaning(s.pictures, second.channels);
        set_way_list(split, s.pictures, second.channels);
    } else {
        set_way_list(split, second.hz, second.channels);
    }
    ways.ways[ways.count++] = split;
    return true;
}

// Stage 6: the ways out of what is refused.
void find_all_ways(Conversion_state &s, const Cells &used, int column)
{
    Ways &ways = s.ways;
    ways = Ways{};
    const Meaning &m = s.meaning;
    if (m.refused == Whole::names) {
        add_name_ways(s.plan, used, column, m.names, ways);
    } else if (m.refused == Whole::column) {
        // A typed column of centres, edges or sound carriers: the table's picture carriers, and the column as
        // written.
        find_ways(s.plan, s.tables, s.verdict, ways);
        if (!ways.pictures || ways.count == 0) {
            ways = Ways{};
            add_meaning_ways(s.verdict, m.reading, ways);
        } else if (ways.count < ways_limit) {
            Way written{column, Take::as_written, -1, m.reading, 0, {}};
            set_way_list(written, s.verdict.hz, s.verdict.channels);
            ways.ways[ways.count++] = written;
        }
    } else if (m.refused == Whole::quantity) {
        add_meaning_ways(s.verdict, m.reading, ways);
    } else if (s.lines_refused && (column == 0 ? a_column_would_do(s.plan, s.verdict, s.tables.beyond != nullptr)
                                               : s.verdict.dependent > 0)) {
        // The other columns are named where the column taken, if any, is refused itself: where it is refused only
        // for lines to mend in any reading, such as a heading, it gives its list once they are mended.
        find_ways(s.plan, s.tables, s.verdict, ways);
    }
}

}  // namespace

int convert(const Conversion &conversion)
{
    static Conversion_state s;
    const int column = conversion.column;
    if (!read_plan(s.plan)) {
        complain("cannot read the input");
        return status_failed;
    }
    read_tables(s, column);
    const Cells &used = cells_for(s.tables, column);
    s.cut = s.plan.cut || used.full;
    apply_rules(s.plan, used, column, s.verdict);
    s.lines_refused = s.verdict.refused > 0 || s.cut;
    read_what_they_are(s, used, conversion);
    bool refused = (s.lines_refused && !s.named && s.meaning.refused != Whole::names) ||
                   s.meaning.refused != Whole::none || s.meaning.misprint_count > 0;
    if (refused)
        find_all_ways(s, used, column);
    else if (column == 0 && conversion.take == Take::as_it_stands && comma_reads_two_ways(s))
        refused = true;
    if (conversion.ways && s.ways.count > 0) {
        write_ways(s.plan, s.tables, s.ways);
        return finish(status_done);
    }
    if (conversion.ways && !refused) {
        put(stderr, "tunelist: the plan needs no way out: it converts as it is\n");
        return status_different;
    }
    if (refused) {
        const int status = say_refusals(s.plan, s.tables, s.verdict, s.meaning, s.ways);
        const bool table = column == 0 && s.ways.count > 0 && s.meaning.refused == Whole::none &&
                           (only_a_table(s.plan, s.verdict, s.cut) || s.ways.comma_two_ways);
        return table ? status_table : status;
    }
    if (s.count == 0) {
        say(stderr, "tunelist: no line holds a frequency (the plan has %d line%s): there is nothing to set\n",
            s.plan.count, s.plan.count == 1 ? "" : "s");
        return status_none;
    }
    if (s.verdict.unit_read != Value::frequency) {
        put(stderr, "tunelist: the plan's numbers are frequencies in ");
        put(stderr, s.verdict.unit_read == Value::in_khz ? "kHz" : "Hz");
        put(stderr, ", such as ");
        print_mhz(stderr, s.verdict.hz[0]);
        put(stderr, " MHz on its first line: they are read so\n");
    }
    write_list(s.list, s.count);
    return finish(status_done);
}
