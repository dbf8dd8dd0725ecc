// The third stage of a conversion: the cells of each line, split as the plan's shape says, and what each cell
// holds: a frequency in MHz, read exactly in decimal with its unit, or why it is none. A cell in double quotes
// is one cell, its separators inside it; a range, such as 44 to 51 or 470-478, is one cell, never a frequency.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "plan.h"

namespace {

constexpr unsigned decimal_base = 10;
constexpr int decimals = 6;       // a frequency in MHz has six decimals at most: the hertz
constexpr int kept_decimals = 9;  // the decimals kept of a number, enough for the hertz of a number in GHz
constexpr unsigned long long most_whole = 1000000000000;  // far above any band; a number stops growing here
constexpr unsigned long long hz_per_khz = 1000;
constexpr unsigned long long hz_per_ghz = 1000000000;
constexpr unsigned char ascii_end = 0x80;

// The blanks that web pages and PDFs put among numbers, besides a space, a tab and a CR: the no-break space,
// the narrow no-break space and the marks of writing direction, left to right and right to left.
constexpr unsigned long no_break_space = 0xA0;
constexpr unsigned long narrow_no_break_space = 0x202F;
constexpr unsigned long left_to_right = 0x200E;
constexpr unsigned long right_to_left = 0x200F;
// Typography groups the digits of a number with these, as in 471 250.
constexpr unsigned long thin_space = 0x2009;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_group_blank(unsigned long code)
{
    return code == no_break_space || code == narrow_no_break_space || code == thin_space;
}

bool is_direction_mark(unsigned long code)
{
    return code == left_to_right || code == right_to_left;
}

// The units that tunelist reads after a number: each in lower case, in UTF-8, a space standing for blanks;
// and the hertz that one of it is.
struct Unit {
    const char *name;
    unsigned long long hz;
};
constexpr Unit units[] = {
    {"mhz", hz_per_mhz},
    {"khz", hz_per_khz},
    {"hz", 1},
    {"ghz", hz_per_ghz},
    {"\xD0\xBC\xD0\xB3\xD1\x86", hz_per_mhz},  // Russian: мгц
    {"\xD0\xBA\xD0\xB3\xD1\x86", hz_per_khz},  // кгц
    {"\xD0\xB3\xD1\x86", 1},                   // гц
    {"\xD0\xB3\xD0\xB3\xD1\x86", hz_per_ghz},  // ггц
    // Hebrew: מגה-הרץ, with a hyphen, a maqaf or a blank, and מה"צ, with a double quote or a gershayim.
    {"\xD7\x9E\xD7\x92\xD7\x94-\xD7\x94\xD7\xA8\xD7\xA5", hz_per_mhz},
    {"\xD7\x9E\xD7\x92\xD7\x94\xD6\xBE\xD7\x94\xD7\xA8\xD7\xA5", hz_per_mhz},
    {"\xD7\x9E\xD7\x92\xD7\x94 \xD7\x94\xD7\xA8\xD7\xA5", hz_per_mhz},
    {"\xD7\x9E\xD7\x94\"\xD7\xA6", hz_per_mhz},
    {"\xD7\x9E\xD7\x94\xD7\xB4\xD7\xA6", hz_per_mhz},
};

// The words and marks between the two ends of a range, in lower case, in UTF-8: English, Spanish, French,
// German, Russian and Hebrew, then a hyphen, an en dash, an em dash and a tilde.
constexpr const char *range_words[] = {"to", "a", "\xC3\xA0", "bis", "\xD0\xB4\xD0\xBE", "\xD7\xA2\xD7\x93"};
constexpr unsigned long range_marks[] = {'-', 0x2013, 0x2014, '~'};

// A letter in lower case, in the alphabets of the units and the range words.
unsigned long lower(unsigned long code)
{
    constexpr unsigned long cyrillic_capitals = 0x0410;
    constexpr unsigned long cyrillic_last_capital = 0x042F;
    constexpr unsigned long case_distance = 0x20;
    constexpr unsigned long a_grave = 0xC0;
    if ((code >= 'A' && code <= 'Z') || (code >= cyrillic_capitals && code <= cyrillic_last_capital) || code == a_grave)
        return code + case_distance;
    return code;
}

// Where a name ends in the text at p, or nullptr where the text does not start with it.
const char *match(const char *p, const char *end, bool utf8, const char *name)
{
    const char *const name_end = name + std::strlen(name);
    for (const char *n = name; n < name_end;) {
        if (*n == ' ') {
            if (blank_at(p, end, utf8) == 0)
                return nullptr;
            p = skip_blanks(p, end, utf8);
            ++n;
            continue;
        }
        if (p >= end)
            return nullptr;
        const Char wanted = char_at(n, name_end, true);
        const Char got = char_at(p, end, utf8);
        if (lower(got.code) != wanted.code)
            return nullptr;
        n += wanted.size;
        p += got.size;
    }
    return p;
}

// Whether a word may start at p: a letter, of plain ASCII or beyond it. Most cells have none after their number.
bool may_be_word(const char *p, const char *end)
{
    const auto c = static_cast<unsigned char>(*p);
    return p < end && ((c | ' ') >= 'a' && (c | ' ') <= 'z' ? true : c >= ascii_end);
}

// The unit that the text at p starts with, ending at the text's end or at a blank; nullptr for none.
const Unit *unit_at(const char *p, const char *end, bool utf8, const char *&after)
{
    if (!may_be_word(p, end))
        return nullptr;
    for (const Unit &unit : units) {
        after = match(p, end, utf8, unit.name);
        if (after != nullptr && (after == end || blank_at(after, end, utf8) > 0))
            return &unit;
    }
    return nullptr;
}

// Where a number written as digits, with a point or a comma and decimals, ends; p where there is none.
const char *number_end(const char *p, const char *end)
{
    const char *q = p;
    while (q < end && is_digit(*q))
        ++q;
    if (q > p && end - q >= 2 && (*q == '.' || *q == ',') && is_digit(q[1]))
        for (q += 2; q < end && is_digit(*q);)
            ++q;
    return q;
}

// Where a number and the unit after it, if any, end; p where no number starts there.
const char *number_and_unit(const char *p, const char *end, bool utf8)
{
    const char *q = number_end(p, end);
    if (q == p)
        return p;
    const char *after = nullptr;
    const char *unit = skip_blanks(q, end, utf8);
    return unit_at(unit, end, utf8, after) != nullptr ? after : q;
}

// Where a range that starts at p ends: a number, a range word or mark, and a number, each with its unit or
// none; nullptr where no range starts there.
const char *range_end(const char *p, const char *end, bool utf8)
{
    const char *q = number_and_unit(p, end, utf8);
    if (q == p)
        return nullptr;
    q = skip_blanks(q, end, utf8);
    if (q == end)
        return nullptr;
    const char *between = nullptr;
    const Char c = char_at(q, end, utf8);
    if (std::find(std::begin(range_marks), std::end(range_marks), c.code) != std::end(range_marks)) {
        between = q + c.size;
    } else if (may_be_word(q, end)) {
        for (const char *word : range_words) {
            const char *after = match(q, end, utf8, word);
            if (after != nullptr && blank_at(after, end, utf8) > 0)
                between = after;
        }
    }
    if (between == nullptr)
        return nullptr;
    const char *second = skip_blanks(between, end, utf8);
    const char *stop = number_and_unit(second, end, utf8);
    return stop > second ? stop : nullptr;
}

// The first character of a text that is neither plain ASCII, nor a blank, nor a letter of an alphabet: the one
// that a refusal names in words.
const char *first_odd(Text t)
{
    for (const char *p = t.begin; p < t.end;) {
        if (const int n = blank_at(p, t.end, t.utf8)) {
            p += n;
            continue;
        }
        const Char c = char_at(p, t.end, t.utf8);
        if ((c.code < ' ' || c.code > '~') && !is_letter(c.code))
            return p;
        p += c.size;
    }
    return nullptr;
}

bool in_band(unsigned long long hz)
{
    return hz >= band_lowest && hz <= band_highest;
}

// A number read as its digits: the whole part, the decimals and the mark between them.
struct Number {
    unsigned long long whole;
    unsigned long long fraction;  // its first kept_decimals decimals
    int places;                   // the decimals written
    bool huge;                    // the whole part goes beyond most_whole
    char point;                   // '.', ',' or 0 for none
};

// Hertz from a number in a unit, exactly; false where that is no whole number of hertz, or too many.
bool to_hz(const Number &n, unsigned long long unit_hz, unsigned long long &hz)
{
    unsigned long long scale = 1;
    for (int i = 0; i < n.places; ++i)
        scale *= decimal_base;
    if (n.huge || n.places > kept_decimals || n.whole > std::numeric_limits<unsigned long long>::max() / unit_hz - 1 ||
        n.fraction * unit_hz % scale != 0)
        return false;
    hz = n.whole * unit_hz + n.fraction * unit_hz / scale;
    return true;
}

Number read_number(const char *&p, const char *end)
{
    Number n{0, 0, 0, false, 0};
    const char *start = p;
    for (; p < end && is_digit(*p); ++p) {
        n.huge = n.huge || n.whole > most_whole;
        if (!n.huge)
            n.whole = n.whole * decimal_base + static_cast<unsigned>(*p - '0');
    }
    if (p > start && end - p >= 2 && (*p == '.' || *p == ',') && is_digit(p[1])) {
        n.point = *p++;
        for (; p < end && is_digit(*p); ++p, ++n.places)
            if (n.places < kept_decimals)
                n.fraction = n.fraction * decimal_base + static_cast<unsigned>(*p - '0');
    }
    return n;
}

// What a number with digit groups is, in the band: read in its unit, or where it has none, as MHz, kHz or Hz,
// which unit_hz then gives. 0 where none of these lies in the band.
unsigned long grouped_hz(unsigned long long digits, unsigned long long &unit_hz)
{
    constexpr unsigned long long readings[] = {hz_per_mhz, hz_per_khz, 1};
    for (const unsigned long long per : readings) {
        unsigned long long hz = 0;
        if ((unit_hz == 0 || unit_hz == per) && to_hz(Number{digits, 0, 0, false, 0}, per, hz) && in_band(hz)) {
            unit_hz = per;
            return static_cast<unsigned long>(hz);
        }
    }
    return 0;
}

// The unit after a number that ends at p, or 0 where there is none.
unsigned long long unit_after(const char *p, const char *end, bool utf8)
{
    const char *after = nullptr;
    const Unit *unit = unit_at(skip_blanks(p, end, utf8), end, utf8, after);
    return unit != nullptr ? unit->hz : 0;
}

// Reads a number of groups of three digits split by one mark, such as 474.000.000, from p: its digits, and
// where it ends; false where the text there is no such number with two marks at least.
bool groups_at(const char *p, const char *end, char mark, unsigned long long &digits, const char *&after)
{
    constexpr int group = 3;
    const char *q = p;
    for (; q < end && is_digit(*q) && q - p < group + 1; ++q)
        digits = digits * decimal_base + static_cast<unsigned>(*q - '0');
    if (q == p || q - p > group)
        return false;
    int marks = 0;
    while (end - q > group && *q == mark && std::all_of(q + 1, q + 1 + group, is_digit) &&
           (end - q == group + 1 || !is_digit(q[group + 1]))) {
        for (const char *d = q + 1; d < q + 1 + group; ++d)
            digits = digits < most_whole ? digits * decimal_base + static_cast<unsigned>(*d - '0') : digits;
        q += group + 1;
        ++marks;
    }
    after = q;
    return marks >= 2 && (q == end || (*q != '.' && *q != ','));
}

// A number in digit groups at the start of a cell: 471 250 with a no-break, narrow or thin space, or
// 474.000.000; or 474,000,000 where it reads as a frequency so (a CSV's 21,474,482 looks the same). Where it
// ends, or nullptr; its hertz where they lie in the band, or 0, read in unit_hz.
const char *digit_groups(Text t, unsigned long &hz, unsigned long long &unit_hz)
{
    for (const char mark : {'.', ','}) {
        unsigned long long digits = 0;
        const char *after = nullptr;
        if (!groups_at(t.begin, t.end, mark, digits, after))
            continue;
        unit_hz = unit_after(after, t.end, t.utf8);
        hz = grouped_hz(digits, unit_hz);
        if (mark == '.' || hz != 0)
            return after;
    }
    unsigned long long digits = 0;
    const char *end = t.begin;
    bool grouped = false;
    for (const char *p = t.begin; p < t.end;) {
        const Char c = char_at(p, t.end, t.utf8);
        if (c.code >= '0' && c.code <= '9') {
            digits = digits < most_whole ? digits * decimal_base + (c.code - '0') : digits;
            end = p + 1;
        } else if (is_group_blank(c.code) && p > t.begin && p + c.size < t.end && is_digit(p[c.size])) {
            grouped = true;
        } else {
            break;
        }
        p += c.size;
    }
    if (!grouped)
        return nullptr;
    const bool decimals_follow = t.end - end >= 2 && (*end == '.' || *end == ',') && is_digit(end[1]);
    unit_hz = unit_after(end, t.end, t.utf8);
    hz = decimals_follow ? 0 : grouped_hz(digits, unit_hz);
    return end;
}

// What follows the number that ends at p in a cell: nothing, an exponent, a unit, a word or something else.
// Value::frequency where the number may be one, with unit_hz the hertz of its unit.
Value read_rest(const char *p, Text t, const char *base, Cell &c, unsigned long long &unit_hz)
{
    if (p < t.end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < t.end && (*q == '+' || *q == '-'))
            ++q;
        if (q < t.end && is_digit(*q))
            return Value::exponent;
    }
    const char *rest = skip_blanks(p, t.end, t.utf8);
    if (rest == t.end)
        return Value::frequency;
    const char *after = nullptr;
    const Unit *unit = unit_at(rest, t.end, t.utf8, after);
    c.word = static_cast<unsigned char>(rest - base);
    if (unit != nullptr && after == t.end) {
        unit_hz = unit->hz;
        return Value::frequency;
    }
    const Text word = trim({rest, t.end, t.utf8});
    bool blank = false;
    for (const char *q = word.begin; q < word.end && !blank; q += char_at(q, word.end, t.utf8).size)
        blank = blank_at(q, word.end, t.utf8) > 0;
    if (is_letter(char_at(rest, t.end, t.utf8).code) && !blank)
        return Value::word;
    return Value::not_a_number;
}

// Reads a cell that is a number alone, in MHz with six decimals at most, as most cells are, in one pass: its
// hertz; false for any other cell, which read_cell reads in full.
bool mhz_alone(Text t, bool decimal_comma, unsigned long long &hz)
{
    constexpr int most_digits = 12;  // more than any number of the band has: beyond them it is read in full
    static constexpr unsigned long long scale[] = {1000000, 100000, 10000, 1000, 100, 10, 1};  // for 0 to 6 decimals
    const char *p = t.begin;
    const char *const digits_end = t.end - t.begin > most_digits ? t.begin + most_digits : t.end;
    unsigned long long whole = 0;
    // A character's value as a digit: 10 or more where it is none.
    const auto value = [](char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; };
    for (; p < digits_end && value(*p) < decimal_base; ++p)
        whole = whole * decimal_base + value(*p);
    if (p == t.begin || p - t.begin == most_digits)
        return false;
    unsigned long long fraction = 0;
    int places = 0;
    if (p < t.end && (*p == '.' || (*p == ',' && decimal_comma))) {
        for (++p; p < t.end && value(*p) < decimal_base && places < decimals; ++p, ++places)
            fraction = fraction * decimal_base + value(*p);
        if (places == 0)
            return false;
    }
    if (p != t.end)
        return false;
    hz = whole * hz_per_mhz + fraction * scale[places];
    return true;
}

// Where a number of hertz in MHz lies: in the band, in hz, or below or above it, with what it would be read as
// kHz or Hz.
Value in_the_band(bool exact, unsigned long long hz, unsigned long &in_band_hz)
{
    if (exact && hz == 0)
        return Value::zero;
    if (exact && hz < band_lowest)
        return Value::below_band;
    if (exact && hz <= band_highest) {
        in_band_hz = static_cast<unsigned long>(hz);
        return Value::frequency;
    }
    constexpr std::pair<unsigned long long, Value> readings[] = {{hz_per_khz, Value::in_khz},
                                                                 {hz_per_mhz, Value::in_hz}};
    for (const auto &[per, value] : readings) {
        if (exact && hz % per == 0 && in_band(hz / per)) {
            in_band_hz = static_cast<unsigned long>(hz / per);
            return value;
        }
    }
    return Value::above_band;
}

// Whether a line starts as a comment does: with # (but for #4, a channel's mark), //, or ; where its rows do not
// split at semicolons (where they do, it starts an empty first cell).
bool is_comment(Text t, Split split)
{
    const auto size = t.end - t.begin;
    return (size >= 1 && *t.begin == '#' && (size == 1 || !is_digit(t.begin[1]))) ||
           (size >= 2 && std::strncmp(t.begin, "//", 2) == 0) ||
           (size >= 1 && *t.begin == ';' && split != Split::semicolons);
}

// The cells of a row split at a separator, a cell in double quotes being one cell.
template <typename Add> void split_at(const Text &t, char separator, const Add &add)
{
    const char *p = t.begin;
    while (true) {
        const char *start = p < t.end && *p == '"' ? p : skip_blanks(p, t.end, t.utf8);
        const char *next = nullptr;
        if (start < t.end && *start == '"') {
            const char *close = start + 1;
            while (close < t.end && (*close != '"' || (close + 1 < t.end && close[1] == '"')))
                close += *close == '"' ? 2 : 1;
            next = static_cast<const char *>(std::memchr(close, separator, static_cast<std::size_t>(t.end - close)));
            add(Text{start + 1, std::min(close, t.end), t.utf8}, true);
        } else {
            next = static_cast<const char *>(std::memchr(p, separator, static_cast<std::size_t>(t.end - p)));
            add(Text{p, next != nullptr ? next : t.end, t.utf8}, false);
        }
        if (next == nullptr)
            return;
        p = next + 1;
    }
}

// Where a word that starts at p ends: at a blank, but for digit groups and a mark of writing direction between
// digits, which keep the digits together; and after a unit that follows a number, as in 474 MHz, or in "474 MHz,"
// in a line of them.
const char *word_end(const char *p, const Text &t)
{
    const char *stop = p;
    while (stop < t.end) {
        const int blank = blank_at(stop, t.end, t.utf8);
        if (blank == 0) {
            stop += char_at(stop, t.end, t.utf8).size;
            continue;
        }
        const unsigned long code = char_at(stop, t.end, t.utf8).code;
        const bool joined = (is_group_blank(code) || is_direction_mark(code)) && stop > p && is_digit(stop[-1]) &&
                            stop + blank < t.end && is_digit(stop[blank]);
        if (!joined)
            break;
        stop += blank;
    }
    if (!is_digit(stop[-1]) || stop == t.end)
        return stop;
    const char *unit = skip_blanks(stop, t.end, t.utf8);
    const char *comma = static_cast<const char *>(std::memchr(unit, ',', static_cast<std::size_t>(t.end - unit)));
    const char *after = nullptr;
    if (unit_at(unit, t.end, t.utf8, after) != nullptr)
        return after;
    if (comma != nullptr && unit_at(unit, comma, t.utf8, after) != nullptr && after == comma)
        return comma + 1;
    return stop;
}

// The cells of a row split at its blanks: a number keeps its unit, a range its ends, a number its digit groups,
// and a comma after a cell, as in "3, 127,25", is punctuation.
template <typename Add> void split_at_blanks(const Text &t, const Add &add)
{
    for (const char *p = skip_blanks(t.begin, t.end, t.utf8); p < t.end; p = skip_blanks(p, t.end, t.utf8)) {
        const char *range = is_digit(*p) ? range_end(p, t.end, t.utf8) : nullptr;
        const char *stop = range != nullptr ? range : word_end(p, t);
        // A channel's mark, No. 6, is one cell with its number.
        const char *number = skip_blanks(stop, t.end, t.utf8);
        if (stop - p == 3 && (p[0] | ' ') == 'n' && (p[1] | ' ') == 'o' && p[2] == '.' && number < t.end &&
            is_digit(*number))
            for (stop = number; stop < t.end && is_digit(*stop);)
                ++stop;
        const char *cell_end = stop - p > 1 && stop[-1] == ',' ? stop - 1 : stop;
        add(Text{p, cell_end, t.utf8}, false);
        p = stop;
    }
}

// A cell of a file that a channel scan wrote: its frequency, in hertz, or in kHz or MHz where it lies in the band
// so.
Cell scan_cell(const Text &t, const char *line)
{
    Cell c = read_cell(t, line, false);
    if (c.value == Value::in_hz || c.value == Value::in_khz)
        c.value = Value::frequency;
    return c;
}

// The number of a scan file's FREQUENCY = line, or of a channels.conf line's second field.
Text scan_number(Text t, Source source)
{
    const char p_mark = source == Source::scan_file ? '=' : ':';
    const char *p = static_cast<const char *>(std::memchr(t.begin, p_mark, static_cast<std::size_t>(t.end - t.begin)));
    if (p == nullptr)
        return {t.end, t.end, t.utf8};
    const char *start = skip_blanks(p + 1, t.end, t.utf8);
    const char *end = start;
    while (end < t.end && (source == Source::scan_file ? blank_at(end, t.end, t.utf8) == 0 : *end != ':'))
        ++end;
    return {start, end, t.utf8};
}

}  // namespace

const char *mark_between_digits(Text t)
{
    for (const char *p = t.begin; p < t.end;) {
        const Char c = char_at(p, t.end, t.utf8);
        if (is_direction_mark(c.code) && p > t.begin && is_digit(p[-1]) && p + c.size < t.end && is_digit(p[c.size]))
            return p;
        p += c.size;
    }
    return nullptr;
}

template <typename Add> void split_cells(const Text &t, Split split, const Add &add)
{
    switch (split) {
    case Split::tabs: {
        // A unit alone between tabs, as in 498<tab>MHz, belongs to the number before it.
        Text held{nullptr, nullptr, t.utf8};
        bool held_quoted = false;
        split_at(t, '\t', [&](const Text &cell, bool quoted) {
            if (held.begin != nullptr && cell.begin < cell.end && !is_digit(*cell.begin) &&
                may_be_word(skip_blanks(cell.begin, cell.end, cell.utf8), cell.end)) {
                const Text unit = trim(cell);
                const Text number = trim(held);
                const char *after = nullptr;
                if (!empty(number) && is_digit(number.end[-1]) &&
                    unit_at(unit.begin, unit.end, unit.utf8, after) != nullptr && after == unit.end) {
                    held.end = cell.end;
                    return;
                }
            }
            if (held.begin != nullptr)
                add(held, held_quoted);
            held = cell;
            held_quoted = quoted;
        });
        if (held.begin != nullptr)
            add(held, held_quoted);
        break;
    }
    case Split::bars: {
        Text inside = trim(t);
        inside.begin += *inside.begin == '|' ? 1 : 0;
        inside.end -= inside.end > inside.begin && inside.end[-1] == '|' ? 1 : 0;
        split_at(inside, '|', add);
        break;
    }
    case Split::semicolons:
        split_at(t, ';', add);
        break;
    case Split::commas:
        split_at(t, ',', add);
        break;
    case Split::blanks:
        split_at_blanks(t, add);
        break;
    }
}

int split_line(const Text &t, Split split, Text *cells, int limit)
{
    int count = 0;
    split_cells(t, split, [&](const Text &cell, bool) {
        if (count < limit)
            cells[count] = trim(cell);
        ++count;
    });
    return std::min(count, limit);
}

int blank_at(const char *p, const char *end, bool utf8)
{
    if (p >= end)
        return 0;
    if (*p == ' ' || *p == '\t' || *p == '\r')
        return 1;
    if (static_cast<unsigned char>(*p) < ascii_end)
        return 0;
    const Char c = char_at(p, end, utf8);
    const bool blank = c.code == no_break_space || c.code == narrow_no_break_space || c.code == left_to_right ||
                       c.code == right_to_left;
    return blank ? c.size : 0;
}

const char *skip_any_blanks(const char *p, const char *end, bool utf8)
{
    for (int n = blank_at(p, end, utf8); n > 0; n = blank_at(p, end, utf8))
        p += n;
    return p;
}

Text trim_any_blanks(Text t)
{
    t.begin = skip_blanks(t.begin, t.end, t.utf8);
    while (t.end > t.begin && (t.end[-1] == ' ' || t.end[-1] == '\t' || t.end[-1] == '\r'))
        --t.end;
    if (t.end == t.begin || static_cast<unsigned char>(t.end[-1]) < ascii_end)
        return t;                // ends in plain ASCII that is no blank
    const char *last = t.begin;  // the end of the last character that is not blank
    for (const char *p = t.begin; p < t.end;) {
        if (const int n = blank_at(p, t.end, t.utf8)) {
            p += n;
            continue;
        }
        p += char_at(p, t.end, t.utf8).size;
        last = p;
    }
    t.end = last;
    return t;
}

bool has_digit(Text t)
{
    constexpr unsigned long full_width_zero = 0xFF10;
    constexpr unsigned long full_width_nine = 0xFF19;
    for (const char *p = t.begin; p < t.end;) {
        if (is_digit(*p))
            return true;
        const Char c = char_at(p, t.end, t.utf8);
        if (c.code >= full_width_zero && c.code <= full_width_nine)
            return true;
        p += c.size;
    }
    return false;
}

Cell read_cell(Text t, const char *line, bool decimal_comma)
{
    const char *const base = line;
    const auto plain = [](char c) { return c > ' ' && static_cast<unsigned char>(c) < ascii_end; };
    if (empty(t) || !plain(*t.begin) || !plain(t.end[-1]))
        t = trim(t);
    const auto at = [base](const char *p) { return static_cast<unsigned char>(p - base); };
    const unsigned char end = at(t.end);
    Cell c{Value::frequency, 0, 0, at(t.begin), end, end, end, end};
    if (empty(t)) {
        c.value = Value::empty;
        return c;
    }
    // A number alone, as most cells are, is read at once.
    unsigned long long alone_hz = 0;
    if (mhz_alone(t, decimal_comma, alone_hz)) {
        c.value = in_the_band(true, alone_hz, c.hz);
        return c;
    }
    const char *alone = t.begin;
    const Number n = read_number(alone, t.end);
    if (!has_digit(t)) {
        c.value = Value::words;
        return c;
    }
    if (is_digit(*t.begin) && range_end(t.begin, t.end, t.utf8) == t.end) {
        c.value = Value::range;
        return c;
    }
    unsigned long long unit_hz = 0;
    if (const char *groups = is_digit(*t.begin) ? digit_groups(t, c.hz, unit_hz) : nullptr) {
        c.value = Value::digit_groups;
        c.per = static_cast<unsigned long>(unit_hz);
        c.number = at(groups);
        return c;
    }
    if (const char *mark = mark_between_digits(t)) {
        c.value = Value::not_a_number;
        c.odd = at(mark);
        return c;
    }
    const char *p = alone;
    c.number = at(p);
    unit_hz = hz_per_mhz;
    c.value = p == t.begin ? Value::not_a_number : read_rest(p, t, base, c, unit_hz);
    if (c.value == Value::not_a_number) {
        const char *odd = first_odd(t);
        c.odd = odd != nullptr ? at(odd) : c.end;
    }
    unsigned long long word_hz = 0;
    if (c.value == Value::word && to_hz(n, hz_per_mhz, word_hz) && in_band(word_hz))
        c.hz = static_cast<unsigned long>(word_hz);  // a frequency with a word after it
    if (c.value != Value::frequency)
        return c;
    if (n.point == ',' && !decimal_comma) {
        c.value = Value::comma;
        return c;
    }
    unsigned long long hz = 0;
    const bool exact = to_hz(n, unit_hz, hz);
    if (unit_hz != hz_per_mhz) {
        c.value = Value::unit;
        c.hz = exact && in_band(hz) ? static_cast<unsigned long>(hz) : 0;
    } else if (n.places > decimals) {
        c.value = Value::too_many_decimals;
    } else {
        c.value = in_the_band(exact, hz, c.hz);
    }
    return c;
}

namespace {

// The rows of frequencies: where the plan's table starts and ends, and how many cells most of them have.
void count_rows(const Plan &plan, Cells &cells)
{
    cells.first_row = plan.count;
    cells.last_row = -1;
    int lengths[column_limit + 1] = {};
    for (int i = 0; i < plan.count; ++i) {
        if (!cells.frequency[i])
            continue;
        cells.first_row = std::min(cells.first_row, i);
        cells.last_row = i;
        ++lengths[cells.count[i]];
    }
    cells.usual = static_cast<int>(std::max_element(std::begin(lengths), std::end(lengths)) - std::begin(lengths));
    const auto widest = std::find_if(std::rbegin(lengths), std::rend(lengths), [](int rows) { return rows > 0; });
    cells.widest = widest == std::rend(lengths) ? 0 : static_cast<int>(std::rend(lengths) - widest) - 1;
    cells.table = cells.widest > 1;
    cells.lengths_differ = std::count(std::begin(lengths), std::end(lengths), 0) < column_limit;
}

}  // namespace

void read_cells(const Plan &plan, const Shape &shape, Cells &cells)
{
    cells.shape = shape;
    cells.full = false;
    int used = 0;
    for (int i = 0; i < plan.count; ++i) {
        const Text t = plan.texts[i];
        cells.first[i] = used;
        cells.count[i] = 0;
        cells.frequency[i] = false;
        cells.digit[i] = plan.kinds[i] == Kind::text && has_digit(t);
        cells.comment[i] = plan.kinds[i] == Kind::text &&
                           is_comment({skip_blanks(t.begin, t.end, t.utf8), t.end, t.utf8}, shape.split);
        // Of a file that a channel scan wrote, only the lines that give a frequency count: it says much else.
        if (shape.source != Source::plan && plan.kinds[i] == Kind::text)
            cells.comment[i] = !gives_frequency(t, shape.source);
        cells.row[i] = cells.digit[i] && !cells.comment[i];
        if (!cells.row[i])
            continue;
        // In a CSV, a cell in double quotes holds what a comma would split elsewhere: a decimal comma.
        const auto add = [&](const Text &cell, bool quoted) {
            if (cells.count[i] == column_limit || used == cell_limit) {
                cells.full = cells.full || used == cell_limit;
                return;
            }
            const Cell c = shape.source == Source::plan ? read_cell(cell, t.begin, shape.decimal_comma || quoted)
                                                        : scan_cell(cell, t.begin);
            cells.frequency[i] = cells.frequency[i] || c.value == Value::frequency;
            cells.cells[used++] = c;
            ++cells.count[i];
        };
        if (shape.source != Source::plan) {
            add(scan_number(t, shape.source), false);
            continue;
        }
        split_cells(t, shape.split, add);
    }
    count_rows(plan, cells);
}