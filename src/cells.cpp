// The third stage of a conversion: the cells of each line, split as the plan's shape says, and what each cell
// holds: a frequency, read exactly in decimal with its unit, or why it is none. A cell in double quotes is one
// cell, its separators inside it; a range, such as 44 to 51 or 470-478, is one cell, never a frequency; a note
// after a frequency, such as or *, belongs to it. A table pasted a cell a line is read as its rows.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "plan.h"

namespace {

constexpr int decimals = 6;       // a frequency in MHz has six decimals at most: the hertz
constexpr int kept_decimals = 9;  // the decimals kept of a number, enough for the hertz of a number in GHz
constexpr unsigned long long most_whole = 1000000000000;   // far above any band; a number stops growing here
constexpr unsigned long widest_channel = 8500000;          // a range this wide at most is a channel's edges
constexpr unsigned long narrowest_band = 20 * hz_per_mhz;  // a range this wide at least of whole MHz, a band's

// The words and marks between the two ends of a range, in lower case, in UTF-8: English, Spanish, French,
// German, Russian and Hebrew, then a hyphen, an en dash, an em dash and a tilde.
constexpr const char *range_words[] = {"to", "a", "\xC3\xA0", "bis", "\xD0\xB4\xD0\xBE", "\xD7\xA2\xD7\x93"};
constexpr unsigned long range_marks[] = {'-', 0x2013, 0x2014, '~'};
// The words between two frequencies of one cell, where a plan gives a channel two: English, Spanish, Italian,
// German, French, Russian and Hebrew; and a slash.
constexpr const char *or_words[] = {"or", "o", "oder", "ou", "\xD0\xB8\xD0\xBB\xD0\xB8", "\xD7\x90\xD7\x95"};
// The marks of a footnote after a number: an asterisk, a dagger, a double dagger and the superscript digits.
constexpr unsigned long footnote_marks[] = {'*',    0x2020, 0x2021, 0x00B9, 0x00B2, 0x00B3, 0x2070,
                                            0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
// A number read as its digits: the whole part, the decimals and the mark between them.
struct Number {
    unsigned long long whole;
    unsigned long long fraction;  // its first kept_decimals decimals
    int places;                   // the decimals written
    bool huge;                    // the whole part goes beyond most_whole
    char point;                   // '.', ',' or 0 for none
};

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

// A number at p and the unit after it, if any: where they end (p where no number starts there), and the number in
// hertz, where it is a whole number of them.
const char *number_and_unit(const char *p, const char *end, bool utf8, unsigned long long &hz)
{
    const char *q = p;
    const Number n = read_number(q, end);
    if (q == p)
        return p;
    const char *after = nullptr;
    const Unit *unit = unit_at(skip_blanks(q, end, utf8), end, utf8, after);
    if (!to_hz(n, unit != nullptr ? unit->hz : hz_per_mhz, hz))
        hz = 0;
    return unit != nullptr ? after : q;
}

// Where a range that starts at p ends: a number, a range word or mark, and a number, each with its unit or none,
// both in the band, the second above the first by a channel's width at most, or by a band's, both whole MHz or
// halves; nullptr where no range starts there. A channel's number, a dash and its frequency are no range.
const char *range_end(const char *p, const char *end, bool utf8)
{
    unsigned long long low = 0;
    const char *q = number_and_unit(p, end, utf8, low);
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
    unsigned long long high = 0;
    const char *stop = number_and_unit(second, end, utf8, high);
    constexpr unsigned long long half = hz_per_mhz / 2;
    const bool edges =
        in_band(low) && in_band(high) && high > low &&
        (high - low <= widest_channel || (high - low >= narrowest_band && low % half == 0 && high % half == 0));
    return stop > second && edges ? stop : nullptr;
}

// The first character of a text that is neither plain ASCII, nor a blank, nor a letter of an alphabet: the one
// that a refusal names in words.
const char *first_strange(Text t)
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

// What a number with digit groups is, in the band: read in its unit, or where it has none, as MHz, kHz or Hz,
// which unit_hz then gives. 0 where none of these lies in the band.
unsigned long grouped_hz(unsigned long long digits, unsigned long long &unit_hz)
{
    constexpr unsigned long long readings[] = {hz_per_mhz, hz_per_khz, 1};
    for (const unsigned long long unit : readings) {
        unsigned long long hz = 0;
        if ((unit_hz == 0 || unit_hz == unit) && to_hz(Number{digits, 0, 0, false, 0}, unit, hz) && in_band(hz)) {
            unit_hz = unit;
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

// A number in digit groups at the start of a cell: 471 250 with a no-break, narrow or thin space, or
// 474.000.000; or 474,000,000 where it reads as a frequency so (a CSV's 21,474,482 looks the same). Where it
// ends, or nullptr; its hertz where they lie in the band, or 0, read in unit_hz.
const char *digit_groups(Text t, unsigned long &hz, unsigned long long &unit_hz)
{
    for (const char mark : {'.', ','}) {
        unsigned long long digits = 0;
        const char *after = nullptr;
        if (!digit_groups_at(t.begin, t.end, mark, digits, after))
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

// Whether the inside of brackets after a number is a note, such as A-8 or 1, and not a frequency, such as
// 506 MHz: no number of three digits or more, and none with decimals.
bool is_note_inside(const char *p, const char *end)
{
    int run = 0;
    for (; p < end; ++p) {
        run = is_digit(*p) ? run + 1 : 0;
        if (run >= 3 || ((*p == '.' || *p == ',') && run > 0 && p + 1 < end && is_digit(p[1])))
            return false;
    }
    return true;
}

// Whether a text is a note after a number: in brackets, such as or [1], or footnote marks, such as *.
bool is_note(Text t)
{
    t = trim(t);
    if (t.end - t.begin >= 2 && ((*t.begin == '(' && t.end[-1] == ')') || (*t.begin == '[' && t.end[-1] == ']')))
        return std::find(t.begin + 1, t.end - 1, *t.begin) == t.end - 1 &&
               is_note_inside(t.begin + 1, t.end - 1);  // one note, not two, and no frequency
    if (empty(t))
        return false;
    for (const char *p = t.begin; p < t.end;) {
        const Char c = char_at(p, t.end, t.utf8);
        if (std::find(std::begin(footnote_marks), std::end(footnote_marks), c.code) == std::end(footnote_marks))
            return false;
        p += c.size;
    }
    return true;
}

// Whether the text at p, after a number, is a second frequency, as in 77.25 or 79.25, or 77.25/79.25: its hertz in
// MHz, and where it ends, with a note after it.
bool second_frequency(const char *p, Text t, unsigned long long &hz)
{
    p = skip_blanks(p, t.end, t.utf8);
    const char *number = nullptr;
    if (p < t.end && *p == '/') {
        number = skip_blanks(p + 1, t.end, t.utf8);
    } else {
        for (const char *word : or_words) {
            const char *after = match(p, t.end, t.utf8, word);
            if (after != nullptr && blank_at(after, t.end, t.utf8) > 0)
                number = skip_blanks(after, t.end, t.utf8);
        }
    }
    if (number == nullptr || number == t.end || !is_digit(*number))
        return false;
    const char *rest = number_and_unit(number, t.end, t.utf8, hz);
    const Text after = trim({rest, t.end, t.utf8});
    return in_band(hz) && (empty(after) || is_note(after));
}

// What follows the number that ends at p in a cell: nothing, an exponent, a unit, a note, a second frequency, a
// word or something else. Value::frequency where the number may be one, with unit_hz the hertz of its unit.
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
    if (unit != nullptr) {
        const Text more = trim({after, t.end, t.utf8});
        if (empty(more) || is_note(more)) {
            unit_hz = unit->hz;
            return Value::frequency;
        }
    }
    if (is_note({rest, t.end, t.utf8}))
        return Value::frequency;
    unsigned long long second = 0;
    if (second_frequency(unit != nullptr ? after : rest, t, second)) {
        c.second = static_cast<unsigned long>(second);
        return Value::two_frequencies;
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

// Where a number of hertz, read in MHz, lies: in the band, or below or above it, with what it would be read as
// kHz or Hz; a scan file's numbers are hertz, or kHz or MHz where they lie in the band so.
Value in_the_band(bool exact, unsigned long long hz, bool any_unit, unsigned long &in_band_hz)
{
    constexpr std::pair<unsigned long long, Value> readings[] = {{hz_per_khz, Value::in_khz},
                                                                 {hz_per_mhz, Value::in_hz}};
    constexpr unsigned long long in_hz[] = {hz_per_mhz, hz_per_khz, 1};
    const auto in_band_so = [hz](unsigned long long u) { return hz % u == 0 && in_band(hz / u); };
    const auto *any = exact && any_unit ? std::find_if(std::begin(in_hz), std::end(in_hz), in_band_so) : nullptr;
    if (any != nullptr && any != std::end(in_hz)) {
        in_band_hz = static_cast<unsigned long>(hz / *any);
        return Value::frequency;
    }
    if (exact && hz == 0)
        return Value::zero;
    if (exact && hz < band_lowest)
        return Value::below_band;
    if (exact && hz <= band_highest) {
        in_band_hz = static_cast<unsigned long>(hz);
        return Value::frequency;
    }
    for (const auto &[unit, value] : readings) {
        if (exact && hz % unit == 0 && in_band(hz / unit)) {
            in_band_hz = static_cast<unsigned long>(hz / unit);
            return value;
        }
    }
    return Value::above_band;
}

// The number of words that a cell of a row split at blanks is, as a user counts what the text shows: a mark of
// writing direction, which shows nothing, splits none.
unsigned char words_of(Text t)
{
    int words = 0;
    bool in_word = false;
    for (const char *p = t.begin; p < t.end;) {
        const int blank = blank_at(p, t.end, t.utf8);
        if (blank > 0) {
            in_word = in_word && is_direction_mark(char_at(p, t.end, t.utf8).code);
            p += blank;
            continue;
        }
        words += in_word ? 0 : 1;
        in_word = true;
        p += char_at(p, t.end, t.utf8).size;
    }
    return static_cast<unsigned char>(std::min<int>(words, std::numeric_limits<unsigned char>::max()));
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
// digits, which keep the digits together.
const char *bare_word_end(const char *p, const Text &t)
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
    return stop;
}

// Where a note in brackets at p ends, such as, or nullptr where none is there.
const char *note_end(const char *p, const Text &t)
{
    if (p == t.end || (*p != '(' && *p != '['))
        return nullptr;
    const char close = *p == '(' ? ')' : ']';
    const char *end = static_cast<const char *>(std::memchr(p, close, static_cast<std::size_t>(t.end - p)));
    return end != nullptr && std::find(p + 1, end, *p) == end && is_note_inside(p + 1, end) ? end + 1 : nullptr;
}

// Where a word that starts at p ends: as bare_word_end says, and after a unit, a note or a second frequency that
// follows a number, as in 474 MHz, 73.25 or 77.25 or 79.25.
const char *word_end(const char *p, const Text &t)
{
    const char *stop = bare_word_end(p, t);
    const char *number = stop;
    while (number > p && std::strchr(closing, number[-1]) != nullptr)
        --number;  // "474," and "(506" as a number, the punctuation apart
    if (number == p || !is_digit(*p) || !is_digit(number[-1]) || stop == t.end)
        return stop;  // a word, or a name such as K25, has no unit or note after it
    const char *next = skip_blanks(stop, t.end, t.utf8);
    const char *after = nullptr;
    if (unit_at(next, t.end, t.utf8, after) != nullptr)
        return after;
    unsigned long long second = 0;
    if (second_frequency(next, {next, t.end, t.utf8}, second))
        return t.end;  // the second number, with its unit and a note, ends the text
    const char *note = note_end(next, t);
    return note != nullptr ? note : stop;
}

// The cells of a row split at its blanks: a number keeps its unit and its note, a range its ends, a number its
// digit groups, and punctuation around a cell, as in "(506 MHz):" or "3, 127,25", is none of it.
template <typename Add> void split_at_blanks(const Text &t, const Add &add)
{
    for (const char *p = skip_blanks(t.begin, t.end, t.utf8); p < t.end; p = skip_blanks(p, t.end, t.utf8)) {
        const char *start = p;
        while ((*start == '(' || *start == '[') && start + 1 < t.end && is_digit(start[1]))
            ++start;  // (506 MHz)
        const char *range = is_digit(*start) ? range_end(start, t.end, t.utf8) : nullptr;
        const char *stop = range != nullptr ? range : word_end(start, t);
        if (std::all_of(start, stop, [](char c) { return std::strchr(closing, c) != nullptr; })) {
            p = stop;  // punctuation alone, as the ): of "(506 MHz): ČT1"
            continue;
        }
        // A channel's mark, No. 6, is one cell with its number.
        const char *number = skip_blanks(stop, t.end, t.utf8);
        if (stop - start == 3 && (start[0] | ' ') == 'n' && (start[1] | ' ') == 'o' && start[2] == '.' &&
            number < t.end && is_digit(*number))
            for (stop = number; stop < t.end && is_digit(*stop);)
                ++stop;
        const char *cell_end = stop;
        while (cell_end - start > 1 && std::strchr(closing, cell_end[-1]) != nullptr &&
               !(cell_end[-1] == ')' && std::find(start, cell_end, '(') < cell_end) &&
               !(cell_end[-1] == ']' && std::find(start, cell_end, '[') < cell_end))
            --cell_end;
        add(Text{start, cell_end, t.utf8}, false);
        p = stop;
    }
}

// The number of a scan file's FREQUENCY = line, or of a channels.conf line's second field.
Text scan_number(Text t, Source source)
{
    const char mark = source == Source::scan_file ? '=' : ':';
    const char *p = static_cast<const char *>(std::memchr(t.begin, mark, static_cast<std::size_t>(t.end - t.begin)));
    if (p == nullptr)
        return {t.end, t.end, t.utf8};
    const char *start = skip_blanks(p + 1, t.end, t.utf8);
    const char *end = start;
    while (end < t.end && (source == Source::scan_file ? blank_at(end, t.end, t.utf8) == 0 : *end != ':'))
        ++end;
    return {start, end, t.utf8};
}

// Reads a cell, as a plan's or as a file's that a channel scan wrote, whose numbers are hertz.
Cell read_any_cell(Text text, const char *line, bool decimal_comma, bool any_unit);

}  // namespace

int cell_of_word(const Cell *c, int n, int column)
{
    int word = 1;
    for (int k = 0; k < n; ++k) {
        if (word == column)
            return k;
        if (column > word && column < word + c[k].words)
            return -1;
        word += std::max<int>(c[k].words, 1);
    }
    return word == column ? n : -1;
}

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

Cell read_cell(const Text &t, const char *line, bool decimal_comma)
{
    return read_any_cell(t, line, decimal_comma, false);
}

namespace {

// Reads a cell that is empty, a number alone, words, a range, digit groups or a number that a mark of writing
// direction breaks; false for any other, which read_number_cell reads.
bool read_whole_cell(Text t, const char *base, bool decimal_comma, bool any_unit, Cell &c)
{
    const auto at = [base](const char *p) { return static_cast<unsigned char>(p - base); };
    unsigned long long alone_hz = 0;
    unsigned long long unit_hz = 0;
    if (empty(t)) {
        c.value = Value::empty;
    } else if (mhz_alone(t, decimal_comma, alone_hz)) {
        c.value = in_the_band(true, alone_hz, any_unit, c.hz);  // as most cells are
    } else if (!has_digit(t)) {
        c.value = Value::words;
    } else if (is_digit(*t.begin) && range_end(t.begin, t.end, t.utf8) == t.end) {
        c.value = Value::range;
    } else if (const char *groups = is_digit(*t.begin) ? digit_groups(t, c.hz, unit_hz) : nullptr) {
        c.value = Value::digit_groups;
        c.second = static_cast<unsigned long>(unit_hz);
        c.number = at(groups);
    } else if (const char *mark = mark_between_digits(t)) {
        c.value = Value::not_a_number;
        c.strange = at(mark);
    } else {
        return false;
    }
    return true;
}

// Reads a cell that starts with a number and goes on after it: with a unit, a note, a word, a second frequency.
void read_number_cell(Text t, const char *base, bool decimal_comma, bool any_unit, Cell &c)
{
    const auto at = [base](const char *p) { return static_cast<unsigned char>(p - base); };
    const char *p = t.begin;
    const Number n = read_number(p, t.end);
    c.number = at(p);
    unsigned long long unit_hz = 0;  // none written
    c.value = p == t.begin ? Value::not_a_number : read_rest(p, t, base, c, unit_hz);
    const bool unit_written = unit_hz != 0;
    unit_hz = unit_written ? unit_hz : hz_per_mhz;
    if (c.value == Value::not_a_number) {
        const char *strange = first_strange(t);
        c.strange = strange != nullptr ? at(strange) : c.end;
    }
    unsigned long long first_hz = 0;
    if ((c.value == Value::word || c.value == Value::two_frequencies) && to_hz(n, hz_per_mhz, first_hz) &&
        in_band(first_hz))
        c.hz = static_cast<unsigned long>(first_hz);  // a frequency with a word after it, or the first of two
    if (c.value == Value::two_frequencies && c.hz == 0)
        c.value = Value::not_a_number;
    if (c.value != Value::frequency)
        return;
    unsigned long long hz = 0;
    const bool exact = to_hz(n, unit_hz, hz);
    if (n.point == ',' && !decimal_comma) {
        c.value = Value::comma;
    } else if (unit_written && (unit_hz != hz_per_mhz || n.places <= decimals)) {
        // A unit written: the number is read in it, where it is a whole number of hertz.
        c.value = exact ? in_the_band(true, hz, false, c.hz) : Value::unit;
        if (c.value == Value::in_khz || c.value == Value::in_hz)
            c.value = Value::above_band;
    } else if (n.places > decimals) {
        c.value = Value::too_many_decimals;
    } else {
        c.value = in_the_band(exact, hz, any_unit, c.hz);
    }
}

Cell read_any_cell(Text t, const char *line, bool decimal_comma, bool any_unit)
{
    if (empty(t) || !is_plain(*t.begin) || !is_plain(t.end[-1]))
        t = trim(t);
    const auto at = [line](const char *p) { return static_cast<unsigned char>(p - line); };
    const unsigned char end = at(t.end);
    Cell c{Value::frequency, 0, 0, at(t.begin), end, end, end, end, 0, 1};
    if (!read_whole_cell(t, line, decimal_comma, any_unit, c))
        read_number_cell(t, line, decimal_comma, any_unit, c);
    return c;
}

// What a cell of a table pasted a cell a line looks like, for finding its rows: a name, a whole number, a number
// with decimals, a range, or something else.
// A channel's number or its name (1, S 1, СК 1) are one form: what starts a row, whichever a row has.
enum class Form : unsigned char { number_or_name, decimals, range, other };

Form form_of(Text t, const Cell &c)
{
    if (c.value == Value::range)
        return Form::range;
    if (!is_digit(*t.begin))
        return Form::number_or_name;
    const char *p = t.begin;
    const Number n = read_number(p, t.end);
    return p == t.begin ? Form::other : n.places > 0 ? Form::decimals : Form::number_or_name;
}

// Whether the rows of one cell each, as a table pasted a cell a line is, repeat their forms every k rows, of
// more than one form: a channel's number or name, and its frequencies.
bool repeats(const Form *forms, int rows, int k)
{
    if (rows % k != 0 || rows < 2 * k || std::all_of(forms, forms + k, [&](Form f) { return f == forms[0]; }))
        return false;
    for (int r = k; r < rows; ++r)
        if (forms[r] != forms[r - k])
            return false;
    return true;
}

constexpr int shortest_row = 2;
constexpr int longest_row = 12;  // more cells than a row of any channel table has

// The header of a table pasted a cell a line: its cells, a line each, just above its first row.
int header_cells(const Plan &plan, const Cells &cells, int first_row)
{
    int header = 0;
    for (int i = first_row - 1; i >= 0 && plan.kinds[i] == LineKind::text && !cells.digit[i] && !cells.comment[i]; --i)
        ++header;
    return header >= shortest_row && header <= longest_row ? header : 0;
}

// Of the counts of cells a row that the forms mostly repeat with, but not always, the one that fits the most, and
// the first row that breaks it; 0 for none.
int mostly_repeats(const Form *forms, const Form *end, int header, int &broken)
{
    const auto rows = static_cast<int>(end - forms);
    int best = 0;
    int best_matches = 0;
    for (int k = header > 0 ? header : shortest_row; k <= longest_row && 3 * k <= rows; ++k) {
        int matches = 0;
        for (int r = k; r < rows; ++r)
            matches += forms[r] == forms[r - k];
        if (std::find(forms, forms + k, Form::decimals) != forms + k && 4 * matches >= 3 * (rows - k) &&
            matches > best_matches) {
            best = k;
            best_matches = matches;
        }
        if (k == header)
            break;
    }
    for (int r = best; best > 0 && r < rows; ++r) {
        if (forms[r] != forms[r - best]) {
            broken = r;
            return best;
        }
    }
    return 0;
}

// A table pasted a cell a line: rows of one cell each (or a channel's name, such as СК 1) whose forms repeat, as
// a channel's number and its frequencies do; so many to a row as the header has cells, one a line above them,
// where it has them, or as the forms repeat. Where most of them repeat but some do not, the first row that breaks
// the pattern.
void find_cells_a_row(const Plan &plan, Cells &cells)
{
    static Form forms[plan_lines];
    static int lines[plan_lines];
    int rows = 0;
    for (int i = 0; i < plan.count; ++i) {
        if (!cells.row[i])
            continue;
        const Cell &c = cells.cells[cells.first[i]];
        if (cells.count[i] != 1 && (cells.frequency[i] || cells.count[i] > 3))
            return;
        lines[rows] = i;
        forms[rows++] = cells.count[i] == 1 ? form_of(cell_text(plan, i, c), c) : Form::number_or_name;
    }
    if (rows < 2 * shortest_row)
        return;
    const int header = header_cells(plan, cells, lines[0]);
    if (header > 0 && repeats(forms, rows, header)) {
        cells.cells_a_row = header;
        return;
    }
    for (int k = shortest_row; k <= longest_row; ++k) {
        if (repeats(forms, rows, k) && std::find(forms, forms + k, Form::decimals) != forms + k) {
            cells.cells_a_row = k;
            return;
        }
    }
    int broken = 0;
    cells.pattern_cells = mostly_repeats(forms, forms + rows, header, broken);
    if (cells.pattern_cells > 0)
        cells.pattern_broken = lines[broken];
}

}  // namespace

bool named_number(const Plan &plan, const Cells &cells, int line)
{
    const Cell *c = cells.cells + cells.first[line];
    if (cells.count[line] != 2 || c[0].value != Value::words || c[1].value != Value::frequency || c[1].word != c[1].end)
        return false;
    const Text word = cell_text(plan, line, c[0]);
    const Text number = cell_text(plan, line, c[1]);
    return is_ascii_letter(*word.begin) && std::all_of(number.begin, number.end, is_digit);
}

namespace {

// The rows of frequencies: where the plan's table starts and ends, and how many cells most of them have. A name's
// number, as a header's NICAM 728, neither starts nor ends the table.
void count_rows(const Plan &plan, Cells &cells)
{
    cells.first_row = plan.count;
    cells.last_row = -1;
    int lengths[column_limit + 1] = {};
    for (int i = 0; i < plan.count; ++i) {
        if (!cells.frequency[i] || named_number(plan, cells, i))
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

namespace {

// Reads a line's cells into those of its row: its own, or the row above it, in a table pasted a cell a line.
void read_line_cells(const Plan &plan, const Shape &shape, int i, int row, Cells &cells, int &used)
{
    const Text t = plan.texts[i];
    const auto down = static_cast<unsigned char>(i - row);
    // In a CSV, a cell in double quotes holds what a comma would split elsewhere: a decimal comma.
    const auto add = [&](const Text &cell, bool quoted) {
        if (cells.count[row] == column_limit || used == cell_limit) {
            cells.full = cells.full || used == cell_limit;
            return;
        }
        Cell c = read_any_cell(cell, t.begin, shape.decimal_comma || quoted, shape.source != Source::plan);
        c.down = down;
        cells.frequency[row] = cells.frequency[row] || c.value == Value::frequency;
        cells.cells[used++] = c;
        ++cells.count[row];
    };
    if (shape.source != Source::plan) {
        add(scan_number(t, shape.source), false);
    } else if (shape.cells_a_row > 0 && shape.split == Split::blanks) {
        add(t, false);  // the line is one cell, a name such as СК 1 too
    } else {
        // Bars around a cell a line, as a forum's table has them in | S 1 |, make no cells.
        split_cells(t, shape.split, add);
    }
    if (shape.split != Split::blanks || shape.cells_a_row > 0)
        return;
    for (Cell *x = cells.cells + cells.first[i]; x < cells.cells + cells.first[i] + cells.count[i]; ++x) {
        x->words = words_of(cell_text(plan, i, *x));
        cells.words_differ = cells.words_differ || x->words > 1;
    }
}

}  // namespace

void read_cells(const Plan &plan, const Shape &shape, Cells &cells)
{
    cells.shape = shape;
    cells.full = false;
    cells.words_differ = false;
    int used = 0;
    int row = -1;  // in a table pasted a cell a line, the row whose cells the lines are
    constexpr int farthest_down = std::numeric_limits<unsigned char>::max();
    for (int i = 0; i < plan.count; ++i) {
        const Text t = plan.texts[i];
        cells.first[i] = used;
        cells.count[i] = 0;
        cells.frequency[i] = false;
        cells.part[i] = false;
        cells.digit[i] = plan.kinds[i] == LineKind::text && has_digit(t);
        cells.comment[i] = plan.kinds[i] == LineKind::text && is_comment(t, shape.split == Split::semicolons);
        // Of a file that a channel scan wrote, only the lines that give a frequency count: it says much else.
        if (shape.source != Source::plan && plan.kinds[i] == LineKind::text)
            cells.comment[i] = !gives_frequency(t, shape.source);
        cells.row[i] = cells.digit[i] && !cells.comment[i];
        if (!cells.row[i])
            continue;
        // A table pasted a cell a line: each line a cell of the row that its first line starts.
        cells.part[i] =
            shape.cells_a_row > 0 && row >= 0 && cells.count[row] < shape.cells_a_row && i - row <= farthest_down;
        cells.row[i] = !cells.part[i];
        row = cells.part[i] ? row : i;
        read_line_cells(plan, shape, i, row, cells, used);
    }
    count_rows(plan, cells);
    cells.cells_a_row = shape.cells_a_row;
    cells.pattern_cells = 0;
    cells.pattern_broken = -1;
    if (shape.cells_a_row == 0)
        find_cells_a_row(plan, cells);
}

Text header_name(const Plan &plan, const Cells &cells, int column)
{
    const Split split = cells.shape.split;
    const Text none{nullptr, nullptr, true};
    if ((split == Split::blanks && cells.shape.cells_a_row == 0) || cells.shape.source != Source::plan)
        return none;
    const int first = cells.first_row;
    int header = first - 1;
    while (header >= 0 && (plan.kinds[header] != LineKind::text || cells.comment[header] || cells.digit[header]))
        --header;
    if (header < 0 || header != first - 1)
        return none;
    // A table pasted a cell a line has its header's cells a line each, as many as its rows have.
    if (const int k = cells.shape.cells_a_row; k > 0) {
        const int at = cell_index(column, k);
        const int line = first - k + at;
        return at >= 0 && at < k && line >= 0 && plan.kinds[line] == LineKind::text && !cells.digit[line]
                   ? trim(plan.texts[line])
                   : none;
    }
    static Text names[column_limit];
    const int n = split_line(plan.texts[header], split, names, column_limit);
    const int at = cell_index(column, n);
    return n > 1 && at >= 0 && at < n ? names[at] : none;
}
