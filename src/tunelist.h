// What the parts of tunelist share: its exit statuses, its limits, the letters of a line, reading a line and
// showing a text on the screen. tunelist.cpp reads the command line; convert.cpp converts a channel plan, in the
// stages that plan.h names; list.cpp reads a list as tunereg reads it, and shows it;
// check.cpp reads the registry, for the check and the export; copy.cpp checks a copy of the key that reg
// export wrote; letters.cpp and lines.cpp hold what they all use.

#ifndef TUNELIST_H
#define TUNELIST_H

#include <cstddef>
#include <cstdio>

constexpr int status_done = 0;
constexpr int status_different = 1;
constexpr int status_failed = 2;
constexpr int status_not_a_frequency = 3;
constexpr int status_out_of_range = 4;
constexpr int status_gap = 5;
constexpr int status_too_many = 6;
constexpr int status_none = 7;
constexpr int status_utf16 = 8;
constexpr int status_usage = 9;
constexpr int status_other_space = 10;
constexpr int status_table = 11;
constexpr int status_meaning = 12;

constexpr int line_size = 256;      // room for 255 characters, enough for a table's row, and a NUL
constexpr int column_limit = 99;    // the most cells of a row that tunelist reads, and the highest /column N
constexpr int channel_limit = 499;  // the most values that tunereg writes, and so the most channels
constexpr unsigned long hz_per_mhz = 1000000;
constexpr unsigned long band_lowest = 40 * hz_per_mhz;     // no TV channel of any plan lies below band I, above 40
constexpr unsigned long band_highest = 1002 * hz_per_mhz;  // nor above the highest cable plan's 1002 MHz
constexpr char ctrl_z = '\x1a';                            // ends a text file for Windows' programs read in text mode

// One line of the input, without its line end.
struct Line {
    char text[line_size];
    int size;       // the bytes in text, NULs included
    bool too_long;  // the line goes on after line_size - 1 bytes, and the rest is not read yet
    bool utf8;      // the line is UTF-8; else it is text in Windows' ANSI code page
};

// Reads standard input as it is, byte for byte, on every platform.
void read_bytes();

// Reads the next line from standard input. False at the end of the input, or where it could not be read
// (ferror tells which).
bool read_line(Line &line);
void skip_rest_of_line();

// A character of a text: its code point, or no_character for a byte that is none, and the bytes that it takes.
struct Char {
    unsigned long code;
    int size;
};
constexpr unsigned long no_character = 0xFFFFFFFF;

bool is_utf8(const char *text, int size);
// Writes a character as UTF-8 into text, which has room for 4 bytes; returns the bytes written.
int utf8_of(unsigned long code, char *text);
// The characters of a UTF-8 text, as a console shows them.
int characters_of(const char *text);
// The character at p, in UTF-8 or in Windows' ANSI code page; p < end. Plain ASCII, the most of every plan, is
// its own code in either.
Char char_beyond_ascii(const char *p, const char *end, bool utf8);
constexpr unsigned char ascii_end = 0x80;  // the first byte beyond plain ASCII
inline Char char_at(const char *p, const char *end, bool utf8)
{
    const auto c = static_cast<unsigned char>(*p);
    return c < ascii_end ? Char{c, 1} : char_beyond_ascii(p, end, utf8);
}

// Writes UTF-8 text: to a Windows console as its characters, elsewhere as it is.
void put(std::FILE *to, const char *text, std::size_t size);
void put(std::FILE *to, const char *text);

// Writes a formatted text, as printf does, through put: a C function of printf's own form, so that the compiler
// checks each call's values against its format.
[[gnu::format(printf, 2, 3)]] void say(std::FILE *to, const char *format, ...);  // NOLINT(cert-dcl50-cpp)

// Writes a text in double quotes, in its own letters, and by value, such as <1B>, each byte of a control
// character, an invisible mark or a byte that is no character, so that nothing in the input can act on the
// screen; cut, with "...", after its first 60 characters or where the text goes on beyond what was read.
void show_text(std::FILE *to, const char *text, int size, bool utf8, bool cut);
// The same, without the quotes where quoted is false, and cut after limit characters, 256 at most.
void show_bare(std::FILE *to, const char *text, int size, bool utf8, bool cut, bool quoted, int limit);
void show(std::FILE *to, const Line &line);
// The same for a name that Windows gives in its ANSI code page, or UTF-8 where it is, cut after 256 characters.
void show_name(std::FILE *to, const char *name);

// What a character that is not plain text is, in words, such as "an invisible mark".
const char *character_in_words(Char c);
// Whether a character is a letter of some alphabet, and whether it is shown by its value.
bool is_letter(unsigned long code);
bool is_shown_by_value(unsigned long code);

// A frequency in hertz as MHz, with no more decimals than it needs, such as 474 or 471.25.
void print_mhz(std::FILE *to, unsigned long hz);
// The same into text, which has room for mhz_size bytes; returns its length.
constexpr int mhz_size = 16;
int mhz_text(char *text, unsigned long hz);

// Says on standard error what failed, and why.
void complain(const char *what);

// Standard output written, or the reason that it could not be: the status to end with.
int finish(int status);

// How a conversion takes the frequencies: as they stand; as the picture carriers of the channels that they are
// another quantity of, such as their centres, or that they name (/pictures); or as written (/as-written).
enum class Take : unsigned char { as_it_stands, pictures, as_written };
struct Conversion {
    int column;  // the column of a table, or 0; below 0 it counts from a row's end
    Take take;
    int plan;   // the channel plan whose picture carriers /pictures takes, or -1 for the one that fits
    bool ways;  // /ways: the ways out of a refusal, for a script to ask among them
};
// tunelist < mhz.txt > list.txt, tunelist /column N < table.txt > list.txt, tunelist /ways < table.txt ...
int convert(const Conversion &conversion);

// tunelist /plans, the channels of the plans that tunelist knows
int show_plans();

// tunelist /show < list.txt
int show_list();

// tunelist /check < list.txt
int check();

// tunelist /export > mhz.txt, or with a file, tunelist /export mhz.txt
int export_plan(const char *file);

// tunelist /spaces, the tuning spaces besides TS972-1 that a TV program has used, in each view
int show_spaces();

// tunelist /copy < previous-64.reg
int check_copy();

// tunelist /ask "Set these 12 channels?", a question answered Y or N; with a file that tunelist /ways wrote, a
// question of which way to take, whose options it writes.
int ask(const char *question, const char *ways);

// What a key or a copy of it holds of a channel: nothing, a DWORD, or a value of another type.
struct Held {
    bool found;
    unsigned long type;
    unsigned long size;
    unsigned long hz;
};
constexpr int names_size = 4096;  // room for the names of the values that a key holds besides the channels

// What a copy of the TV tuner's key holds, that going back puts back: each channel's value and the names of the
// other values; or no key, where the copy is of a view that held none, and going back removes the key.
struct Copied {
    bool no_key;
    Held channels[channel_limit];
    char others[names_size];  // the names, each ended by a NUL
    int others_size;          // the bytes used in others
    int others_left;          // the names that did not fit
    int keys_below;           // the keys below it that the copy holds
};
// Reads a copy from standard input: status_done where it is whole, else the status after saying why.
int read_copy(Copied &copied);

// tunelist /key -64: whether a view holds the key (status_done), or none (status_different).
int show_key(const char *view);

// tunelist /changes < list.txt: the channels that the list changes in the key; tunelist /changes /copy -64 <
// previous-64.reg: what going back to the copy changes in that view.
int show_changes(bool from_copy, const char *view);

// The channels of a list in hexadecimal hertz, as tunereg and the Registry Editor read it.
struct Expected {
    unsigned long hz[channel_limit];
    bool known[channel_limit];  // the line is eight hexadecimal digits, so it sets a frequency that can be checked
    int count;
};
// Reads such a list, and says of each line that sets no channel that can be checked why not. False where the
// list itself is not what a key can be compared with; in_mhz where it is a plan in MHz instead, every line a
// frequency in MHz, and then says nothing of its lines.
bool read_list(Expected &list, bool &in_mhz);

#endif
