// The ground floor of tunelist: what a text is made of, for every stage that reads one. Digits, letters in
// either case, the blanks that web pages and PDFs put among numbers, the marks of writing direction, a comment's
// start, a word and a unit after a number, and whether a frequency lies in the band. Each rule is here once; the
// stages above call it.

#ifndef TEXT_H
#define TEXT_H

#include "tunelist.h"

// A stretch of a line's text, in the line's own letters.
struct Text {
    const char *begin;
    const char *end;
    bool utf8;  // UTF-8, else Windows' ANSI code page
};

inline bool empty(Text t)
{
    return t.begin == t.end;
}

constexpr unsigned decimal_base = 10;

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A character of plain ASCII that is neither a blank nor a control character, as most of every plan is.
inline bool is_plain(char c)
{
    return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < ascii_end;
}

inline char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool is_ascii_letter(char c)
{
    return (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z');
}

// A letter in lower case: plain ASCII, Cyrillic, and the accented Latin capitals; any other character as it is.
unsigned long lower(unsigned long code);

// Whether a frequency in hertz lies in the band, where every TV channel of every plan lies.
inline bool in_band(unsigned long long hz)
{
    return hz >= band_lowest && hz <= band_highest;
}

// The marks of writing direction, left to right and right to left, which Hebrew pages put around numbers.
bool is_direction_mark(unsigned long code);
// The blanks with which typography groups a number's digits, as in 471 250: the no-break spaces and the thin
// space.
bool is_group_blank(unsigned long code);

// The bytes of the blank at p, or 0: a space, a tab, a CR, the no-break spaces and the marks of writing direction.
int blank_at(const char *p, const char *end, bool utf8);
// Where the blanks that start at p end.
const char *skip_any_blanks(const char *p, const char *end, bool utf8);
inline const char *skip_blanks(const char *p, const char *end, bool utf8)
{
    return p < end && is_plain(*p) ? p : skip_any_blanks(p, end, utf8);  // most characters are plain ASCII
}
Text trim_any_blanks(Text t);
inline Text trim(Text t)
{
    return t.begin < t.end && is_plain(*t.begin) && is_plain(t.end[-1]) ? t : trim_any_blanks(t);  // as most are
}

// Whether a text holds a digit, of plain ASCII or full-width.
bool has_digit(Text t);

// A number written in groups of three digits split by one mark, such as 474.000.000 or 474,000,000: one to three
// digits, then two groups at least, each after the mark, and no decimals. Its digits and where it ends; false
// where there is none at p.
bool digit_groups_at(const char *p, const char *end, char mark, unsigned long long &digits, const char *&after);

// Whether a text, from its first character that is no blank, is a comment: # (but for a channel's mark, #4), //,
// or a ; where the rows do not split at semicolons (where they do, it starts an empty first cell).
bool is_comment(Text t, bool semicolons_split);

// Punctuation that may close a cell in a line of words, as in "(506 MHz):" or "474,".
constexpr char closing[] = ")]:;,";

// Where a name, in lower case and UTF-8, a space standing for blanks, ends in the text at p, in either case; or
// nullptr where the text does not start with it.
const char *match(const char *p, const char *end, bool utf8, const char *name);
// Whether a word may start at p: a letter, of plain ASCII or beyond it. Most cells have none after their number.
bool may_be_word(const char *p, const char *end);
// Whether a word ends at p: at the text's end, at a blank, or at closing punctuation.
bool word_ends(const char *p, const char *end, bool utf8);

// A unit that tunelist reads after a number, and the hertz that one of it is.
constexpr unsigned long long hz_per_khz = 1000;
constexpr unsigned long long hz_per_ghz = 1000000000;
struct Unit {
    const char *name;  // in lower case, in UTF-8, a space standing for blanks
    unsigned long long hz;
};
// The unit that the text at p starts with, ending where a word does, and where it ends; nullptr for none.
const Unit *unit_at(const char *p, const char *end, bool utf8, const char *&after);

#endif
