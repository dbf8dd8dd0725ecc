// The ground floor of tunelist: the characters of a text, each rule once (text.h).

#include <cstring>

#include "text.h"

namespace {

// The blanks that web pages and PDFs put among numbers, besides a space, a tab and a CR: the no-break space,
// the narrow no-break space and the marks of writing direction; and the thin space of typography's digit groups.
constexpr unsigned long no_break_space = 0xA0;
constexpr unsigned long narrow_no_break_space = 0x202F;
constexpr unsigned long thin_space = 0x2009;
constexpr unsigned long left_to_right = 0x200E;
constexpr unsigned long right_to_left = 0x200F;

// The units that tunelist reads after a number.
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

}  // namespace

// Works on a decoded character code, not a byte, so callers decode first. One distance serves all
// three ranges: A (0x41) gives 0x61, 0x0410 gives 0x0430, 0xC0 gives 0xE0.
unsigned long lower(unsigned long code)
{
    constexpr unsigned long cyrillic_capitals = 0x0410;
    constexpr unsigned long cyrillic_last_capital = 0x042F;
    constexpr unsigned long case_distance = 0x20;
    constexpr unsigned long latin_capitals = 0xC0;
    constexpr unsigned long latin_last_capital = 0xDE;
    // The multiplication sign sits among the accented capitals but is no letter; shifted, it would
    // turn into the division sign, 0xF7.
    constexpr unsigned long times_sign = 0xD7;
    if ((code >= 'A' && code <= 'Z') || (code >= cyrillic_capitals && code <= cyrillic_last_capital) ||
        (code >= latin_capitals && code <= latin_last_capital && code != times_sign))
        return code + case_distance;
    return code;
}

bool is_direction_mark(unsigned long code)
{
    return code == left_to_right || code == right_to_left;
}

// Not the same set as blank_at's: the thin space counts here only, the direction marks there only.
bool is_group_blank(unsigned long code)
{
    return code == no_break_space || code == narrow_no_break_space || code == thin_space;
}

int blank_at(const char *p, const char *end, bool utf8)
{
    if (p >= end)
        return 0;
    if (*p == ' ' || *p == '\t' || *p == '\r')
        return 1;
    // Plain ASCII is settled without decoding; the other blanks all lie beyond it.
    if (static_cast<unsigned char>(*p) < ascii_end)
        return 0;
    const Char c = char_at(p, end, utf8);
    const bool blank = c.code == no_break_space || c.code == narrow_no_break_space || is_direction_mark(c.code);
    return blank ? c.size : 0;
}

const char *skip_any_blanks(const char *p, const char *end, bool utf8)
{
    // blank_at gives 0 at the end, which also stops the loop on a text of blanks alone.
    for (int n = blank_at(p, end, utf8); n > 0; n = blank_at(p, end, utf8))
        p += n;
    return p;
}

Text trim_any_blanks(Text t)
{
    // The start goes first: a text of blanks alone is empty from here on, and the test below
    // returns it.
    t.begin = skip_blanks(t.begin, t.end, t.utf8);
    while (t.end > t.begin && (t.end[-1] == ' ' || t.end[-1] == '\t' || t.end[-1] == '\r'))
        --t.end;
    if (t.end == t.begin || static_cast<unsigned char>(t.end[-1]) < ascii_end)
        return t;                // ends in plain ASCII that is no blank
    const char *last = t.begin;  // the end of the last character that is not blank
    // A character of several bytes can't be read backwards, so the text is walked from its start.
    // With 474, a no-break space and a space, the loop above drops the space, and this walk leaves
    // last just after the 4.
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

bool digit_groups_at(const char *p, const char *end, char mark, unsigned long long &digits, const char *&after)
{
    constexpr int group = 3;
    constexpr unsigned long long most = 1000000000000;  // far above any band: a number stops growing here
    digits = 0;
    const char *q = p;
    // Reads up to four digits, one more than a group may have, so that 4740,000,000 is refused
    // below.
    for (; q < end && is_digit(*q) && q - p < group + 1; ++q)
        digits = digits * decimal_base + static_cast<unsigned>(*q - '0');
    if (q == p || q - p > group)
        return false;
    int marks = 0;
    // The length test comes first so that q[1] to q[3] exist, and q[4] is read only if the text
    // goes on. A fourth digit ends the run: 474,000,0000 stops after one mark.
    while (end - q > group && *q == mark && is_digit(q[1]) && is_digit(q[2]) && is_digit(q[3]) &&
           (end - q == group + 1 || !is_digit(q[group + 1]))) {
        // Past the cap further digits are consumed but not added, so the value stays below ten
        // times the cap and cannot overflow.
        for (const char *d = q + 1; d < q + 1 + group; ++d)
            digits = digits < most ? digits * decimal_base + static_cast<unsigned>(*d - '0') : digits;
        q += group + 1;
        ++marks;
    }
    after = q;
    // 474,000,000 passes with two marks; 471,250 has one and fails, since it may be a decimal. A
    // point or comma right after the last group also fails it. Use digits and after only on true:
    // both may be written, or after left alone, on false.
    return marks >= 2 && (q == end || (*q != '.' && *q != ','));
}

bool is_comment(Text t, bool semicolons_split)
{
    const char *p = skip_blanks(t.begin, t.end, t.utf8);
    const auto size = t.end - p;
    // A lone # or "# 4" is a comment, #4 is not. Each size test guards the read after it.
    return (size >= 1 && *p == '#' && (size == 1 || !is_digit(p[1]))) || (size >= 2 && std::strncmp(p, "//", 2) == 0) ||
           (size >= 1 && *p == ';' && !semicolons_split);
}

// Compares character codes, so a UTF-8 name also matches text in the ANSI code page. Only the text
// is lowered; a capital in name would never match. It matches a mere prefix, so unit_at checks
// word_ends too.
const char *match(const char *p, const char *end, bool utf8, const char *name)
{
    const char *const name_end = name + std::strlen(name);
    for (const char *n = name; n < name_end;) {
        if (*n == ' ') {
            // One space in the name needs at least one blank in the text and takes the whole run.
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

bool may_be_word(const char *p, const char *end)
{
    return p < end && (is_ascii_letter(*p) || static_cast<unsigned char>(*p) >= ascii_end);
}

bool word_ends(const char *p, const char *end, bool utf8)
{
    return p == end || blank_at(p, end, utf8) > 0 || std::strchr(closing, *p) != nullptr;
}

const Unit *unit_at(const char *p, const char *end, bool utf8, const char *&after)
{
    if (!may_be_word(p, end))
        return nullptr;
    for (const Unit &unit : units) {
        // For "MHz)", after lands on the closing bracket, which ends a word, so the entry is
        // returned; "mhzx" matches the name but fails word_ends. After a nullptr result, after
        // means nothing.
        after = match(p, end, utf8, unit.name);
        if (after != nullptr && word_ends(after, end, utf8))
            return &unit;
    }
    return nullptr;
}
