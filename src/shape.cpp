// The second stage of a conversion: the shape of the plan as a whole. One way to split its rows, the first of
// these that its rows use: tabs, bars, semicolons (where a CSV's decimal mark is the comma), commas (where a
// row's commas split cells, as in a CSV whose decimal mark is the point), else blanks; the plan's decimal mark;
// and whether the plan is a file that a channel scan wrote, whose frequencies are in hertz.

#include <algorithm>
#include <cstring>

#include "plan.h"

namespace {

constexpr int most_group = 3;  // digits after a decimal comma that may stand for kHz: 471,250 is 471.25 either way

// A comma in a line outside double quotes, by what stands around it.
enum class Comma {
    decimal,      // between digits, with one to three after them: 471,25
    punctuation,  // followed by a blank, as in a line of words
    groups,       // one of two marks or more of a number in digit groups, such as 474,000,000
    separator     // anything else, such as 21,474,x or 1,"521,25"
};

// Whether the digits and commas from p to end are a number in digit groups, such as 474,000,000, and one that
// lies in the band, in hertz or in kHz. A CSV's row of whole numbers, such as 21,474,482, looks the same.
bool is_grouped_frequency(const char *p, const char *end)
{
    constexpr unsigned long long khz = 1000;
    unsigned long long digits = 0;
    const char *after = nullptr;
    return digit_groups_at(p, end, ',', digits, after) && after == end && (in_band(digits) || in_band(digits * khz));
}

// Whether the number whose whole part is written before a comma and whose decimals run from that comma to after,
// is one in the unit written after it that lies in the band, as 521,142857 MHz is.
bool is_decimal_before_unit(Text whole, const char *after, const char *end)
{
    const char *unit_end = nullptr;
    const Unit *unit = after < end ? unit_at(skip_blanks(after, end, whole.utf8), end, whole.utf8, unit_end) : nullptr;
    if (unit == nullptr)
        return false;
    unsigned long long number = 0;
    for (const char *d = whole.begin; d < whole.end && number <= band_highest; ++d)
        number = number * decimal_base + static_cast<unsigned>(*d - '0');
    return number <= band_highest && in_band(number * unit->hz);
}

Comma comma_at(const char *p, const char *begin, const char *end, bool utf8)
{
    if (p + 1 == end || blank_at(p + 1, end, true) > 0)
        return Comma::punctuation;
    if (p == begin || !is_digit(p[-1]) || !is_digit(p[1]))
        return Comma::separator;
    // The run of digits and commas that the comma stands in.
    const auto in_run = [](char c) { return is_digit(c) || c == ','; };
    const char *first = p;
    while (first > begin && in_run(first[-1]))
        --first;
    const char *last = p + 1;
    while (last < end && in_run(*last))
        ++last;
    if (is_grouped_frequency(first, last))
        return Comma::groups;  // cells.cpp refuses it
    // One comma between digits, with one to three after it: a decimal comma, or a channel split from its frequency.
    const char *after = p + 1;
    while (after < last && is_digit(*after))
        ++after;
    // A point after the digits, as in 21,471.25, is the decimal mark of the next number: the comma splits two.
    const bool point = end - after >= 2 && *after == '.' && is_digit(after[1]);
    const bool alone = std::find(first, p, ',') == p && after == last && !point;
    // More digits after it are decimals only where a unit follows them: 22,474000 may be a channel and its kHz.
    const bool decimal = after - p - 1 <= most_group || is_decimal_before_unit({first, p, utf8}, after, end);
    return alone && decimal ? Comma::decimal : Comma::separator;
}

// What a line's commas and points show: a comma that splits cells, a decimal comma, a decimal point.
struct Marks {
    bool separator;
    bool decimal_comma;
    bool point;
};

void read_marks(Text t, Marks &marks)
{
    bool quoted = false;
    for (const char *p = t.begin; p < t.end; ++p) {
        if (*p == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (*p == ',') {
            const Comma c = comma_at(p, t.begin, t.end, t.utf8);
            marks.separator = marks.separator || c == Comma::separator;
            marks.decimal_comma = marks.decimal_comma || c == Comma::decimal;
        }
        if (*p == '.' && p > t.begin && is_digit(p[-1]) && p + 1 < t.end && is_digit(p[1]))
            marks.point = true;
    }
}

const char *find(Text t, char c)
{
    return static_cast<const char *>(std::memchr(t.begin, c, static_cast<std::size_t>(t.end - t.begin)));
}

// A scan file's line that gives a frequency: FREQUENCY = 474000000.
bool is_scan_frequency(Text t)
{
    constexpr char name[] = "frequency";
    constexpr std::size_t size = sizeof name - 1;
    if (static_cast<std::size_t>(t.end - t.begin) <= size)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        if ((t.begin[i] | ' ') != name[i])
            return false;
    const char *p = skip_blanks(t.begin + size, t.end, t.utf8);
    if (p == t.end || *p != '=')
        return false;
    p = skip_blanks(p + 1, t.end, t.utf8);
    return p < t.end && is_digit(*p);
}

// A channels.conf line: a name, then the frequency, then more fields, split at colons.
bool is_channels_conf(Text t)
{
    const char *first = find(t, ':');
    if (first == nullptr)
        return false;
    const Text rest{first + 1, t.end, t.utf8};
    const char *second = find(rest, ':');
    return second != nullptr && second > rest.begin &&
           std::strspn(rest.begin, "0123456789") == static_cast<std::size_t>(second - rest.begin);
}

// What the rows of a plan show of its shape: its separators, its marks, and whether a channel scan wrote it.
struct Seen {
    Source source;
    Marks marks;
    bool tabs;
    bool bars;
    bool semicolons;
    bool spaced;  // a row holds a blank, so that it may split at blanks into several cells
};

Seen look_at_rows(const Plan &plan)
{
    Seen seen{Source::plan, {false, false, false}, false, false, false, false};
    int rows = 0;
    int conf = 0;
    for (int i = 0; i < plan.count; ++i) {
        const Text t = trim(plan.texts[i]);
        // A ; at a row's start is a comment only where the rows do not split at semicolons, which they may.
        if (plan.kinds[i] != LineKind::text || !has_digit(t) || is_comment(t, true))
            continue;
        if (is_scan_frequency(t))
            seen.source = Source::scan_file;
        ++rows;
        conf += is_channels_conf(t);
        seen.tabs = seen.tabs || find(t, '\t') != nullptr;
        seen.bars = seen.bars || find(t, '|') != nullptr;
        // A semicolon at the start of a row of a CSV is an empty first cell, as a spreadsheet writes it for a
        // merged cell; a plan whose rows hold none after it has it as a comment.
        seen.semicolons = seen.semicolons || find({t.begin + 1, t.end, t.utf8}, ';') != nullptr;
        if (!seen.marks.point || find(t, ',') != nullptr)
            read_marks(t, seen.marks);
        for (const char *p = t.begin; p < t.end && !seen.spaced; ++p)
            seen.spaced = blank_at(p, t.end, t.utf8) > 0;
    }
    if (seen.source == Source::plan && conf > 0 && 2 * conf > rows)
        seen.source = Source::channels_conf;
    return seen;
}

}  // namespace

bool gives_frequency(Text t, Source source)
{
    t = trim(t);
    return source == Source::scan_file ? is_scan_frequency(t) : is_channels_conf(t);
}

Shapes shapes_of(const Plan &plan)
{
    const Seen seen = look_at_rows(plan);
    Shape shape{seen.source, Split::blanks, false, 0};
    if (seen.tabs || seen.bars || seen.semicolons) {
        // Between tabs, bars or semicolons a comma between digits can only be a decimal comma: 303,25.
        shape.split = seen.tabs ? Split::tabs : seen.bars ? Split::bars : Split::semicolons;
        shape.decimal_comma = true;
    } else if (seen.marks.separator) {
        shape.split = Split::commas;
    } else {
        // The plan's decimal mark: the comma where its numbers write one between digits, and none writes a point.
        shape.decimal_comma = seen.marks.decimal_comma && !seen.marks.point;
    }
    // A column beyond the first of a plan whose rows are one number each, with a decimal comma, splits them at
    // their commas: the comma of 21,474 splits a channel from its frequency.
    Shape beyond = shape;
    if (shape.split == Split::blanks && shape.decimal_comma && !seen.spaced)
        beyond = {seen.source, Split::commas, false, 0};
    return {shape, beyond};
}
