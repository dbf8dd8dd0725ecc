// The sixth stage of a conversion: the ways out of a refusal, each tried with the plan's rules before it is
// named, and each read for what it holds. A table's column of picture carriers is the way, named first and alone:
// a column of sound carriers, colour subcarriers, centres or edges is never one. A reading of centres, edges or
// sound carriers alone has two: the picture carriers of those channels, which an analog tuner needs, and the
// frequencies as written; a reading of channels' names has their picture carriers.

#include <algorithm>
#include <iterator>

#include "plan.h"

namespace {

constexpr int shown_channels = 3;  // the first channels of each way named

// A table of one row with several frequencies is none: it is a plan written across, with words among them.
bool frequencies_across(const Plan &plan, const Cells &cells)
{
    if (std::count(cells.frequency, cells.frequency + plan.count, true) != 1)
        return false;
    const int row = static_cast<int>(std::find(cells.frequency, cells.frequency + plan.count, true) - cells.frequency);
    const Cell *c = cells.cells + cells.first[row];
    return std::count_if(c, c + cells.count[row], [](const Cell &x) { return x.value == Value::frequency; }) > 1;
}

// Whether a column counted from the start is the same in every row split at blanks counted by its cells, as
// tunelist counts them, and by the words that the text shows.
bool counted_one_way(const Plan &plan, const Cells &cells, int column)
{
    for (int i = 0; i < plan.count && cells.words_differ && column > 0; ++i) {
        const int n = cells.count[i];
        if (cells.frequency[i] && cell_of_word(cells.cells + cells.first[i], n, column) != cell_index(column, n))
            return false;
    }
    return true;
}

// Whether a column holds a frequency in some row of frequencies.
bool holds_frequencies(const Plan &plan, const Cells &cells, int column)
{
    for (int i = 0; i < plan.count; ++i) {
        const int n = cells.count[i];
        const int at = cell_index(column, n);
        if (cells.frequency[i] && at >= 0 && at < n && cells.cells[cells.first[i] + at].value == Value::frequency)
            return true;
    }
    return false;
}

// A column tried: whether it gives a list, and the rows that it refuses.
struct Tried {
    int column;
    int channels;
    int dependent;
    unsigned long hz[4];
    const Cells *cells;
};

void try_column(const Plan &plan, const Cells &cells, int column, Tried &t)
{
    static Verdict tried;
    apply_rules(plan, cells, column, tried, true);
    t = {column, tried.dependent == 0 ? tried.channels : 0, tried.dependent, {}, &cells};
    for (int i = 0; i < shown_channels && tried.channels > 0; ++i)
        t.hz[i] = tried.hz[std::min(i, tried.channels - 1)];
    if (tried.channels > 0)
        t.hz[shown_channels] = tried.hz[tried.channels - 1];
}

bool is_pictures(const Reading &r)
{
    return r.quantity == Quantity::picture || r.also == Quantity::picture;
}

void add_way(Ways &ways, const Way &w)
{
    const bool known = std::any_of(ways.ways, ways.ways + ways.count, [&](const Way &x) {
        return x.channels == w.channels && std::equal(std::begin(x.hz), std::end(x.hz), std::begin(w.hz));
    });
    if (!known && ways.count < ways_limit)
        ways.ways[ways.count++] = w;
}

}  // namespace

void set_way_list(Way &way, const unsigned long *hz, int count)
{
    way.channels = count;
    for (int i = 0; i < shown_channels && count > 0; ++i)
        way.hz[i] = hz[std::min(i, count - 1)];
    if (count > 0)
        way.hz[shown_channels] = hz[count - 1];
}

namespace {

// Each column, from the start and, where the rows differ, from the end, that holds a frequency, tried with the
// plan's rules: how many there are.
int try_columns(const Plan &plan, const Tables &tables, Tried *tried)
{
    const Cells &cells = *tables.own;
    const Cells &beyond = cells_for(tables, 2);
    int count = 0;
    for (int k = 1; k <= std::max(cells.widest, beyond.widest) && count < ways_limit; ++k) {
        for (const int column : {k, -k}) {
            const Cells &used = cells_for(tables, column);
            const bool from_end = used.lengths_differ || used.words_differ;
            if (k > used.widest || (column < 0 && !from_end) || count == ways_limit ||
                !holds_frequencies(plan, used, column) || !counted_one_way(plan, used, column))
                continue;
            try_column(plan, used, column, tried[count++]);
        }
    }
    return count;
}

// What each column tried holds, read against the other columns of its cells.
void read_tried(const Plan &plan, const Tables &tables, const Tried *tried, int count, Reading *readings)
{
    for (const Cells *used : {tables.own, &cells_for(tables, 2)}) {
        static int places[ways_limit];
        static int columns[ways_limit];
        static Reading read[ways_limit];
        int n = 0;
        for (int k = 0; k < count; ++k) {
            if (tried[k].cells == used) {
                places[n] = k;
                columns[n++] = tried[k].column;
            }
        }
        read_columns(plan, *used, columns, n, read);
        for (int k = 0; k < n; ++k)
            readings[places[k]] = read[k];
        if (used == &cells_for(tables, 2))
            break;
    }
}

Way way_of(const Tried &t, const Reading &r)
{
    return {t.column, Take::as_it_stands, -1, r, t.channels, {t.hz[0], t.hz[1], t.hz[2], t.hz[3]}};
}

// The columns of picture carriers that give a list; or where none does, the one that comes nearest. Whether
// there is any column of picture carriers.
bool add_picture_ways(const Tried *tried, const Reading *readings, int count, Ways &ways)
{
    int nearest = -1;
    for (int k = 0; k < count; ++k) {
        if (!is_pictures(readings[k]))
            continue;
        if (tried[k].channels > 0)
            add_way(ways, way_of(tried[k], readings[k]));
        else if (nearest < 0 || tried[k].dependent < tried[nearest].dependent)
            nearest = k;
    }
    if (ways.count == 0 && nearest < 0)
        return false;
    ways.pictures = true;
    ways.nearest = ways.count == 0 ? tried[nearest].column : 0;
    return true;
}

// The ways of a table without picture carriers.
void add_other_ways(const Plan &plan, const Tried *tried, const Reading *readings, int count, Ways &ways)
{
    // The columns of frequencies of no published plan that give a list; a column of centres, edges or sound
    // carriers is never one.
    // Beside a column of another quantity of published channels, such a column is none of their picture carriers,
    // as a column counted from the start of rows whose channels' names hold a blank in some rows only.
    const bool published = std::any_of(readings, readings + count, [](const Reading &r) {
        return r.quantity != Quantity::none && !r.own && fit_of(r).plan >= 0;
    });
    for (int k = 0; k < count && !published; ++k)
        if (readings[k].quantity == Quantity::none && tried[k].channels > 0)
            add_way(ways, way_of(tried[k], readings[k]));
    // Where there is none, a column of centres, as a DVB-T table's: their picture carriers, or it as written.
    for (int k = 0; k < count && ways.count == 0; ++k) {
        if (readings[k].quantity != Quantity::none && tried[k].channels > 0) {
            static Verdict full;
            apply_rules(plan, *tried[k].cells, tried[k].column, full);
            add_meaning_ways(full, readings[k], ways);
            ways.whole_column = tried[k].column;
            ways.whole = readings[k];
        }
    }
    int fewest = plan_lines + 1;
    for (int k = 0; k < count && ways.count == 0; ++k) {
        if (tried[k].dependent > 0 && tried[k].dependent < fewest && readings[k].quantity == Quantity::none) {
            fewest = tried[k].dependent;
            ways.nearest = tried[k].column;
        }
    }
}

}  // namespace

void find_ways(const Plan &plan, const Tables &tables, const Verdict &verdict, Ways &ways)
{
    ways.count = 0;
    ways.nearest = 0;
    ways.pictures = false;
    ways.whole_column = 0;
    if ((tables.own->widest < 2 && cells_for(tables, 2).widest < 2) || frequencies_across(plan, *tables.own))
        return;
    static Tried tried[ways_limit];
    static Reading readings[ways_limit];
    // The column taken is read with the others, for what it shows of them, as edges beside them, but is no way.
    const int all = try_columns(plan, tables, tried);
    read_tried(plan, tables, tried, all, readings);
    int count = 0;
    for (int k = 0; k < all; ++k) {
        if (verdict.column != 0 && tried[k].column == verdict.column)
            continue;
        tried[count] = tried[k];
        readings[count++] = readings[k];
    }
    if (!add_picture_ways(tried, readings, count, ways))
        add_other_ways(plan, tried, readings, count, ways);
}

void add_meaning_ways(const Verdict &verdict, const Reading &reading, Ways &ways)
{
    static unsigned long pictures[plan_lines];
    const Fit &fit = fit_of(reading);
    int plans[ways_limit];
    plans[0] = fit.plan;
    const int others = other_plans(verdict.hz, verdict.channels, reading, plans + 1, ways_limit - 3);
    const bool two_ways = reads_two_ways(verdict.hz, verdict.channels, reading);
    for (int p = 0; p <= others && !two_ways; ++p) {
        Way w{verdict.column, Take::pictures, others > 0 ? plans[p] : -1, {}, 0, {}};
        if (!pictures_of(plans[p], reading.quantity, verdict.hz, verdict.channels, pictures))
            continue;
        set_way_list(w, pictures, verdict.channels);
        w.reading.count = verdict.channels;
        w.reading.quantity = Quantity::picture;
        w.reading.also = Quantity::none;
        w.reading.fits[static_cast<int>(Quantity::picture)] = {
            plans[p], verdict.channels, channel_of(verdict.hz[0], plans[p], reading.quantity),
            channel_of(verdict.hz[verdict.channels - 1], plans[p], reading.quantity)};
        if (ways.count < ways_limit)
            ways.ways[ways.count++] = w;
    }
    Way written{verdict.column, Take::as_written, -1, reading, 0, {}};
    set_way_list(written, verdict.hz, verdict.channels);
    if (ways.count < ways_limit)
        ways.ways[ways.count++] = written;
}

void add_name_ways(const Plan &plan, const Cells &cells, int column, const Names &names, Ways &ways)
{
    static unsigned long pictures[plan_lines];
    static int lines[plan_lines];
    for (int p = 0; p < names.plan_count; ++p) {
        const int n = named_pictures(plan, cells, column, pictures, lines, names.plans[p]);
        if (n == 0)
            continue;
        const int of = names.plans[p];
        Way w{column, Take::pictures, names.plan_count > 1 ? of : -1, {}, 0, {}};
        w.reading.count = n;
        w.reading.quantity = Quantity::picture;
        w.reading.also = Quantity::none;
        w.reading.mixed = of < 0;  // of several plans
        w.reading.fits[static_cast<int>(Quantity::picture)] = {
            of, n, of < 0 ? -1 : channel_of(pictures[0], of, Quantity::picture),
            of < 0 ? -1 : channel_of(pictures[n - 1], of, Quantity::picture)};
        set_way_list(w, pictures, n);
        if (ways.count < ways_limit)
            ways.ways[ways.count++] = w;
    }
}
