// Reading a list in hexadecimal hertz, as tunereg and the Registry Editor read it, for the check; and
// showing its channels as a user knows them, each with its number and its frequency in MHz.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plan.h"

namespace {

constexpr int hex_digits = 8;  // a list line: the frequency in hertz as a DWORD, in hexadecimal
constexpr unsigned hex_base = 16;
constexpr int screen_width = 78;  // a row of channels fits a console of 80 columns

bool is_hex(const char *text)
{
    return std::strlen(text) == hex_digits && std::strspn(text, "0123456789ABCDEFabcdef") == hex_digits;
}

}  // namespace

bool read_list(Expected &list, bool &in_mhz)
{
    bool whole = true;
    list.count = 0;
    int number = 0;
    int ended = 0;  // the first line with no text, which ends the list for tunereg
    static Line line;
    // The lines that are not eight hexadecimal digits, said once the list is read: unless every one of them is a
    // frequency in MHz, and none is hexadecimal, as in a plan given where a list is due.
    static Line odd[channel_limit];
    static int odd_numbers[channel_limit];
    int odd_count = 0;
    int in_mhz_count = 0;
    const auto say_odd = [&]() {
        for (int i = 0; i < odd_count && !in_mhz; ++i) {
            say(stdout,
                "The list: line %d is not eight hexadecimal digits, so channel %d cannot be checked: ", odd_numbers[i],
                odd_numbers[i]);
            show(stdout, odd[i]);
            put(stdout, "\n");
        }
        odd_count = 0;
    };
    in_mhz = false;
    bool more = true;
    while (more && read_line(line)) {
        ++number;
        if (line.too_long)
            skip_rest_of_line();
        // tunereg's text mode ends the list at a Ctrl-Z, and tunereg ends a line's text at a CR or a NUL.
        if (const void *z = std::memchr(line.text, ctrl_z, static_cast<size_t>(line.size))) {
            line.size = static_cast<int>(static_cast<const char *>(z) - line.text);
            more = false;
        }
        line.text[line.size] = '\0';
        line.size = static_cast<int>(std::strcspn(line.text, "\r"));
        line.text[line.size] = '\0';
        line.utf8 = is_utf8(line.text, line.size);
        if (line.text[0] == '\0') {
            if (ended == 0)
                ended = number;
            continue;
        }
        if (ended != 0) {
            say_odd();
            say(stdout,
                "The list: line %d has no text, so tunereg ends the list there, and line %d and every later line set "
                "no channel.\n",
                ended, number);
            return false;
        }
        if (list.count == channel_limit) {
            say_odd();
            say(stdout,
                "The list has more than 499 lines: tunereg sets channels 1 to 499 only, and line %d and every later "
                "line set none.\n",
                number);
            return false;
        }
        list.known[list.count] = is_hex(line.text);
        list.hz[list.count] = std::strtoul(line.text, nullptr, hex_base);
        if (!list.known[list.count]) {
            odd[odd_count] = line;
            odd_numbers[odd_count++] = number;
            const Text t{line.text, line.text + line.size, line.utf8};
            in_mhz_count += read_cell(t, t.begin, true).value == Value::frequency;
            whole = false;
        }
        ++list.count;
    }
    in_mhz = list.count > 0 && in_mhz_count == list.count;
    say_odd();
    if (std::ferror(stdin))
        return false;
    if (list.count == 0) {
        put(stdout, "The list sets no channel.\n");
        return false;
    }
    return whole;
}

int show_list()
{
    static Expected list;
    bool in_mhz = false;
    const bool whole = read_list(list, in_mhz);
    if (std::ferror(stdin)) {
        complain("cannot read the list");
        return status_failed;
    }
    if (in_mhz) {
        put(stderr, "tunelist: this is a plan in MHz, not a list: show its channels with tunelist < mhz.txt | "
                    "tunelist /show\n");
        return status_usage;
    }
    if (list.count == 0)
        return finish(status_different);
    // As many channels a row as the widest frequency lets fit.
    char mhz[mhz_size];
    int widest = 1;
    for (int c = 0; c < list.count; ++c)
        if (list.known[c])
            widest = std::max(widest, mhz_text(mhz, list.hz[c]));
    const int cell = 4 + 2 + widest + 3;  // the channel's number, a colon and a blank, the frequency, 3 blanks
    const int a_row = (screen_width + 3) / cell > 0 ? (screen_width + 3) / cell : 1;
    say(stdout, "%d channel%s, in MHz:\n", list.count, list.count == 1 ? "" : "s");
    for (int c = 0; c < list.count; ++c) {
        if (list.known[c])
            mhz_text(mhz, list.hz[c]);
        else
            std::snprintf(mhz, sizeof mhz, "?");
        if (c + 1 == list.count || (c + 1) % a_row == 0)
            say(stdout, "%4d: %s\n", c + 1, mhz);
        else
            say(stdout, "%4d: %-*s   ", c + 1, widest, mhz);
    }
    return finish(whole ? status_done : status_different);
}
