// tunelist: turns the frequencies of a channel plan, one a line in MHz on standard input, into the list that
// tunereg reads, on standard output: each frequency in hertz as eight hexadecimal digits a line, in the same
// order. It refuses the whole list, and writes nothing, where a line is not such a frequency, where an empty
// line would move the frequencies after it to other channels, and where the list holds no frequency or more
// than tunereg sets.
//
// "tunelist /check" reads such a list, in hexadecimal hertz, on standard input and says whether the TV
// tuner's key holds exactly its channels, in each registry view that Windows has. It only reads the registry.
//
// Exit status: 0 the list was converted, or every view holds exactly the list; 1 a view does not, or the list
// sets a channel that cannot be checked; 2 the input, the output or the registry could not be read or
// written; 3 a line is not a frequency in MHz; 4 a frequency is 0 or more than a channel can hold; 5 an empty
// line comes before a frequency; 6 the list holds more than 499 frequencies; 7 it holds none; 8 it is saved
// as UTF-16; 9 the command line is not understood.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr char check_option[] = "/check";
constexpr char usage[] = "use tunelist < mhz.txt > list.txt to convert, or tunelist /check < list.txt to check";
constexpr char key_path[] = R"(SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1)";
constexpr char utf8_mark[] = "\xEF\xBB\xBF";
constexpr char blanks[] = " \t\r";

constexpr int names_size = 4096;    // room for the names of the values that a key holds besides the channels
constexpr int line_size = 100;      // room for 99 characters, many more than a frequency takes, and a NUL
constexpr int shown_size = 60;      // the most of a line that a message shows
constexpr int channel_limit = 499;  // the most values that tunereg writes, and so the most channels
constexpr int hex_digits = 8;       // a list line: the frequency in hertz as a DWORD, in hexadecimal
constexpr int decimals = 6;         // a frequency in MHz has six decimals at most: the hertz
constexpr unsigned decimal_base = 10;
constexpr unsigned hex_base = 16;
constexpr unsigned long hz_per_mhz = 1000000;
constexpr unsigned long long most_hz = 0xFFFFFFFF;  // the most that a DWORD holds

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

// One line of the input, without its line end.
struct Line {
    char text[line_size];
    int size;       // the bytes in text, NULs included
    bool too_long;  // the line goes on after line_size - 1 bytes, and the rest is not read yet
};

// Reads the next line. False at the end of the input, or where it could not be read (ferror tells which).
bool read_line(Line &line)
{
    line.size = 0;
    line.too_long = false;
    int c = std::getc(stdin);
    if (c == EOF)
        return false;
    for (; c != '\n' && c != EOF; c = std::getc(stdin)) {
        if (line.size == line_size - 1) {
            line.too_long = true;
            break;
        }
        line.text[line.size++] = static_cast<char>(c);
    }
    line.text[line.size] = '\0';
    return true;
}

void skip_rest_of_line()
{
    for (int c = std::getc(stdin); c != '\n' && c != EOF;)
        c = std::getc(stdin);
}

// Writes a text in double quotes, printable ASCII as it is and every other byte as its value, such as <FF>,
// so that no byte of the input can act on the screen; cut, where the text goes on beyond what is shown.
void show_text(std::FILE *to, const char *text, int size, bool cut)
{
    const int shown = size < shown_size ? size : shown_size;
    std::fputc('"', to);
    for (int i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= ' ' && c <= '~')
            std::fputc(c, to);
        else
            std::fprintf(to, "<%02X>", c);
    }
    const bool more = cut || size > shown_size;
    std::fputs(more ? "...\"" : "\"", to);
}

void show(std::FILE *to, const Line &line)
{
    show_text(to, line.text, line.size, line.too_long);
}

// Says on standard error why the list is refused, with the line's number and text.
void refuse(int number, const Line &line, const char *why)
{
    std::fprintf(stderr, "tunelist: line %d %s: ", number, why);
    show(stderr, line);
    std::fputc('\n', stderr);
}

void complain(const char *what)
{
    std::fprintf(stderr, "tunelist: %s: %s\n", what, std::strerror(errno));
}

// A frequency in hertz as MHz, with no more decimals than it needs, such as 474 MHz or 471.25 MHz.
void print_mhz(unsigned long hz)
{
    unsigned long fraction = hz % hz_per_mhz;
    int used = fraction == 0 ? 0 : decimals;
    for (; used > 0 && fraction % decimal_base == 0; --used)
        fraction /= decimal_base;
    if (used == 0)
        std::printf("%lu MHz", hz / hz_per_mhz);
    else
        std::printf("%lu.%0*lu MHz", hz / hz_per_mhz, used, fraction);
}

const char *skip_blanks_back(const char *start, const char *end)
{
    while (end > start && std::strchr(blanks, end[-1]) != nullptr)
        --end;
    return end;
}

// What a line of the channel plan holds.
enum class Reading {
    frequency,
    empty,
    utf16_mark,
    nul,
    too_long,
    not_a_number,
    comma,
    too_many_decimals,
    zero,
    too_high
};

// Why a line is refused, for each Reading from utf16_mark on, and the status that the refusal ends with.
struct Refusal {
    Reading reading;
    int status;
    const char *why;
};
constexpr Refusal refusals[] = {
    {Reading::utf16_mark, status_utf16,
     "starts as a file saved as Unicode (UTF-16): save it as ANSI or UTF-8 in Notepad"},
    {Reading::nul, status_utf16,
     "holds a NUL byte, as a file saved as Unicode (UTF-16) does: save it as ANSI or UTF-8"},
    {Reading::too_long, status_not_a_frequency, "is too long to be a frequency: it has more than 99 characters"},
    {Reading::not_a_number, status_not_a_frequency, "is not a frequency in MHz, such as 474 or 471.25"},
    {Reading::comma, status_not_a_frequency, "has a decimal comma: write a point, as in 471.25"},
    {Reading::too_many_decimals, status_not_a_frequency,
     "has more than six decimals: a frequency in MHz has six at most, the hertz"},
    {Reading::zero, status_out_of_range, "is 0 MHz, which is no frequency"},
    {Reading::too_high, status_out_of_range,
     "is more than 4294.967295 MHz, the most that a channel can hold (write MHz)"},
};

// Adds the decimal digits at p to value, which stops growing once it is over most_hz; returns where they end.
const char *digits(const char *p, const char *end, unsigned long long &value)
{
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (value <= most_hz)
            value = value * decimal_base + static_cast<unsigned>(*p - '0');
    return p;
}

// Reads a number of MHz, such as 474 or 471.25, exactly, into hertz.
Reading parse_mhz(const char *p, const char *end, unsigned long long &hz)
{
    unsigned long long mhz = 0;
    const char *q = digits(p, end, mhz);
    if (q == p)
        return Reading::not_a_number;
    hz = mhz <= most_hz ? mhz * hz_per_mhz : most_hz + 1;
    if (q == end)
        return Reading::frequency;
    const char point = *q++;
    unsigned long long fraction = 0;
    const char *const first = q;
    q = digits(q, end, fraction);
    if ((point != '.' && point != ',') || q == first || q < end)
        return Reading::not_a_number;
    if (point == ',')
        return Reading::comma;
    if (q - first > decimals)
        return Reading::too_many_decimals;
    for (auto place = q - first; place < decimals; ++place)
        fraction *= decimal_base;
    hz += fraction;
    return Reading::frequency;
}

// Reads a line of the channel plan: a frequency in MHz, such as 474, 471.25 or " 474.000 MHz", into hertz.
Reading frequency(int number, const Line &line, unsigned long &hz)
{
    const char *p = line.text;
    if (number == 1 && std::strncmp(p, utf8_mark, 3) == 0)
        p += 3;  // the mark that Notepad may write at the start of UTF-8 text
    if (number == 1 && (std::strncmp(p, "\xFF\xFE", 2) == 0 || std::strncmp(p, "\xFE\xFF", 2) == 0))
        return Reading::utf16_mark;
    if (std::memchr(line.text, '\0', static_cast<size_t>(line.size)) != nullptr)
        return Reading::nul;
    if (line.too_long)
        return Reading::too_long;

    p += std::strspn(p, blanks);
    const char *end = skip_blanks_back(p, p + std::strlen(p));
    if (end == p)
        return Reading::empty;
    if (end - p > 3 && std::strchr("Mm", end[-3]) && std::strchr("Hh", end[-2]) && std::strchr("Zz", end[-1]))
        end = skip_blanks_back(p, end - 3);
    unsigned long long value = 0;
    const Reading reading = parse_mhz(p, end, value);
    if (reading != Reading::frequency)
        return reading;
    if (value == 0)
        return Reading::zero;
    if (value > most_hz)
        return Reading::too_high;
    hz = static_cast<unsigned long>(value);
    return Reading::frequency;
}

// Standard output written, or the reason that it could not be said: the status to end with.
int finish(int status)
{
    if (std::fflush(stdout) == EOF || std::ferror(stdout)) {
        complain("cannot write the output");
        return status_failed;
    }
    return status;
}

// tunelist < mhz.txt > list.txt
int convert()
{
    static unsigned long hz[channel_limit];
    int count = 0;
    int number = 0;  // of the line read last
    Line line;
    Line empty;          // the first empty line after the last frequency
    int empty_line = 0;  // its number, or 0 for none
    while (read_line(line)) {
        ++number;
        unsigned long value = 0;
        const Reading reading = frequency(number, line, value);
        if (reading == Reading::empty) {
            if (empty_line == 0) {
                empty = line;
                empty_line = number;
            }
            continue;
        }
        const Refusal *refusal = std::find_if(std::begin(refusals), std::end(refusals),
                                              [&](const Refusal &r) { return r.reading == reading; });
        if (refusal != std::end(refusals)) {
            refuse(number, line, refusal->why);
            return refusal->status;
        }
        if (empty_line != 0) {
            std::fprintf(stderr,
                         "tunelist: line %d is empty, but line %d holds a frequency, which would then be set "
                         "on the channel after its own, as would every later one: remove the empty line: ",
                         empty_line, number);
            show(stderr, empty);
            std::fputc('\n', stderr);
            return status_gap;
        }
        if (count == channel_limit) {
            refuse(number, line, "is frequency 500: at most 499 channels can be set");
            return status_too_many;
        }
        hz[count++] = value;
    }
    if (std::ferror(stdin)) {
        complain("cannot read the input");
        return status_failed;
    }
    if (count == 0) {
        std::fprintf(stderr, "tunelist: no line holds a frequency (the list has %d lines): there is nothing to set\n",
                     number);
        return status_none;
    }

    for (int i = 0; i < count; ++i) {
        char text[] = "00000000\n";
        for (unsigned long value = hz[i], digit = hex_digits; digit-- > 0; value /= hex_base)
            text[digit] = "0123456789ABCDEF"[value % hex_base];
        std::fputs(text, stdout);
    }
    return finish(status_done);
}

// The channels that a list in hexadecimal hertz sets, as tunereg and the Registry Editor read it.
struct Expected {
    unsigned long hz[channel_limit];
    bool known[channel_limit];  // the line is eight hexadecimal digits, so it sets a frequency that can be checked
    int count;
};

bool is_hex(const char *text)
{
    return std::strlen(text) == hex_digits && std::strspn(text, "0123456789ABCDEFabcdef") == hex_digits;
}

// Reads the list, and says of each line that sets no channel that can be checked why not. False where the
// list itself is not what the check can compare a key with.
bool read_list(Expected &list)
{
    bool whole = true;
    list.count = 0;
    int number = 0;
    int ended = 0;  // the first line with no text, which ends the list for tunereg
    Line line;
    while (read_line(line)) {
        ++number;
        if (line.too_long)
            skip_rest_of_line();
        line.size = static_cast<int>(std::strcspn(line.text, "\r"));  // tunereg ends a line's text there, or at a NUL
        line.text[line.size] = '\0';
        if (line.text[0] == '\0') {
            if (ended == 0)
                ended = number;
            continue;
        }
        if (ended != 0) {
            std::printf("The list: line %d has no text, so tunereg ends the list there, and line %d and every "
                        "later line set no channel.\n",
                        ended, number);
            return false;
        }
        if (list.count == channel_limit) {
            std::printf("The list has more than 499 lines: tunereg sets channels 1 to 499 only, and line %d and every "
                        "later line set none.\n",
                        number);
            return false;
        }
        list.known[list.count] = is_hex(line.text);
        list.hz[list.count] = std::strtoul(line.text, nullptr, hex_base);
        if (!list.known[list.count]) {
            std::printf("The list: line %d is not eight hexadecimal digits, so channel %d cannot be checked: ", number,
                        number);
            show(stdout, line);
            std::puts("");
            whole = false;
        }
        ++list.count;
    }
    if (list.count == 0) {
        std::puts("The list sets no channel.");
        return false;
    }
    return whole;
}

constexpr unsigned long type_dword = 4;  // REG_DWORD
constexpr unsigned long dword_size = 4;
constexpr const char *type_names[] = {"REG_NONE",
                                      "REG_SZ",
                                      "REG_EXPAND_SZ",
                                      "REG_BINARY",
                                      "REG_DWORD",
                                      "REG_DWORD_BIG_ENDIAN",
                                      "REG_LINK",
                                      "REG_MULTI_SZ",
                                      "REG_RESOURCE_LIST",
                                      "REG_FULL_RESOURCE_DESCRIPTOR",
                                      "REG_RESOURCE_REQUIREMENTS_LIST",
                                      "REG_QWORD"};

// What a view's key holds of a channel: nothing, a DWORD, or a value of another type.
struct Held {
    bool found;
    unsigned long type;
    unsigned long size;
    unsigned long hz;
};

// What the key holds in one registry view: each channel's value, and the names of the other values.
struct Key {
    const char *view;  // as the check names it, such as "64-bit view"
    enum { read, none, failed } found;
    Held channels[channel_limit];
    char others[names_size];  // the names, each ended by a NUL
    int others_size;          // the bytes used in others
    int others_left;          // the names that did not fit
};

#ifdef _WIN32

constexpr DWORD longest_name = 16383;  // the most characters that a registry value's name can have

// The channel that a value's name gives as tunereg writes it (1 to 499, no leading zero), or 0.
int channel_of(const char *name)
{
    const size_t size = std::strlen(name);
    if (size > 3 || name[0] < '1' || name[0] > '9' || std::strspn(name, "0123456789") != size)
        return 0;
    const long number = std::strtol(name, nullptr, decimal_base);
    return number <= channel_limit ? static_cast<int>(number) : 0;
}

// Keeps a value in what the key holds.
void take(Key &key, const char *name, unsigned long type, unsigned long size, unsigned long data)
{
    if (const int channel = channel_of(name)) {
        key.channels[channel - 1] = {true, type, size, data};
        return;
    }
    const int needed = static_cast<int>(std::strlen(name)) + 1;
    if (needed > names_size - key.others_size) {
        ++key.others_left;
        return;
    }
    std::memcpy(key.others + key.others_size, name, static_cast<size_t>(needed));
    key.others_size += needed;
}

// Reads the key in a view, as the registry functions' flag names it; says on standard error why it could not.
void read_key(const char *view, REGSAM flag, Key &key)
{
    key.view = view;
    HKEY handle = nullptr;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ | flag, &handle);
    if (result == ERROR_FILE_NOT_FOUND) {
        key.found = Key::none;
        return;
    }
    static char name[longest_name + 1];
    for (DWORD i = 0; result == ERROR_SUCCESS; ++i) {
        DWORD name_size = sizeof name;
        DWORD type = 0;
        DWORD size = 0;
        result = RegEnumValueA(handle, i, name, &name_size, nullptr, &type, nullptr, &size);
        DWORD data = 0;
        DWORD data_size = sizeof data;
        if (result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof data && channel_of(name) != 0)
            result = RegQueryValueExA(handle, name, nullptr, nullptr, reinterpret_cast<BYTE *>(&data), &data_size);
        if (result == ERROR_SUCCESS)
            take(key, name, type, size, data);
    }
    if (handle != nullptr)
        RegCloseKey(handle);
    key.found = result == ERROR_NO_MORE_ITEMS ? Key::read : Key::failed;
    if (key.found == Key::failed)
        std::fprintf(stderr, "tunelist: cannot read the key in the %s: Windows error %ld\n", view, result);
}

// Reads the key in each registry view that this Windows has: two on 64-bit Windows, one on 32-bit Windows.
// Returns how many. A 64-bit program runs on 64-bit Windows only; a 32-bit one asks.
int read_keys(Key (&keys)[2])
{
    BOOL wow64 = FALSE;
    if (sizeof(void *) == sizeof(std::uint64_t) || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64)) {
        read_key("64-bit view", KEY_WOW64_64KEY, keys[0]);
        read_key("32-bit view", KEY_WOW64_32KEY, keys[1]);
        return 2;
    }
    read_key("Registry", 0, keys[0]);
    return 1;
}

#else

// Other systems have no registry to check.
int read_keys(Key (&)[2])
{
    return 0;
}

#endif

bool is_dword(const Held &held)
{
    return held.found && held.type == type_dword && held.size == dword_size;
}

// What a value holds that is not a DWORD, such as "a REG_SZ value".
void print_kind(const Held &held)
{
    if (held.type == type_dword)
        std::printf("a DWORD of %lu bytes", held.size);
    else if (held.type < sizeof type_names / sizeof type_names[0])
        std::printf("a %s value", type_names[held.type]);
    else
        std::printf("a value of type %lu", held.type);
}

// Channel c + 1 as the view holds it is not what the list sets (or the list sets none there).
bool differs(const Held &held, const Expected &list, int c)
{
    if (c >= list.count)
        return held.found;
    return !list.known[c] || !is_dword(held) || held.hz != list.hz[c];
}

void say_difference(const Held &held, const Expected &list, int c)
{
    const int channel = c + 1;
    std::printf("  Channel %d ", channel);
    if (c >= list.count) {
        if (is_dword(held)) {
            std::printf("is set to ");
            print_mhz(held.hz);
        } else {
            std::printf("is set, to ");
            print_kind(held);
        }
        std::printf(", beyond the list's %d channel%s.\n", list.count, list.count == 1 ? "" : "s");
        return;
    }
    if (!held.found) {
        std::printf("is missing");
    } else if (is_dword(held)) {
        std::printf("is ");
        print_mhz(held.hz);
    } else {
        std::printf("is ");
        print_kind(held);
        std::printf(", not a DWORD");
    }
    if (list.known[c]) {
        std::printf(": the list sets ");
        print_mhz(list.hz[c]);
        std::puts(".");
    } else {
        std::printf(": line %d of the list sets no frequency that can be checked.\n", channel);
    }
}

// Compares one view's key with the list and says what it finds: the status of that view.
int check_key(const Key &key, const Expected &list)
{
    if (key.found == Key::failed)
        return status_failed;
    if (key.found == Key::none) {
        std::printf("%s: no key. There is no HKLM\\%s, so no channel is set.\n", key.view, key_path);
        return status_different;
    }

    int differences = 0;
    for (int c = 0; c < channel_limit; ++c)
        differences += differs(key.channels[c], list, c);
    if (differences == 0)
        std::printf("%s: exact. The key holds channel%s 1 to %d as the list sets them.\n", key.view,
                    list.count == 1 ? "" : "s", list.count);
    else
        std::printf("%s: %d difference%s from the list.\n", key.view, differences, differences == 1 ? "" : "s");
    for (int c = 0; c < channel_limit; ++c)
        if (differs(key.channels[c], list, c))
            say_difference(key.channels[c], list, c);

    // The values that the key keeps besides the channels, by name, in the order of their bytes.
    static const char *names[names_size];  // each name takes a byte at least, its NUL
    int count = 0;
    for (int at = 0; at < key.others_size; at += static_cast<int>(std::strlen(key.others + at)) + 1)
        names[count++] = key.others + at;
    std::sort(names, names + count, [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    std::fputs(count == 0 ? "  It holds no other value" : "  It also holds", stdout);
    for (int i = 0; i < count; ++i) {
        std::fputs(i == 0 ? " " : ", ", stdout);
        show_text(stdout, names[i], static_cast<int>(std::strlen(names[i])), false);
    }
    if (key.others_left > 0)
        std::printf(" and %d more", key.others_left);
    std::puts(".");
    return differences == 0 ? status_done : status_different;
}

// tunelist /check < list.txt
int check()
{
    static Expected list;
    int status = read_list(list) ? status_done : status_different;
    if (std::ferror(stdin)) {
        complain("cannot read the list");
        return status_failed;
    }
    static Key keys[2];
    const int views = read_keys(keys);
    if (views == 0)
        std::fputs("tunelist: there is no Windows registry here to check\n", stderr);
    for (int i = 0; i < views; ++i)
        status = std::max(status, check_key(keys[i], list));
    return finish(views == 0 ? status_failed : status);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 1)
        return convert();
    if (argc == 2 && std::strcmp(argv[1], check_option) == 0)
        return check();
    std::fprintf(stderr, "tunelist: \"%s\" is not understood: %s\n", argv[1], usage);
    return status_usage;
}
