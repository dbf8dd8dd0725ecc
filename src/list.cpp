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

// The characters of a UTF-8 text, as a console shows them.
int letters(const char *text)
{
    int n = 0;
    for (const char *p = text; *p != '\0'; ++p)
        n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return n;
}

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
    // Each channel by its name in the plan whose channels the list's frequencies are, or another's where it has
    // none there; a name of none where no plan has it.
    static unsigned long known[channel_limit];
    int count = 0;
    for (int c = 0; c < list.count; ++c)
        if (list.known[c])
            known[count++] = list.hz[c];
    const Reading r = read_meaning(known, count);
    // Names only where the list's frequencies are a plan's channels, most of them: a list of no plan's, in which
    // a few lie on one by chance, names none.
    const Quantity q = r.quantity == Quantity::none ? Quantity::picture : r.quantity;
    const int plan = r.quantity == Quantity::none ? -1 : r.fits[static_cast<int>(q)].plan;
    static const char *names[channel_limit];
    int named = 0;
    int other_plan = -1;
    for (int c = 0; c < list.count; ++c) {
        int ch = list.known[c] && plan >= 0 ? channel_of(list.hz[c], plan, q) : -1;
        for (int p = 0; plan >= 0 && ch < 0 && list.known[c] && p < channel_plan_count(); ++p) {
            ch = channel_of(list.hz[c], p, q);
            other_plan = ch >= 0 ? p : other_plan;
        }
        names[c] = ch >= 0 ? channel(ch).name : nullptr;
        named += ch >= 0;
    }
    // As many channels a row as the widest frequency and name let fit.
    char mhz[mhz_size];
    int widest = 1;
    int widest_name = 0;
    for (int c = 0; c < list.count; ++c) {
        if (list.known[c])
            widest = std::max(widest, mhz_text(mhz, list.hz[c]));
        if (names[c] != nullptr)
            widest_name = std::max(widest_name, letters(names[c]));
    }
    if (named > 0)
        widest_name = std::max(widest_name, 1);
    const int name_room = named > 0 ? widest_name + 1 : 0;
    const int cell = 4 + 2 + widest + name_room + 3;  // the number, a colon and a blank, the frequency, the name
    const int a_row = (screen_width + 3) / cell > 0 ? (screen_width + 3) / cell : 1;
    say(stdout, "%d channel%s, in MHz", list.count, list.count == 1 ? "" : "s");
    if (named > 0) {
        say(stdout, ", each with its channel in the %s plan", channel_plan(plan >= 0 ? plan : other_plan).name);
        if (plan >= 0 && other_plan >= 0)
            put(stdout, ", or in another where it has none there");
    }
    put(stdout, ":\n");
    for (int c = 0; c < list.count; ++c) {
        if (list.known[c])
            mhz_text(mhz, list.hz[c]);
        else
            std::snprintf(mhz, sizeof mhz, "?");
        // The channel's number, its frequency and its name; blanks after them to the next cell's place, but at a
        // row's end.
        const char *name = names[c] != nullptr ? names[c] : list.known[c] && named > 0 ? "-" : "";
        char shown[mhz_size + sizeof Channel::name + 16];
        int size = std::snprintf(shown, sizeof shown, "%4d: %-*s %s", c + 1, widest, mhz, name);
        const int blanks = widest_name - letters(name);
        const bool last = c + 1 == list.count || (c + 1) % a_row == 0;
        if (last) {
            while (size > 0 && shown[size - 1] == ' ')
                --size;
            put(stdout, shown, static_cast<std::size_t>(size));
            put(stdout, "\n");
        } else {
            put(stdout, shown, static_cast<std::size_t>(size));
            say(stdout, "%*s", std::max(blanks, 0) + (named > 0 ? 3 : 2), "");
        }
    }
    if (r.quantity != Quantity::none && r.quantity != Quantity::picture && fits_all(r))
        say(stdout, "These are the %s of those channels, not their picture carriers, which an analog tuner needs.\n",
            quantity_words(r.quantity, true));
    int unnamed = 0;
    for (int c = 0; c < list.count; ++c)
        unnamed += names[c] == nullptr && list.known[c];
    if (named > 0 && unnamed > 0) {
        put(stdout, unnamed == 1 ? "Channel " : "Channels ");
        for (int c = 0, said = 0; c < list.count; ++c) {
            if (names[c] != nullptr || !list.known[c])
                continue;
            ++said;
            put(stdout, said == 1 ? "" : said == unnamed ? " and " : ", ");
            say(stdout, "%d", c + 1);
        }
        put(stdout, unnamed == 1 ? " is in no published plan.\n" : " are in no published plan.\n");
    }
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
            if (q == Quantity::second_sound && quantity_of(c, q, 1) != 0) {
                put(stdout, "/");
                print_mhz(stdout, quantity_of(c, q, 1));
            }
        }
        say(stdout, "\t%s\n", system_of(c).name);
    }
    return finish(status_done);
}
