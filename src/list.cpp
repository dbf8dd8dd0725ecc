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

namespace {

// The channels of a list by their names: each in the plan whose channels the list's frequencies are, or another's
// where it has none there; none where no plan has it, or where the list is no plan's, but for a few frequencies
// that lie on one by chance.
struct Naming {
    const char *names[channel_limit];
    int named;
    int plan;
    int other_plan;  // another plan that names some of them, or -1
    Reading reading;
};

void name_channels(const Expected &list, Naming &n)
{
    static unsigned long known[channel_limit];
    int count = 0;
    for (int c = 0; c < list.count; ++c)
        if (list.known[c])
            known[count++] = list.hz[c];
    n.reading = read_meaning(known, count);
    const Reading &r = n.reading;
    const Quantity q = r.quantity == Quantity::none ? Quantity::picture : r.quantity;
    n.plan = r.quantity == Quantity::none ? -1 : r.fits[static_cast<int>(q)].plan;
    n.named = 0;
    n.other_plan = -1;
    for (int c = 0; c < list.count; ++c) {
        int ch = list.known[c] && n.plan >= 0 ? channel_of(list.hz[c], n.plan, q) : -1;
        for (int p = 0; n.plan >= 0 && ch < 0 && list.known[c] && p < channel_plan_count(); ++p) {
            ch = channel_of(list.hz[c], p, q);
            n.other_plan = ch >= 0 ? p : n.other_plan;
        }
        n.names[c] = ch >= 0 ? channel(ch).name : nullptr;
        n.named += ch >= 0;
    }
}

// The widest frequency in MHz, and the widest name, in characters.
void widest_of(const Expected &list, const Naming &n, int &widest, int &widest_name)
{
    char mhz[mhz_size];
    widest = 1;
    widest_name = n.named > 0 ? 1 : 0;
    for (int c = 0; c < list.count; ++c) {
        if (list.known[c])
            widest = std::max(widest, mhz_text(mhz, list.hz[c]));
        if (n.names[c] != nullptr)
            widest_name = std::max(widest_name, characters_of(n.names[c]));
    }
}

// Shows the channels, each with its number, its frequency in MHz and its name, as many a row as the widest
// frequency and name let fit.
void show_channels(const Expected &list, const Naming &n)
{
    char mhz[mhz_size];
    int widest = 0;
    int widest_name = 0;
    widest_of(list, n, widest, widest_name);
    const int between = 3;  // blanks between two channels of a row
    const int cell = 4 + 2 + widest + (n.named > 0 ? widest_name + 1 : 0) + between;
    const int a_row = std::max((screen_width + between) / cell, 1);
    for (int c = 0; c < list.count; ++c) {
        if (list.known[c])
            mhz_text(mhz, list.hz[c]);
        else
            std::snprintf(mhz, sizeof mhz, "?");
        const char *name = n.names[c] != nullptr ? n.names[c] : list.known[c] && n.named > 0 ? "-" : "";
        char shown[mhz_size + name_size + 2 * between];
        int size = std::snprintf(shown, sizeof shown, "%4d: %-*s %s", c + 1, widest, mhz, name);
        if (c + 1 == list.count || (c + 1) % a_row == 0) {
            while (size > 0 && shown[size - 1] == ' ')
                --size;  // a row's end
            put(stdout, shown, static_cast<std::size_t>(size));
            put(stdout, "\n");
        } else {
            put(stdout, shown, static_cast<std::size_t>(size));
            const int blanks = std::max(widest_name - characters_of(name), 0) + between - (n.named > 0 ? 0 : 1);
            say(stdout, "%*s", blanks, "");
        }
    }
}

// What the channels are where they are no picture carriers, and which of them no plan has.
void say_what_they_are(const Expected &list, const Naming &n)
{
    const Reading &r = n.reading;
    if (r.quantity != Quantity::none && r.quantity != Quantity::picture && fits_all(r))
        say(stdout, "These are the %s of those channels, not their picture carriers, which an analog tuner needs.\n",
            quantity_words(r.quantity, true));
    int unnamed = 0;
    for (int c = 0; c < list.count; ++c)
        unnamed += n.names[c] == nullptr && list.known[c];
    if (n.named == 0 || unnamed == 0)
        return;
    put(stdout, unnamed == 1 ? "Channel " : "Channels ");
    for (int c = 0, said = 0; c < list.count; ++c) {
        if (n.names[c] != nullptr || !list.known[c])
            continue;
        ++said;
        put(stdout, said == 1 ? "" : said == unnamed ? " and " : ", ");
        say(stdout, "%d", c + 1);
    }
    put(stdout, unnamed == 1 ? " is in no published plan.\n" : " are in no published plan.\n");
}

}  // namespace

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
    static Naming names;
    name_channels(list, names);
    say(stdout, "%d channel%s, in MHz", list.count, list.count == 1 ? "" : "s");
    if (names.named > 0) {
        say(stdout, ", each with its channel in the %s plan",
            channel_plan(names.plan >= 0 ? names.plan : names.other_plan).name);
        if (names.plan >= 0 && names.other_plan >= 0)
            put(stdout, ", or in another where it has none there");
    }
    put(stdout, ":\n");
    show_channels(list, names);
    say_what_they_are(list, names);
    return finish(whole ? status_done : status_different);
}

int show_plans()
{
    put(stdout, "plan\tits name\tchannel\tlower edge\tupper edge\tpicture\tsound\tsecond sound\tcolour\tcentre\t"
                "system\n");
    for (int k = 0; k < channel_count(); ++k) {
        const Channel &c = channel(k);
        say(stdout, "%s\t%s\t%s", channel_plan(c.plan).id, channel_plan(c.plan).name, c.name);
        for (const Quantity q : {Quantity::lower_edge, Quantity::upper_edge, Quantity::picture, Quantity::sound,
                                 Quantity::second_sound, Quantity::colour, Quantity::centre}) {
            put(stdout, "\t");
            if (const unsigned long hz = quantity_of(c, q))
                print_mhz(stdout, hz);
            if ((q == Quantity::second_sound || q == Quantity::centre) && quantity_of(c, q, 1) != 0) {
                put(stdout, "/");
                print_mhz(stdout, quantity_of(c, q, 1));
            }
        }
        say(stdout, "\t%s\n", system_of(c).name);
    }
    return finish(status_done);
}
