// The letters of a line and the screen: a line is UTF-8, or where it is not, text in Windows' ANSI code page
// (1255 on a Hebrew Windows, 1252 on a Western one, 1251 on a Russian one); tunelist shows either in its own
// letters, to a Windows console through the console's wide characters, elsewhere as UTF-8. What could act on a
// screen, or cannot be seen, is shown by its bytes' values instead.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

#include "tunelist.h"

namespace {

constexpr int shown_characters = 60;        // the most of a line that a message shows
constexpr std::size_t longest_shown = 256;  // the most of a name that a message shows

// How UTF-8 writes a character: a first byte that gives the length, then bytes 80 to BF with six bits each.
struct Lead {
    unsigned char first;
    unsigned char last;
    int length;
    unsigned bits;         // of the first byte, that belong to the character
    unsigned long lowest;  // the lowest code that may take this length: a longer form is no UTF-8
};
constexpr Lead leads[] = {{0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
constexpr unsigned char follower_mask = 0xC0;
constexpr unsigned char follower = 0x80;
constexpr unsigned follower_bits = 6;
constexpr unsigned long surrogates_first = 0xD800;
constexpr unsigned long surrogates_last = 0xDFFF;
constexpr unsigned long highest_code = 0x10FFFF;

// The UTF-8 character at p, or a size of 0 where the bytes there are no UTF-8.
Char utf8_char(const char *p, const char *end)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    if (u[0] < ascii_end)
        return {u[0], 1};
    const Lead *lead = std::find_if(std::begin(leads), std::end(leads),
                                    [&](const Lead &l) { return u[0] >= l.first && u[0] <= l.last; });
    if (lead == std::end(leads) || end - p < lead->length)
        return {no_character, 0};
    unsigned long code = u[0] & lead->bits;
    for (int i = 1; i < lead->length; ++i) {
        if ((u[i] & follower_mask) != follower)
            return {no_character, 0};
        code = code << follower_bits | (u[i] & static_cast<unsigned char>(~follower_mask));
    }
    if (code < lead->lowest || code > highest_code || (code >= surrogates_first && code <= surrogates_last))
        return {no_character, 0};
    return {code, lead->length};
}

#ifdef _WIN32

// A character in the ANSI code page, as Windows reads it: one byte, or two where the code page has two-byte
// characters.
Char ansi_char(const char *p, const char *end)
{
    const auto c = static_cast<unsigned char>(*p);
    if (c < ascii_end)
        return {c, 1};
    const int size = IsDBCSLeadByteEx(CP_ACP, c) && end - p >= 2 ? 2 : 1;
    wchar_t wide[2] = {};
    const int made = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, size, wide, 2);
    if (made == 1)
        return {wide[0], size};
    return {no_character, size};
}

#else

// Other systems have no ANSI code page: the one that Windows would have for the locale's language stands in.
constexpr unsigned short cp1252[] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};
constexpr unsigned short cp1255[] = {  // 0 where the code page has no character
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x008A, 0x2039, 0x008C,
    0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x009A, 0x203A, 0x009C, 0x009D, 0x009E, 0x009F, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x05B0,
    0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7, 0x05B8, 0x05B9, 0x0000, 0x05BB, 0x05BC, 0x05BD,
    0x05BE, 0x05BF, 0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3, 0x05F4, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF, 0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4,
    0x05E5, 0x05E6, 0x05E7, 0x05E8, 0x05E9, 0x05EA, 0x0000, 0x0000, 0x200E, 0x200F, 0x0000};
constexpr unsigned short cp1251[] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// The languages whose Windows has another ANSI code page than 1252, as the locale names them.
struct Language {
    const char *name;
    const unsigned short *code_page;
};
constexpr Language languages[] = {{"he", cp1255}, {"iw", cp1255}, {"ru", cp1251}, {"uk", cp1251},
                                  {"be", cp1251}, {"bg", cp1251}, {"sr", cp1251}, {"mk", cp1251}};

const unsigned short *ansi_code_page()
{
    static const unsigned short *found = nullptr;
    if (found != nullptr)
        return found;
    found = cp1252;
    const char *locale = nullptr;
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe): the program has one thread
        if (locale != nullptr && *locale != '\0')
            break;
    }
    for (const Language &language : languages)
        if (locale != nullptr && std::strncmp(locale, language.name, 2) == 0 &&
            std::strchr("_.@", locale[2]) != nullptr)
            found = language.code_page;
    return found;
}

Char ansi_char(const char *p, const char *)
{
    const auto c = static_cast<unsigned char>(*p);
    if (c < ascii_end)
        return {c, 1};
    const unsigned short code = ansi_code_page()[c - ascii_end];
    return {code != 0 ? code : no_character, 1};
}

#endif

// What kinds of characters are, by their place in Unicode, in words.
struct CharacterKind {
    unsigned long first;
    unsigned long last;
    const char *words;
};
constexpr CharacterKind kinds[] = {
    {0x0000, 0x001F, "a control character"},
    {0x007F, 0x009F, "a control character"},
    {0x00AD, 0x00AD, "an invisible mark"},
    {0x00C0, 0x024F, "a letter with an accent"},
    {0x0370, 0x052F, "a letter of another alphabet"},
    {0x0590, 0x05FF, "a letter of another alphabet"},
    {0x061C, 0x061C, "an invisible mark"},
    {0x0600, 0x1FFF, "a letter of another alphabet"},
    {0x2000, 0x200A, "a space of another width"},
    {0x200B, 0x200F, "an invisible mark"},
    {0x2010, 0x2015, "a dash"},
    {0x2018, 0x201F, "a curly quote"},
    {0x2028, 0x202E, "an invisible mark"},
    {0x205F, 0x205F, "a space of another width"},
    {0x2060, 0x206F, "an invisible mark"},
    {0x2212, 0x2212, "a minus sign"},
    {0x3000, 0x3000, "a space of another width"},
    {0x3040, 0x9FFF, "a letter of another alphabet"},
    {0xAC00, 0xD7AF, "a letter of another alphabet"},
    {0xFEFF, 0xFEFF, "an invisible mark"},
    {0xFFF9, 0xFFFB, "an invisible mark"},
    {0xFF0C, 0xFF0C, "a full-width comma"},
    {0xFF0E, 0xFF0E, "a full-width point"},
    {0xFF10, 0xFF19, "a full-width digit"},
    {0xFF21, 0xFF3A, "a full-width letter"},
    {0xFF41, 0xFF5A, "a full-width letter"},
};

const CharacterKind *kind_of_character(unsigned long code)
{
    const CharacterKind *kind = std::find_if(std::begin(kinds), std::end(kinds), [code](const CharacterKind &k) {
        return code >= k.first && code <= k.last;
    });
    return kind != std::end(kinds) ? kind : nullptr;
}

#ifdef _WIN32

bool screen_failed = false;  // the console of standard output did not take what was written to it

// The handle of standard output or standard error.
HANDLE handle_of(const std::FILE *to)
{
    return GetStdHandle(to == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

// Whether standard output or standard error is a Windows console, which takes characters rather than bytes.
bool is_console(const std::FILE *to)
{
    static int known[2] = {-1, -1};  // for standard output and standard error: 1 a console, 0 not, -1 not asked
    int &console = known[to == stderr ? 1 : 0];
    if (console < 0) {
        DWORD mode = 0;
        console = GetConsoleMode(handle_of(to), &mode) ? 1 : 0;
    }
    return console == 1;
}

// Writes UTF-8 text to a console as its characters, each line end as CR LF.
void put_console(std::FILE *to, const char *text, std::size_t size)
{
    std::fflush(to);  // what the C run time holds goes first
    HANDLE console = handle_of(to);
    constexpr int piece = 256;
    wchar_t wide[2 * piece + 2];
    for (std::size_t at = 0; at < size;) {
        std::size_t end = std::min(size, at + piece);
        while (end < size && (static_cast<unsigned char>(text[end]) & follower_mask) == follower)
            --end;  // a character is not split between two pieces
        const int made = MultiByteToWideChar(CP_UTF8, 0, text + at, static_cast<int>(end - at), wide, 2 * piece);
        wchar_t lines[2 * (2 * piece) + 2];
        int n = 0;
        for (int i = 0; i < made; ++i) {
            if (wide[i] == L'\n')
                lines[n++] = L'\r';
            lines[n++] = wide[i];
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, lines, static_cast<DWORD>(n), &written, nullptr) && to == stdout)
            screen_failed = true;
        at = end;
    }
}

#endif

}  // namespace

int utf8_of(unsigned long code, char *text)
{
    constexpr unsigned long one_byte = 0x80;
    constexpr unsigned long two_bytes = 0x800;
    constexpr unsigned long three_bytes = 0x10000;
    constexpr unsigned low_bits = 0x3F;
    const int size = code < one_byte ? 1 : code < two_bytes ? 2 : code < three_bytes ? 3 : 4;
    constexpr unsigned char firsts[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = size - 1; i > 0; --i, code >>= follower_bits)
        text[i] = static_cast<char>(follower | (code & low_bits));
    text[0] = static_cast<char>(firsts[size] | code);
    return size;
}

int characters_of(const char *text)
{
    int n = 0;
    for (const char *p = text; *p != '\0'; ++p)
        n += (static_cast<unsigned char>(*p) & follower_mask) != follower;
    return n;
}

bool is_utf8(const char *text, int size)
{
    const char *const end = text + size;
    const char *p = std::find_if(text, end, [](char c) { return static_cast<unsigned char>(c) >= ascii_end; });
    while (p < end) {
        const Char c = utf8_char(p, end);
        if (c.size == 0)
            return false;
        p += c.size;
    }
    return true;
}

Char char_beyond_ascii(const char *p, const char *end, bool utf8)
{
    if (!utf8)
        return ansi_char(p, end);
    const Char c = utf8_char(p, end);
    return c.size > 0 ? c : Char{no_character, 1};
}

void put(std::FILE *to, const char *text, std::size_t size)
{
#ifdef _WIN32
    if (is_console(to)) {
        put_console(to, text, size);
        return;
    }
#endif
    std::fwrite(text, 1, size, to);
}

void put(std::FILE *to, const char *text)
{
    put(to, text, std::strlen(text));
}

void say(std::FILE *to, const char *format, ...)  // NOLINT(cert-dcl50-cpp)
{
    constexpr std::size_t room = 1024;  // more than any message of tunelist's takes
    char text[room];
    std::va_list values;
    va_start(values, format);
    // The format is checked where say is called. (The analyzer does not see that va_start set values.)
    const int size = std::vsnprintf(text, sizeof text, format, values);  // NOLINT(clang-analyzer-valist.Uninitialized)
    va_end(values);
    if (size > 0)
        put(to, text, std::min(static_cast<std::size_t>(size), sizeof text - 1));
}

bool is_letter(unsigned long code)
{
    const CharacterKind *kind = kind_of_character(code);
    return (code < ascii_end &&
            std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", static_cast<int>(code)) != nullptr &&
            code != 0) ||
           (kind != nullptr && (std::strcmp(kind->words, "a letter with an accent") == 0 ||
                                std::strcmp(kind->words, "a letter of another alphabet") == 0));
}

bool is_shown_by_value(unsigned long code)
{
    const CharacterKind *kind = kind_of_character(code);
    constexpr unsigned long noncharacter = 0xFFFE;
    return code == no_character || (code & noncharacter) == noncharacter ||
           (kind != nullptr && (std::strcmp(kind->words, "a control character") == 0 ||
                                std::strcmp(kind->words, "an invisible mark") == 0));
}

const char *character_in_words(Char c)
{
    if (c.code == no_character)
        return "a byte that is no character of Windows' ANSI code page";
    const CharacterKind *kind = kind_of_character(c.code);
    return kind != nullptr ? kind->words : "a character that is not plain ASCII";
}

void show_bare(std::FILE *to, const char *text, int size, bool utf8, bool cut, bool quoted, int limit)
{
    // Made whole first, so that a console gets it in one piece: at most 4 bytes a character, or 4 a byte shown
    // by its value, and the quotes and the dots.
    constexpr std::size_t most_bytes = 16;  // of a character: four bytes shown by value, <XX> each
    char shown[longest_shown * most_bytes + sizeof "\"...\""];
    limit = std::min(limit, static_cast<int>(longest_shown));
    int n = 0;
    if (quoted)
        shown[n++] = '"';
    const char *p = text;
    const char *const end = text + size;
    // A text with a NUL is no text, but a file in UTF-16: none of its bytes beyond ASCII stands for a letter.
    const bool binary = std::memchr(text, '\0', static_cast<std::size_t>(size)) != nullptr;
    for (int count = 0; p < end && count < limit; ++count) {
        const Char c =
            binary ? Char{static_cast<unsigned char>(*p) < ascii_end ? static_cast<unsigned char>(*p) : no_character, 1}
                   : char_at(p, end, utf8);
        if (is_shown_by_value(c.code)) {
            for (int i = 0; i < c.size; ++i)
                n += std::snprintf(shown + n, sizeof shown - static_cast<std::size_t>(n), "<%02X>",
                                   static_cast<unsigned char>(p[i]));
        } else {
            n += utf8_of(c.code, shown + n);
        }
        p += c.size;
    }
    if (cut || p < end)
        for (const char dot : {'.', '.', '.'})
            shown[n++] = dot;
    if (quoted)
        shown[n++] = '"';
    put(to, shown, static_cast<std::size_t>(n));
}

void show_text(std::FILE *to, const char *text, int size, bool utf8, bool cut)
{
    show_bare(to, text, size, utf8, cut, true, shown_characters);
}

void show(std::FILE *to, const Line &line)
{
    show_text(to, line.text, line.size, line.utf8, line.too_long);
}

void show_name(std::FILE *to, const char *name)
{
    const int size = static_cast<int>(std::strlen(name));
    show_bare(to, name, size, is_utf8(name, size), false, true, static_cast<int>(longest_shown));
}

int finish(int status)
{
    bool failed = std::fflush(stdout) == EOF || std::ferror(stdout);
#ifdef _WIN32
    failed = failed || screen_failed;
#endif
    if (failed) {
        complain("cannot write the output");
        return status_failed;
    }
    return status;
}
