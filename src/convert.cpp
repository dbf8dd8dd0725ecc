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
void write_ways(const Plan &plan, const Ways &ways)
{
    for (int i = 0; i < ways.count; ++i) {
        say_way_options(stdout, plan, ways.ways[i]);
        put(stdout, "\n");
    }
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
            why != Why::close &&
            why != Why::channel_numbers && why != Why::too_many)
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

}  // namespace

int convert(const Conversion &conversion)
{
    static Plan plan;
    static Cells cells;
    static Cells rows;    // a table pasted a cell a line, read as its rows
    static Cells beyond;  // for a column beyond the first, where its shape splits the rows otherwise
    static Verdict verdict;
    static Ways ways;
    static Meaning meaning;
    static unsigned long pictures[plan_lines];
    const int column = conversion.column;
    if (!read_plan(plan)) {
        complain("cannot read the input");
        return status_failed;
    }
    const Shapes shapes = shapes_of(plan);
    read_cells(plan, shapes.own, cells);
    Tables tables{&cells, nullptr};
    // A table pasted a cell a line is read as its rows, where it does not read as a plan of one frequency a line.
    if (cells.cells_a_row > 0) {
        apply_rules(plan, cells, 0, verdict);
        if (column != 0 || verdict.refused > 0) {
            Shape shape = shapes.own;
            shape.cells_a_row = cells.cells_a_row;
            read_cells(plan, shape, rows);
            tables.own = &rows;
        }
    }
    const Shape &other = shapes.beyond_first;
    if (tables.own == &cells && (other.split != shapes.own.split || other.decimal_comma != shapes.own.decimal_comma)) {
        read_cells(plan, other, beyond);
        tables.beyond = &beyond;
    }
    const Cells &used = cells_for(tables, column);
    const bool cut = plan.cut || used.full;
    apply_rules(plan, used, column, verdict);
    meaning = Meaning{Whole::none, column, {}, {}, {}, 0};
    const unsigned long *list = verdict.hz;
    int count = verdict.channels;
    const bool lines_refused = verdict.refused > 0 || cut;
    // What the channels are: picture carriers, which are taken; centres, edges or sound carriers, which are
    // refused but for /pictures or /as-written; names of channels, which /pictures takes.
    if (!lines_refused && verdict.channels > 0 && conversion.take != Take::as_written) {
        meaning.reading = reading_of(plan, used, verdict);
        const Reading &r = meaning.reading;
        const bool other_quantity = fits_all(r) && r.quantity != Quantity::picture && r.also != Quantity::picture;
        if (other_quantity && conversion.take == Take::pictures) {
            int plans[ways_limit];
            const int p = conversion.plan >= 0 ? conversion.plan : fit_of(r).plan;
            if ((conversion.plan < 0 && other_plans(verdict.hz, verdict.channels, r, plans, ways_limit) > 0) ||
                !pictures_of(verdict.hz, verdict.channels, p, r.quantity, pictures))
                meaning.refused = column != 0 ? Whole::column : Whole::quantity;
            list = pictures;
        } else if (other_quantity) {
            meaning.refused = column != 0 ? Whole::column : Whole::quantity;
        } else if (r.quantity == Quantity::picture) {
            meaning.misprint_count = find_misprints(verdict, r, meaning.misprints);
        }
    }
    bool named = false;  // the rows name channels, whose picture carriers are taken
    if (verdict.channels == 0 && !cut) {
        if (read_names(plan, used, column, meaning.names)) {
            meaning.refused = Whole::names;
            const Names &n = meaning.names;
            const int p = conversion.plan >= 0 ? conversion.plan : n.plans[0];
            static int lines[plan_lines];
            if (conversion.take == Take::pictures && (n.plan_count == 1 || conversion.plan >= 0)) {
                count = named_pictures(plan, used, column, p, pictures, lines);
                list = pictures;
                named = count > 0;
                meaning.refused = named ? Whole::none : Whole::names;
            }
        }
    }
    const bool refused = (lines_refused && !named && meaning.refused != Whole::names) ||
                         meaning.refused != Whole::none || meaning.misprint_count > 0;
    if (refused) {
        ways = Ways{};
        if (meaning.refused == Whole::names) {
            add_name_ways(plan, used, column, meaning.names, ways);
        } else if (meaning.refused == Whole::column) {
            // A typed column of centres, edges or sound carriers: the table's picture carriers, and the column
            // as written.
            find_ways(plan, tables, verdict, ways);
            if (!ways.pictures)
                ways.count = 0;
            Way written{column, Take::as_written, -1, meaning.reading, 0, {}};
            set_way_list(written, verdict.hz, verdict.channels);
            if (ways.count == 0)
                add_meaning_ways(verdict, meaning.reading, ways);
            else if (ways.count < ways_limit)
                ways.ways[ways.count++] = written;
        } else if (meaning.refused == Whole::quantity) {
            add_meaning_ways(verdict, meaning.reading, ways);
        } else if (lines_refused && (column == 0 ? a_column_would_do(plan, verdict, tables.beyond != nullptr) : verdict.dependent > 0)) {
            // The other columns are named where the column taken, if any, is refused itself: where it is refused
            // only for lines to mend in any reading, such as a heading, it gives its list once they are mended.
            find_ways(plan, tables, verdict, ways);
        }
    }
    if (conversion.ways) {
        if (ways.count == 0) {
            put(stderr, refused ? "tunelist: the plan is refused, and no way out of it gives a list\n"
                                : "tunelist: the plan needs no way out: it converts as it is\n");
            return refused ? say_refusals(plan, tables, verdict, meaning, ways) : status_different;
        }
        write_ways(plan, ways);
        return finish(status_done);
    }
    if (refused) {
        const int status = say_refusals(plan, tables, verdict, meaning, ways);
        return column == 0 && ways.count > 0 && meaning.refused == Whole::none && only_a_table(plan, verdict, cut)
                   ? status_table
                   : status;
    }
    if (count == 0) {
        say(stderr, "tunelist: no line holds a frequency (the plan has %d line%s): there is nothing to set\n",
            plan.count, plan.count == 1 ? "" : "s");
        return status_none;
    }
    if (verdict.unit_read != Value::frequency) {
        put(stderr, "tunelist: the plan's numbers are frequencies in ");
        put(stderr, verdict.unit_read == Value::in_khz ? "kHz" : "Hz");
        put(stderr, ", such as ");
        print_mhz(stderr, verdict.hz[0]);
        put(stderr, " MHz on its first line: they are read so\n");
    }
    write_list(list, count);
    return finish(status_done);
}
