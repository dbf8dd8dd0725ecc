// The fifth stage of a conversion: what a reading's frequencies are, as a person who knows the channel plans
// reads them. Each frequency is held against every quantity of every channel of the published plans (channels.h):
// 175.25 MHz is the picture carrier of CCIR channel E5, 179.75 the sound carrier of US channel 7, 128.5 the centre
// of S4. A table's column is read by its values, its header's words (Bild, Ton, Mitte, изображения, תמונה ...)
// and the other columns of its rows: a cell a system's sound offset above another is that channel's sound. A
// frequency that is no plan's picture carrier, with decimals unlike the rest, beside one of the plan that the
// rest fit, is a misprint; a column of names such as E5 or СК 3 names channels.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "plan.h"

namespace {

constexpr int plans_limit = 16;
constexpr unsigned long rounding = 1000;  // published tables round carriers to the kHz, some to a few hertz

// The words of a header that name a quantity, in lower case, in UTF-8, each where a word starts.
struct HeaderWord {
    const char *word;
    Quantity quantity;
};
constexpr HeaderWord header_words[] = {
    {"bild", Quantity::picture},
    {"vision", Quantity::picture},
    {"video", Quantity::picture},
    {"v\xC3\xAD"
     "deo",
     Quantity::picture},  // vídeo
    {"picture", Quantity::picture},
    {"image", Quantity::picture},
    {"obraz", Quantity::picture},
    {"\xD0\xB8\xD0\xB7\xD0\xBE\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB6", Quantity::picture},  // изображ
    {"\xD0\xB2\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE", Quantity::picture},                  // видео
    {"\xD7\xAA\xD7\x9E\xD7\x95\xD7\xA0\xD7\x94", Quantity::picture},                  // תמונה
    {"ton", Quantity::sound},
    {"audio", Quantity::sound},
    {"sound", Quantity::sound},
    {"son", Quantity::sound},
    {"suono", Quantity::sound},
    {"zvuk", Quantity::sound},
    {"\xD0\xB7\xD0\xB2\xD1\x83\xD0\xBA", Quantity::sound},  // звук
    {"\xD7\xA7\xD7\x95\xD7\x9C", Quantity::sound},          // קול
    {"mitte", Quantity::centre},
    {"centre", Quantity::centre},
    {"center", Quantity::centre},
    {"centro", Quantity::centre},
    {"central", Quantity::centre},
    {"\xD1\x86\xD0\xB5\xD0\xBD\xD1\x82\xD1\x80", Quantity::centre},  // центр
    {"\xD1\x81\xD1\x80\xD0\xB5\xD0\xB4\xD0\xBD", Quantity::centre},  // средн
    {"\xD7\x9E\xD7\xA8\xD7\x9B\xD7\x96", Quantity::centre},          // מרכז
    {"low", Quantity::lower_edge},
    {"unter", Quantity::lower_edge},
    {"\xD0\xBD\xD0\xB8\xD0\xB6\xD0\xBD", Quantity::lower_edge},  // нижн
    {"upper", Quantity::upper_edge},
    {"high edge", Quantity::upper_edge},
    {"ober", Quantity::upper_edge},
    {"\xD0\xB2\xD0\xB5\xD1\x80\xD1\x85\xD0\xBD", Quantity::upper_edge},  // верхн
};

// The quantity that a header's cell names, such as Bildträger or Несущая звука; none for none.
Quantity header_quantity(Text t)
{
    char lowered[line_size];
    int n = 0;
    bool starts[line_size] = {};
    bool letter_before = false;
    for (const char *p = t.begin; p < t.end && n < line_size - 4;) {
        const Char c = char_at(p, t.end, t.utf8);
        const unsigned long code = lower(c.code);
        const bool letter = is_letter(code);
        starts[n] = letter && !letter_before;
        letter_before = letter;
        n += utf8_of(code, lowered + n);
        p += c.size;
    }
    for (const HeaderWord &w : header_words) {
        const auto size = static_cast<int>(std::strlen(w.word));
        for (int at = 0; at + size <= n; ++at)
            if (starts[at] && std::memcmp(lowered + at, w.word, static_cast<std::size_t>(size)) == 0)
                return w.quantity;
    }
    return Quantity::none;
}

// The frequencies' distance, in either order.
unsigned long distance(unsigned long a, unsigned long b)
{
    return a > b ? a - b : b - a;
}

// The offset from a picture carrier at which a quantity of a system's channels lies, where the system has it.
long offset_of(const Channel &c, Quantity q)
{
    const unsigned long hz = quantity_of(c, q);
    return hz == 0 ? 0 : static_cast<long>(hz) - static_cast<long>(c.picture);
}

// The sound offsets of the TV systems, for telling a channel's sound carrier beside its picture carrier where
// neither is any plan's: M's, B/G's, I's, D/K's and L's.
constexpr long sound_offsets[] = {4500000, 5500000, 6000000, 6500000};

}  // namespace

namespace {

// How many of a reading's frequencies are each quantity of each plan's channels, and the channels of the first and
// the last of them.
struct Scores {
    int score[plans_limit][quantity_count];
    int first[plans_limit][quantity_count];
    int last[plans_limit][quantity_count];
};

void score(const unsigned long *hz, int count, Scores &s)
{
    static int stamp[plans_limit][quantity_count];  // the frequency counted last, so that each counts once
    for (int p = 0; p < channel_plan_count(); ++p) {
        std::fill(std::begin(s.score[p]), std::end(s.score[p]), 0);
        std::fill(std::begin(stamp[p]), std::end(stamp[p]), 0);
    }
    Match matches[matches_limit];
    for (int v = 0; v < count; ++v) {
        const int n = matches_of(hz[v], matches);
        for (int k = 0; k < n; ++k) {
            const int p = matches[k].plan;
            const auto q = static_cast<int>(matches[k].quantity);
            if (stamp[p][q] == v + 1)
                continue;
            stamp[p][q] = v + 1;
            if (s.score[p][q]++ == 0)
                s.first[p][q] = matches[k].channel;
            s.last[p][q] = matches[k].channel;
        }
    }
}

// What a reading's frequencies are: picture carriers where every one is a plan's, else another quantity that
// every one is, and the next that every one is too; or picture carriers still where two in three of them at
// least are a plan's, the others channels of the operator's own or misprints.
void choose_quantity(Reading &r)
{
    r.quantity = Quantity::none;
    r.also = Quantity::none;
    for (int q = 0; q < quantity_count && r.count > 0; ++q) {
        if (r.fits[q].fits != r.count)
            continue;
        if (r.quantity == Quantity::none)
            r.quantity = static_cast<Quantity>(q);
        else if (r.also == Quantity::none)
            r.also = static_cast<Quantity>(q);
    }
    const Fit &pictures = r.fits[static_cast<int>(Quantity::picture)];
    if (r.quantity == Quantity::none && pictures.fits >= 3 && 3 * pictures.fits >= 2 * r.count)
        r.quantity = Quantity::picture;
}

}  // namespace

Reading read_meaning(const unsigned long *hz, int count)
{
    static Scores s;
    score(hz, count, s);
    Reading r{};
    r.count = count;
    const int plans = channel_plan_count();
    for (int p = 0; p < plans; ++p)
        if (count > 0 && s.score[p][static_cast<int>(Quantity::picture)] == count)
            r.fitting |= 1U << static_cast<unsigned>(p);
    for (int q = 0; q < quantity_count; ++q) {
        Fit best{-1, 0, -1, -1};
        for (int p = 0; p < plans; ++p)
            if (s.score[p][q] > best.fits)
                best = {p, s.score[p][q], s.first[p][q], s.last[p][q]};
        r.fits[q] = best;
    }
    choose_quantity(r);
    return r;
}

int channel_of(unsigned long hz, int plan, Quantity q)
{
    Match matches[matches_limit];
    const int n = matches_of(hz, matches);
    int best = -1;
    for (int m = 0; m < n; ++m) {
        if (matches[m].plan == plan && matches[m].quantity == q &&
            (best < 0 ||
             distance(quantity_of(channel(matches[m].channel), q), hz) < distance(quantity_of(channel(best), q), hz)))
            best = matches[m].channel;
    }
    return best;
}

bool pictures_of(int plan, Quantity q, const unsigned long *hz, int count, unsigned long *pictures)
{
    for (int v = 0; v < count; ++v) {
        const int c = channel_of(hz[v], plan, q);
        if (c < 0)
            return false;
        pictures[v] = channel(c).picture;
    }
    return true;
}

int other_plans(const unsigned long *hz, int count, const Reading &r, int *plans, int limit)
{
    const Fit &fit = fit_of(r);
    int found = 0;
    for (int p = 0; p < channel_plan_count() && found < limit; ++p) {
        if (p == fit.plan)
            continue;
        bool same = true;  // the same picture carriers as the plan's
        bool fits = true;
        for (int v = 0; v < count && fits; ++v) {
            const int c = channel_of(hz[v], p, r.quantity);
            const int mine = channel_of(hz[v], fit.plan, r.quantity);
            fits = c >= 0;
            same = same && fits && mine >= 0 && distance(channel(c).picture, channel(mine).picture) <= tolerance;
        }
        // Another plan with the same carriers is no other way; one of those found first may have them already.
        bool known = false;
        for (int k = 0; k < found && fits && !same; ++k) {
            bool alike = true;
            for (int v = 0; v < count && alike; ++v)
                alike = distance(channel(channel_of(hz[v], p, r.quantity)).picture,
                                 channel(channel_of(hz[v], plans[k], r.quantity)).picture) <= tolerance;
            known = known || alike;
        }
        if (fits && !same && !known)
            plans[found++] = p;
    }
    return found;
}

namespace {

// How far at most the frequencies lie from that quantity of the plan's channels that they are; -1 where one is none.
long farthest(int plan, Quantity q, const unsigned long *hz, int count)
{
    unsigned long most = 0;
    for (int v = 0; v < count; ++v) {
        const int c = plan < 0 ? -1 : channel_of(hz[v], plan, q);
        if (c < 0)
            return -1;
        const Channel &ch = channel(c);
        most = std::max(most, std::min(distance(quantity_of(ch, q), hz[v]), distance(quantity_of(ch, q, 1), hz[v])));
    }
    return static_cast<long>(most);
}

}  // namespace

bool reads_two_ways(const unsigned long *hz, int count, const Reading &r)
{
    if (r.also == Quantity::none || r.also == Quantity::picture || r.quantity == Quantity::picture)
        return false;
    // The quantities that the frequencies fit, and, for edges, the other edge: a channel's lower edge is the upper
    // edge of the one below it.
    struct Candidate {
        int plan;
        Quantity q;
        long farthest;
    };
    Candidate candidates[3];
    int n = 0;
    const auto add = [&](int plan, Quantity q) {
        const long far = farthest(plan, q, hz, count);
        if (far >= 0)
            candidates[n++] = {plan, q, far};
    };
    add(fit_of(r).plan, r.quantity);
    add(r.fits[static_cast<int>(r.also)].plan, r.also);
    const auto has = [&](Quantity q) { return r.quantity == q || r.also == q; };
    if (has(Quantity::lower_edge) != has(Quantity::upper_edge)) {
        const Quantity edge = has(Quantity::lower_edge) ? Quantity::lower_edge : Quantity::upper_edge;
        add(r.fits[static_cast<int>(edge)].plan,
            edge == Quantity::lower_edge ? Quantity::upper_edge : Quantity::lower_edge);
    }
    // Of those, the ones that fit as closely as the closest, within what published tables round: do they give
    // other picture carriers?
    long closest_fit = tolerance;
    for (int k = 0; k < n; ++k)
        closest_fit = std::min(closest_fit, candidates[k].farthest);
    int first = -1;
    for (int k = 0; k < n; ++k) {
        if (candidates[k].farthest > closest_fit + static_cast<long>(rounding))
            continue;
        if (first < 0) {
            first = k;
            continue;
        }
        for (int v = 0; v < count; ++v) {
            const Channel &a = channel(channel_of(hz[v], candidates[first].plan, candidates[first].q));
            const Channel &b = channel(channel_of(hz[v], candidates[k].plan, candidates[k].q));
            if (distance(a.picture, b.picture) > tolerance)
                return true;
        }
    }
    return false;
}

namespace {

// Whether two offsets between carriers are the same, as published tables round them.
bool near(long offset, long wanted)
{
    return wanted != 0 && static_cast<unsigned long>(std::labs(offset - wanted)) <= tolerance;
}

// The constant offset of one column's frequencies from another's, in every row that holds both, at least two;
// 0 where it is none.
long offset_between(const unsigned long *a, const unsigned long *b, int rows)
{
    long offset = 0;
    int shared = 0;
    for (int r = 0; r < rows; ++r) {
        if (a[r] == 0 || b[r] == 0)
            continue;
        const long d = static_cast<long>(b[r]) - static_cast<long>(a[r]);
        if (shared > 0 && !near(d, offset) && d != offset)
            return 0;
        offset = shared == 0 ? d : offset;
        ++shared;
    }
    return shared >= 2 ? offset : 0;
}

// The header's words tell apart two quantities that the values fit alike, as HRC's picture carriers and the
// standard plan's lower edges; and name what a column of no plan's frequencies holds.
void read_header(const Plan &plan, const Cells &cells, int column, Reading &r)
{
    const Quantity named = header_quantity(header_name(plan, cells, column));
    if (named == Quantity::none)
        return;
    if (r.also != Quantity::none && (named == r.also || named == r.quantity)) {
        r.quantity = named;
        r.also = Quantity::none;
    }
    if (r.quantity == Quantity::none) {
        r.quantity = named;
        r.own = true;
    }
}

// Of the plans whose picture carriers a column is, the one whose sound lies where the other column's does, as the
// UK's 6 MHz from CCIR's 5.5.
void choose_plan_by_sound(Reading &pictures, long offset)
{
    Fit &fit = pictures.fits[static_cast<int>(Quantity::picture)];
    const Channel &mine = channel(fit.first);
    if (near(offset, offset_of(mine, Quantity::sound)))
        return;
    for (int p = 0; p < channel_plan_count(); ++p) {
        if ((pictures.fitting >> static_cast<unsigned>(p) & 1U) == 0)
            continue;
        const int c = channel_of(mine.picture, p, Quantity::picture);
        if (c >= 0 && near(offset, offset_of(channel(c), Quantity::sound))) {
            fit = {p, fit.fits, c, channel_of(channel(fit.last).picture, p, Quantity::picture)};
            return;
        }
    }
}

// A column of edges that reads two ways, as a channel's lower edge and the upper edge of the one below it, or as
// a plan's edges and another's picture carriers, told by another column of the same rows.
void read_edges(Reading &a, Reading &b, long offset)
{
    // Beside picture carriers, a column that reads two ways and lies 1.25 MHz below them holds their lower edges,
    // as the standard plan's 54 MHz beside 55.25, which HRC's picture carriers fit too;
    if (a.also != Quantity::none && b.quantity == Quantity::picture && b.also == Quantity::none &&
        near(offset, static_cast<long>(picture_offset)) &&
        (a.also == Quantity::lower_edge || a.quantity == Quantity::lower_edge)) {
        a.quantity = Quantity::lower_edge;
        a.also = Quantity::none;
    }
    // and one that lies a channel's upper edge above them holds their upper edges, as IRC's 60 MHz beside its
    // 55.25, which HRC's picture carriers and IRC's lower edges fit.
    if (a.also != Quantity::none && b.quantity == Quantity::picture && b.also == Quantity::none &&
        fit_of(b).plan >= 0 && near(-offset, offset_of(channel(fit_of(b).first), Quantity::upper_edge))) {
        a.quantity = Quantity::upper_edge;
        a.also = Quantity::none;
    }
    // Two columns of edges, each read as a channel's lower edge or the upper edge of the one below it, that lie a
    // channel's width apart: the lower and the upper edges of the same channels.
    const auto may_be = [](const Reading &r, Quantity q) {
        const Fit &fit = r.fits[static_cast<int>(q)];
        return fit.plan >= 0 && fit.fits == r.count;
    };
    if ((a.also != Quantity::none || b.also != Quantity::none) && may_be(a, Quantity::lower_edge) &&
        may_be(b, Quantity::upper_edge)) {
        // may_be holds that every value fits, so the first is a channel.
        const Channel &c = channel(a.fits[static_cast<int>(Quantity::lower_edge)].first);
        if (near(offset, static_cast<long>(c.upper - c.lower))) {
            a.quantity = Quantity::lower_edge;
            b.quantity = Quantity::upper_edge;
            a.also = Quantity::none;
            b.also = Quantity::none;
        }
    }
}

// What one column of a table holds, as another column of its rows, a constant offset from it, shows: a column of
// picture carriers gives the other's quantity, its sound, centre or edge; their sound carriers tell a column's
// picture carriers from lower edges that the values fit alike; and where neither is any plan's, a system's sound
// offset between them shows channels of no plan, their picture carriers and their sound.
void relate(Reading &a, Reading &b, long offset)
{
    if (a.quantity == Quantity::picture && fit_of(a).plan >= 0)
        choose_plan_by_sound(a, offset);
    if (a.quantity == Quantity::picture && a.also == Quantity::none && fit_of(a).plan >= 0) {
        const Channel &c = channel(fit_of(a).first);
        for (const Quantity q : {Quantity::sound, Quantity::second_sound, Quantity::colour, Quantity::centre,
                                 Quantity::lower_edge, Quantity::upper_edge}) {
            if (near(offset, offset_of(c, q)) && b.quantity != Quantity::picture) {
                b.quantity = q;
                b.also = Quantity::none;
            }
        }
    }
    if (a.quantity == Quantity::picture && a.also != Quantity::none && fit_of(a).plan >= 0 &&
        near(offset, offset_of(channel(fit_of(a).first), Quantity::sound)))
        a.also = Quantity::none;
    read_edges(a, b, offset);
    if (a.quantity == Quantity::none && b.quantity == Quantity::none &&
        std::any_of(std::begin(sound_offsets), std::end(sound_offsets), [offset](long o) { return near(offset, o); })) {
        a.quantity = Quantity::picture;
        a.own = true;
        b.quantity = Quantity::sound;
        b.own = true;
    }
}

}  // namespace

void read_columns(const Plan &plan, const Cells &cells, const int *columns, int count, Reading *readings)
{
    // Each column's frequencies, row by row: 0 where a row holds none in it.
    static unsigned long values[ways_limit][plan_lines];
    static unsigned long listed[plan_lines];
    int rows = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (!cells.frequency[i])
            continue;
        const int n = cells.count[i];
        for (int k = 0; k < count; ++k) {
            const int at = cell_index(columns[k], n);
            const Cell *c = at >= 0 && at < n ? cells.cells + cells.first[i] + at : nullptr;
            values[k][rows] = c != nullptr && c->value == Value::frequency ? c->hz : 0;
        }
        ++rows;
    }
    for (int k = 0; k < count; ++k) {
        const int n = static_cast<int>(
            std::copy_if(values[k], values[k] + rows, listed, [](unsigned long hz) { return hz != 0; }) - listed);
        readings[k] = read_meaning(listed, n);
        read_header(plan, cells, columns[k], readings[k]);
    }
    // Each pair's offset once: the other way round it is the same, negated.
    long offsets[ways_limit][ways_limit] = {};
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            offsets[a][b] = offset_between(values[a], values[b], rows);
            offsets[b][a] = -offsets[a][b];
        }
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            if (offsets[a][b] != 0)
                relate(readings[a], readings[b], offsets[a][b]);
}

int find_sound_carriers(const Verdict &verdict, const Reading &reading, Misprint *sounds)
{
    // Of the plan that the most frequencies are the picture carriers of: a sound carrier of another plan's system
    // may lie where a channel of this one does, as 61.25 MHz, six above 55.25, is in the Americas.
    const int p = reading.fits[static_cast<int>(Quantity::picture)].plan;
    int found = 0;
    for (int c = 0; c < verdict.channels && found < misprints_limit && p >= 0; ++c) {
        const int of = channel_of(verdict.hz[c], p, Quantity::sound);
        if (of < 0 || channel_of(verdict.hz[c], p, Quantity::picture) >= 0)
            continue;
        const unsigned long *end = verdict.hz + verdict.channels;
        const unsigned long *picture = std::find_if(
            verdict.hz, end, [&](unsigned long hz) { return distance(hz, channel(of).picture) <= tolerance; });
        if (picture != end)
            sounds[found++] = {c, of, static_cast<int>(picture - verdict.hz)};
    }
    return found;
}

int find_misprints(const Verdict &verdict, const Reading &reading, Misprint *misprints)
{
    const Fit &fit = reading.fits[static_cast<int>(Quantity::picture)];
    if (reading.quantity != Quantity::picture || fit.plan < 0 || fit.fits == reading.count || fit.fits < 2)
        return 0;
    int found = 0;
    Match matches[matches_limit];
    for (int c = 0; c < verdict.channels && found < misprints_limit; ++c) {
        const unsigned long hz = verdict.hz[c];
        const int n = matches_of(hz, matches);
        if (std::any_of(matches, matches + n, [](const Match &m) { return m.quantity == Quantity::picture; }))
            continue;
        const unsigned long decimals = hz % hz_per_mhz;
        bool alike = false;
        for (int other = 0; other < verdict.channels && !alike; ++other)
            alike = other != c && verdict.hz[other] % hz_per_mhz == decimals;
        if (alike)
            continue;  // a channel of the operator's own, written as the rest are
        int meant = -1;
        for (int k = 0; k < channel_count(); ++k) {
            const Channel &ch = channel(k);
            if (ch.plan == fit.plan && distance(ch.picture, hz) <= hz_per_mhz &&
                (meant < 0 || distance(ch.picture, hz) < distance(channel(meant).picture, hz)))
                meant = k;
        }
        if (meant >= 0)
            misprints[found++] = {c, meant, -1};
    }
    return reading.count - found >= 2 ? found : 0;
}

namespace {

// The text of a row that may name a channel: the cell of the column, or the whole line where none is taken.
Text name_text(const Plan &plan, const Cells &cells, int column, int line)
{
    const int n = cells.count[line];
    if (column == 0 || cells.shape.cells_a_row > 0)
        return column == 0 ? trim(plan.texts[line]) : Text{nullptr, nullptr, true};
    const int at = cell_index(column, n);
    return at >= 0 && at < n ? cell_text(plan, line, cells.cells[cells.first[line] + at])
                             : Text{nullptr, nullptr, true};
}

}  // namespace

bool may_name(const Plan &plan, const Cells &cells, int column, int line)
{
    if (cells.row[line])
        return true;
    if (column != 0 || plan.kinds[line] != LineKind::text)
        return false;
    // Such names are a letter alone, or after a word for channel, as in Canale A; a plan is searched only for those.
    const Text t = trim(plan.texts[line]);
    if (empty(t))
        return false;
    const char *last = t.end - 1;
    if (!is_ascii_letter(*last) || (last > t.begin && blank_at(last - 1, t.end, t.utf8) == 0))
        return false;
    for (int p = 0; p < channel_plan_count(); ++p)
        if (channel_named(p, t) >= 0)
            return true;
    return false;
}

bool read_names(const Plan &plan, const Cells &cells, int column, Names &names)
{
    names.rows = 0;
    names.plan_count = 0;
    static int named[plans_limit];
    static unsigned long pictures[plans_limit][plan_lines];
    const int plans = channel_plan_count();
    std::fill(named, named + plans, 0);
    bool each_named = true;  // by some plan
    for (int i = 0; i < plan.count; ++i) {
        if (!may_name(plan, cells, column, i))
            continue;
        if (cells.frequency[i])
            return false;
        const Text t = name_text(plan, cells, column, i);
        if (t.begin == nullptr)
            return false;
        bool by_one = false;
        for (int p = 0; p < plans; ++p) {
            const int c = channel_named(p, t);
            by_one = by_one || c >= 0;
            if (c >= 0 && named[p] == names.rows)
                pictures[p][named[p]++] = channel(c).picture;
        }
        each_named = each_named && by_one;
        ++names.rows;
    }
    for (int p = 0; p < plans && names.rows > 0; ++p) {
        if (named[p] != names.rows)
            continue;
        const bool known = std::any_of(names.plans, names.plans + names.plan_count, [&](int other) {
            return std::equal(pictures[p], pictures[p] + names.rows, pictures[other]);
        });
        if (!known && names.plan_count < ways_limit)
            names.plans[names.plan_count++] = p;
    }
    // Names of several plans, as a line-up of E5 and СК 3: each of the first plan that names it.
    if (names.plan_count == 0 && each_named && names.rows > 0)
        names.plans[names.plan_count++] = -1;
    return names.plan_count > 0;
}

int named_pictures(const Plan &plan, const Cells &cells, int column, unsigned long *hz, int *lines, int channel_plan)
{
    int count = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (!may_name(plan, cells, column, i))
            continue;
        int c = -1;
        for (int p = channel_plan < 0 ? 0 : channel_plan; c < 0 && p < channel_plan_count(); ++p) {
            c = channel_named(p, name_text(plan, cells, column, i));
            if (channel_plan >= 0)
                break;
        }
        if (c < 0)
            return 0;
        hz[count] = channel(c).picture;
        lines[count++] = i;
    }
    return count;
}
