// Reading a line of a channel plan: its blanks, the fields that a table's row splits into, and the number that
// a field holds, with its unit, read exactly in decimal.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "fields.h"

namespace {

constexpr unsigned decimal_base = 10;
constexpr int decimals = 6;       // a frequency in MHz has six decimals at most: the hertz
constexpr int kept_decimals = 9;  // the decimals kept of a number, enough for the hertz of a number in GHz
constexpr unsigned long long most_whole = 1000000000000;  // far above any band; a number stops growing here
constexpr unsigned long long hz_per_khz = 1000;

// The blanks that web pages and PDFs put among numbers, besides a space, a tab and a CR: the no-break space,
// the narrow no-break space and the marks of writing direction, left to right and right to left.
constexpr unsigned long no_break_space = 0xA0;
constexpr unsigned long narrow_no_break_space = 0x202F;
constexpr unsigned long left_to_right = 0x200E;
constexpr unsigned long right_to_left = 0x200F;
// Typography groups the digits of a number with these, as in 471 250.
constexpr unsigned long thin_space = 0x2009;
constexpr unsigned char ascii_end = 0x80;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the blank that starts at p, or 0.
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

bool has_blank(Text t, bool utf8)
{
    for (const char *p = t.begin; p < t.end; p += char_at(p, t.end, utf8).size)
        if (blank_at(p, t.end, utf8) > 0)
            return true;
    return false;
}

bool is_group_blank(unsigned long code)
{
    return code == no_break_space || code == narrow_no_break_space || code == thin_space;
}

// The units that tunelist reads after a number: each in lower case, in UTF-8, a space standing for blanks;
// and the hertz that one of it is.
struct Unit {
    const char *name;
    unsigned long long hz;
};
constexpr unsigned long long hz_per_ghz = 1000000000;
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

// A letter in lower case, in the alphabets of the units.
unsigned long lower(unsigned long code)
{
    constexpr unsigned long cyrillic_capitals = 0x0410;
    constexpr unsigned long cyrillic_last_capital = 0x042F;
    constexpr unsigned long case_distance = 0x20;
    if ((code >= 'A' && code <= 'Z') || (code >= cyrillic_capitals && code <= cyrillic_last_capital))
        return code + case_distance;
    return code;
}

// Where a unit's name ends in the text at p, or nullptr where the text does not start with it.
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

// The unit that the text at p starts with, ending at the text's end or at a blank; nullptr for none.
const Unit *unit_at(const char *p, const char *end, bool utf8, const char *&after)
{
    for (const Unit &unit : units) {
        after = match(p, end, utf8, unit.name);
        if (after != nullptr && (after == end || blank_at(after, end, utf8) > 0))
            return &unit;
    }
    return nullptr;
}

// The first character of a text that is neither plain ASCII, nor a blank, nor a letter of an alphabet: the one
// that a refusal names in words.
const char *first_odd(Text t, bool utf8)
{
    for (const char *p = t.begin; p < t.end;) {
        if (const int n = blank_at(p, t.end, utf8)) {
            p += n;
            continue;
        }
        const Char c = char_at(p, t.end, utf8);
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
    int whole_digits;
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

// Reads the digits of a number at p, and where they end.
Number read_number(const char *&p, const char *end)
{
    Number n{0, 0, 0, false, 0, 0};
    for (; p < end && is_digit(*p); ++p, ++n.whole_digits) {
        n.huge = n.huge || n.whole > most_whole;
        if (!n.huge)
            n.whole = n.whole * decimal_base + static_cast<unsigned>(*p - '0');
    }
    if (n.whole_digits > 0 && end - p >= 2 && (*p == '.' || *p == ',') && is_digit(p[1])) {
        n.point = *p++;
        for (; p < end && is_digit(*p); ++p, ++n.places)
            if (n.places < kept_decimals)
                n.fraction = n.fraction * decimal_base + static_cast<unsigned>(*p - '0');
    }
    return n;
}

// Whether a text has a number whose digits are grouped by a no-break space, a narrow one or a thin space.
const char *blank_group(Text t, bool utf8)
{
    const char *digits = nullptr;  // where the run of digits before p starts, if p follows one
    for (const char *p = t.begin; p < t.end;) {
        const Char c = char_at(p, t.end, utf8);
        if (digits != nullptr && is_group_blank(c.code) && p + c.size < t.end && is_digit(p[c.size]))
            return digits;
        if (c.code >= '0' && c.code <= '9')
            digits = digits != nullptr ? digits : p;
        else
            digits = nullptr;
        p += c.size;
    }
    return nullptr;
}

// The unit after a number that ends at p, or MHz where there is none.
unsigned long long unit_after(const char *p, const char *end, bool utf8)
{
    const char *after = nullptr;
    const Unit *unit = unit_at(skip_blanks(p, end, utf8), end, utf8, after);
    return unit != nullptr ? unit->hz : 0;
}

// What a number with digit groups is, in the band: read in its unit, or where it has none, as MHz, kHz or Hz,
// which unit_hz then gives. 0 where none of these lies in the band.
unsigned long grouped_hz(unsigned long long digits, unsigned long long &unit_hz)
{
    constexpr unsigned long long readings[] = {hz_per_mhz, hz_per_khz, 1};
    for (const unsigned long long per : readings) {
        unsigned long long hz = 0;
        if ((unit_hz == 0 || unit_hz == per) && to_hz(Number{digits, 0, 0, false, 0, 0}, per, hz) && in_band(hz)) {
            unit_hz = per;
            return static_cast<unsigned long>(hz);
        }
    }
    return 0;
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

// The first number of a text with groups of digits split by points or commas, as 474.000.000 or 474,000,000
// writes 474,000,000 Hz; commas count only where the number is a frequency so, since a CSV's row of whole
// numbers, such as 21,474,482, looks the same.
const char *mark_group(Text t, bool utf8, unsigned long &hz, unsigned long long &unit_hz)
{
    for (const char *p = t.begin; p < t.end; ++p) {
        if (!is_digit(*p) || (p > t.begin && (is_digit(p[-1]) || p[-1] == '.' || p[-1] == ',')))
            continue;
        for (const char mark : {'.', ','}) {
            unsigned long long digits = 0;
            const char *after = nullptr;
            if (!groups_at(p, t.end, mark, digits, after))
                continue;
            unit_hz = unit_after(after, t.end, utf8);
            hz = grouped_hz(digits, unit_hz);
            if (mark == '.' || hz != 0)
                return p;
        }
    }
    return nullptr;
}

// What follows the number that ends at p in a field: nothing, an exponent, a unit, a word or something else.
// Value::frequency where the number may be one, with unit_hz the hertz of its unit.
Value read_rest(const char *p, Text t, bool utf8, Field &f, unsigned long long &unit_hz)
{
    if (p < t.end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < t.end && (*q == '+' || *q == '-'))
            ++q;
        if (q < t.end && is_digit(*q))
            return Value::exponent;
    }
    const char *rest = skip_blanks(p, t.end, utf8);
    if (rest == t.end)
        return Value::frequency;
    const char *after = nullptr;
    const Unit *unit = unit_at(rest, t.end, utf8, after);
    const Text word = trim({rest, t.end}, utf8);
    if (unit != nullptr && after == t.end) {
        unit_hz = unit->hz;
        f.word = {rest, after};
        return Value::frequency;
    }
    if (is_letter(char_at(rest, t.end, utf8).code) && !has_blank(word, utf8)) {
        f.word = word;
        return Value::word;
    }
    return Value::not_a_number;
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

}  // namespace

const char *skip_blanks(const char *p, const char *end, bool utf8)
{
    for (int n = blank_at(p, end, utf8); n > 0; n = blank_at(p, end, utf8))
        p += n;
    return p;
}

Text trim(Text t, bool utf8)
{
    t.begin = skip_blanks(t.begin, t.end, utf8);
    while (t.end > t.begin && (t.end[-1] == ' ' || t.end[-1] == '\t' || t.end[-1] == '\r'))
        --t.end;
    if (t.end == t.begin || static_cast<unsigned char>(t.end[-1]) < ascii_end)
        return t;                // ends in plain ASCII that is no blank
    const char *last = t.begin;  // the end of the last character that is not blank
    for (const char *p = t.begin; p < t.end;) {
        if (const int n = blank_at(p, t.end, utf8)) {
            p += n;
            continue;
        }
        p += char_at(p, t.end, utf8).size;
        last = p;
    }
    t.end = last;
    return t;
}

bool has_digit(Text t, bool utf8)
{
    constexpr unsigned long full_width_zero = 0xFF10;
    constexpr unsigned long full_width_nine = 0xFF19;
    for (const char *p = t.begin; p < t.end;) {
        const Char c = char_at(p, t.end, utf8);
        if ((c.code >= '0' && c.code <= '9') || (c.code >= full_width_zero && c.code <= full_width_nine))
            return true;
        p += c.size;
    }
    return false;
}

bool is_comment(Text t, bool utf8)
{
    t = trim(t, utf8);
    return t.end - t.begin >= 1 && (*t.begin == '#' || *t.begin == ';' || std::strncmp(t.begin, "//", 2) == 0);
}

Field read_field(Text t, bool utf8, bool decimal_comma)
{
    Field f{Value::frequency, 0, {}, {}, {}, nullptr};
    t = trim(t, utf8);
    f.text = t;
    if (empty(t)) {
        f.value = Value::empty;
        return f;
    }
    const char *p = t.begin;
    const Number n = read_number(p, t.end);
    f.number = {t.begin, p};
    unsigned long long unit_hz = hz_per_mhz;
    f.value = p == t.begin ? Value::not_a_number : read_rest(p, t, utf8, f, unit_hz);
    if (f.value == Value::not_a_number)
        f.odd = first_odd(t, utf8);
    if (f.value != Value::frequency)
        return f;
    if (n.point == ',' && !decimal_comma) {
        f.value = Value::comma;
        return f;
    }
    unsigned long long hz = 0;
    const bool exact = to_hz(n, unit_hz, hz);
    if (unit_hz != hz_per_mhz) {
        f.value = Value::unit;
        f.hz = exact && in_band(hz) ? static_cast<unsigned long>(hz) : 0;
    } else if (n.places > decimals) {
        f.value = Value::too_many_decimals;
    } else {
        f.value = in_the_band(exact, hz, f.hz);
    }
    return f;
}

Fields fields_of(Text line, bool utf8)
{
    Fields f{line.begin, line.end, utf8, Split::blanks, false};
    const auto has = [&](char c) { return std::memchr(line.begin, c, static_cast<size_t>(line.end - line.begin)); };
    unsigned long hz = 0;
    unsigned long long unit_hz = 0;
    if (blank_group(line, utf8) != nullptr || mark_group(line, utf8, hz, unit_hz) != nullptr) {
        f.split = Split::groups;
    } else if (has('\t') != nullptr) {
        f.split = Split::tabs;
    } else if (has('|') != nullptr) {
        f.split = Split::bars;
        const Text inside = trim(line, utf8);
        f.p = inside.begin + (*inside.begin == '|' ? 1 : 0);
        f.end = std::max(f.p, inside.end - (inside.end[-1] == '|' ? 1 : 0));
    } else if (has(';') != nullptr) {
        f.split = Split::semicolons;
    } else if (const auto *comma = static_cast<const char *>(has(','))) {
        // One comma between digits could be a decimal comma: a row of numbers is split at its commas only where
        // it has two at least, or a point, the decimal mark of every one of its numbers.
        const bool one = std::count(line.begin, line.end, ',') == 1 && has('.') == nullptr;
        const bool between_digits =
            comma > line.begin && is_digit(comma[-1]) && comma + 1 < line.end && is_digit(comma[1]);
        f.split = one && between_digits ? Split::two_ways : Split::commas;
    }
    return f;
}

bool next_field(Fields &f, Text &field)
{
    if (f.done)
        return false;
    if (f.split == Split::blanks) {
        const char *start = skip_blanks(f.p, f.end, f.utf8);
        if (start == f.end) {
            f.done = true;
            return false;
        }
        const char *stop = start;
        while (stop < f.end && blank_at(stop, f.end, f.utf8) == 0)
            stop += char_at(stop, f.end, f.utf8).size;
        // A unit after a number belongs to the number's field, as in 474 MHz.
        const char *after = nullptr;
        if (is_digit(stop[-1]) && stop < f.end && unit_at(skip_blanks(stop, f.end, f.utf8), f.end, f.utf8, after))
            stop = after;
        field = {start, stop};
        f.p = stop;
        return true;
    }
    if (f.split == Split::two_ways || f.split == Split::groups) {
        field = {f.p, f.end};
        f.done = true;
        return true;
    }
    const char separator = f.split == Split::tabs         ? '\t'
                           : f.split == Split::bars       ? '|'
                           : f.split == Split::semicolons ? ';'
                                                          : ',';
    const void *found = std::memchr(f.p, separator, static_cast<size_t>(f.end - f.p));
    field = {f.p, found != nullptr ? static_cast<const char *>(found) : f.end};
    f.p = field.end + 1;
    f.done = found == nullptr;
    return true;
}

Text grouped_number(Text line, bool utf8, unsigned long &hz, unsigned long long &unit_hz)
{
    hz = 0;
    unit_hz = 0;
    if (const char *start = mark_group(line, utf8, hz, unit_hz)) {
        const char *end = start;
        while (end < line.end && (is_digit(*end) || *end == '.' || *end == ','))
            ++end;
        return {start, end};
    }
    const char *start = blank_group(line, utf8);
    if (start == nullptr)
        return {line.end, line.end};
    // The digits and the group blanks between them, up to the first other character.
    unsigned long long digits = 0;
    const char *p = start;
    const char *end = start;
    while (p < line.end) {
        const Char c = char_at(p, line.end, utf8);
        if (c.code >= '0' && c.code <= '9') {
            digits = digits < most_whole ? digits * decimal_base + (c.code - '0') : digits;
            end = p + 1;
        } else if (!is_group_blank(c.code) || p + c.size >= line.end || !is_digit(p[c.size])) {
            break;
        }
        p += c.size;
    }
    const bool decimals_follow =
        end < line.end && (*end == '.' || *end == ',') && end + 1 < line.end && is_digit(end[1]);
    unit_hz = unit_after(end, line.end, utf8);
    hz = decimals_follow ? 0 : grouped_hz(digits, unit_hz);
    return {start, end};
}
