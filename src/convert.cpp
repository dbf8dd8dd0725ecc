// Converting a channel plan: its frequencies in MHz, one a line or in one column of a table, or in hertz in a
// file that a channel scan wrote, into the list that tunereg reads, each frequency in hertz as eight hexadecimal
// digits a line, in the same order. The plan is read whole and in stages (plan.h): its lines, its shape, its
// cells, its rules; where they refuse it, nothing is written, and each reason is said once, with the ways out
// that tunelist has tried and found to give a list.

#include <cstdio>

#include "plan.h"

namespace {

constexpr int hex_digits = 8;
constexpr unsigned hex_base = 16;

void write_list(const Verdict &verdict)
{
    for (int i = 0; i < verdict.channels; ++i) {
        char text[] = "00000000\n";
        for (unsigned long value = verdict.hz[i], digit = hex_digits; digit-- > 0; value /= hex_base)
            text[digit] = "0123456789ABCDEF"[value % hex_base];
        std::fputs(text, stdout);
    }
}

// The columns that give a list, one a line, for a script to ask which one holds the user's channels.
void write_columns(const Ways &ways)
{
    for (int i = 0; i < ways.count; ++i)
        std::printf("%d\n", ways.ways[i].column);
}

// Whether the only reason to refuse the plan is that it is a table, whose column is to be named.
bool only_a_table(const Plan &plan, const Verdict &verdict)
{
    int rows = 0;
    for (int i = 0; i < plan.count; ++i)
        rows += verdict.why[i] == Why::table_row;
    return rows == verdict.refused && !plan.cut;
}

}  // namespace

int convert(int column, bool columns)
{
    static Plan plan;
    static Cells cells;
    static Verdict verdict;
    static Ways ways{};
    if (!read_plan(plan)) {
        complain("cannot read the input");
        return status_failed;
    }
    const Shapes shapes = shapes_of(plan);
    read_cells(plan, shape_for(shapes, column), cells);
    plan.cut = plan.cut || cells.full;
    apply_rules(plan, cells, column, verdict);
    const bool refused = verdict.refused > 0 || plan.cut;
    // The other columns are named where the column taken, if any, is refused itself: where it is refused only
    // for lines to mend in any reading, such as a heading, it gives its list once they are mended.
    if (refused && (column == 0 || verdict.dependent > 0))
        find_ways(plan, shapes, cells, verdict, ways);
    if (columns && ways.count > 0) {
        write_columns(ways);
        return finish(status_done);
    }
    if (refused) {
        const int status = say_refusals(plan, shapes, verdict, ways);
        return column == 0 && ways.count > 0 && only_a_table(plan, verdict) ? status_table : status;
    }
    if (verdict.channels == 0) {
        say(stderr, "tunelist: no line holds a frequency (the plan has %d line%s): there is nothing to set\n",
            plan.count, plan.count == 1 ? "" : "s");
        return status_none;
    }
    if (columns) {
        put(stderr, "tunelist: the plan is no table whose columns are to be chosen: it converts as it is\n");
        return status_different;
    }
    write_list(verdict);
    return finish(status_done);
}
