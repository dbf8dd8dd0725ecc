// What the registry holds, said: the check reads a list in hexadecimal hertz, as tunereg reads it, and says
// whether the TV tuner's key holds exactly its channels, in each registry view that Windows has, which tuning
// spaces the registry holds beside it, and whether a TV program has kept its fine-tuning under another one; the
// export writes the channels that the key holds as a plan in MHz; the changes say what a list or a copy of the
// key would change in it. All only read the registry.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "registry.h"

namespace {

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
    say(stdout, "  Channel %d ", channel);
    if (c >= list.count) {
        if (is_dword(held)) {
            say(stdout, "is set to ");
            print_mhz(stdout, held.hz);
            put(stdout, " MHz");
        } else {
            say(stdout, "is set, to ");
            print_kind(stdout, held);
        }
        say(stdout, ", beyond the list's %d channel%s.\n", list.count, list.count == 1 ? "" : "s");
        return;
    }
    if (!held.found) {
        say(stdout, "is missing");
    } else if (is_dword(held)) {
        say(stdout, "is ");
        print_mhz(stdout, held.hz);
        put(stdout, " MHz");
    } else {
        say(stdout, "is ");
        print_kind(stdout, held);
        say(stdout, ", not a DWORD");
    }
    if (list.known[c]) {
        say(stdout, ": the list sets ");
        print_mhz(stdout, list.hz[c]);
        put(stdout, " MHz");
        put(stdout, ".\n");
    } else {
        say(stdout, ": line %d of the list sets no frequency that can be checked.\n", channel);
    }
}

// The values that the key keeps besides the channels, by name, in the order of their bytes.
void say_others(const Key &key)
{
    static const char *names[names_size];  // each name takes a byte at least, its NUL
    int count = 0;
    for (int at = 0; at < key.others_size; at += static_cast<int>(std::strlen(key.others + at)) + 1)
        names[count++] = key.others + at;
    std::sort(names, names + count, [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    put(stdout, count == 0 ? "  It holds no other value" : "  It also holds");
    for (int i = 0; i < count; ++i) {
        put(stdout, i == 0 ? " " : ", ");
        show_name(stdout, names[i]);
    }
    if (key.others_left > 0)
        say(stdout, " and %d more", key.others_left);
    put(stdout, ".\n");
}

// Whether two names of registry keys are the same, whose letters Windows compares in either case.
bool same_name(const char *a, const char *b)
{
    for (; *a != '\0' && ascii_lower(*a) == ascii_lower(*b); ++a, ++b) {
    }
    return ascii_lower(*a) == ascii_lower(*b);
}

// The keys under TVAutoTune, the tuning spaces of TV programs, by name, each with whether it holds AutoTune,
// the fine-tuning that a TV program stores.
void say_spaces(const Key &key)
{
    if (!key.has_spaces) {
        put(stdout, "  There is no TVAutoTune key.\n");
        return;
    }
    const Space *spaces = key.spaces;
    const int count = key.space_count;
    put(stdout, count == 0 ? "  TVAutoTune holds no key" : "  TVAutoTune holds");
    for (int i = 0; i < count; ++i) {
        put(stdout, i == 0 ? " " : i + 1 == count && key.spaces_left == 0 ? " and " : ", ");
        show_name(stdout, spaces[i].name);
        put(stdout, spaces[i].tuned ? " (with AutoTune" : " (no AutoTune");
        if (spaces[i].channels > 0 && !same_name(spaces[i].name, key_name))
            say(stdout, ", %d channel value%s", spaces[i].channels, spaces[i].channels == 1 ? "" : "s");
        put(stdout, ")");
    }
    if (key.spaces_left > 0)
        say(stdout, " and %d more", key.spaces_left);
    put(stdout, ".\n");
}

// Whether a TV program has kept its fine-tuning under another tuning space than TS972-1, and none under
// TS972-1, so that it may use that one: says which, and gives true.
bool say_other_spaces(const Key &key)
{
    int others = 0;
    for (int i = 0; i < key.space_count; ++i) {
        const Space &space = key.spaces[i];
        if (same_name(space.name, key_name) && space.tuned)
            return false;
        others += !same_name(space.name, key_name) && space.tuned;
    }
    if (others == 0)
        return false;
    put(stdout, "  A TV program has kept its fine-tuning under");
    for (int i = 0, told = 0; i < key.space_count; ++i) {
        if (same_name(key.spaces[i].name, key_name) || !key.spaces[i].tuned)
            continue;
        put(stdout, told == 0 ? " " : told + 1 == others ? " and " : ", ");
        show_name(stdout, key.spaces[i].name);
        ++told;
    }
    say(stdout, " and none under \"%s\": it may use %s, and not read these channels.\n", key_name,
        others == 1 ? "that tuning space" : "one of those tuning spaces");
    return true;
}

// Compares one view's key with the list and says what it finds: the status of that view.
int check_key(const Key &key, const Expected &list)
{
    if (key.found == Key::failed)
        return status_failed;
    if (key.found == Key::none) {
        say(stdout, "%s: no key. There is no HKLM\\%s, so no channel is set.\n", key.view, key_path);
        say_spaces(key);
        say_other_spaces(key);
        return status_different;
    }

    int differences = 0;
    for (int c = 0; c < channel_limit; ++c)
        differences += differs(key.channels[c], list, c);
    if (differences == 0)
        say(stdout, "%s: exact. The key holds channel%s 1 to %d as the list sets them.\n", key.view,
            list.count == 1 ? "" : "s", list.count);
    else
        say(stdout, "%s: %d difference%s from the list.\n", key.view, differences, differences == 1 ? "" : "s");
    for (int c = 0; c < channel_limit; ++c)
        if (differs(key.channels[c], list, c))
            say_difference(key.channels[c], list, c);

    say_others(key);
    say_spaces(key);
    const bool elsewhere = say_other_spaces(key);
    return differences != 0 ? status_different : elsewhere ? status_other_space : status_done;
}

// The status of the check from those of the views: a view that could not be read first, then a difference, then
// channels that a TV program may not read.
int worse(int a, int b)
{
    constexpr int order[] = {status_failed, status_different, status_other_space};
    const int *worst = std::find_if(std::begin(order), std::end(order), [&](int s) { return a == s || b == s; });
    return worst != std::end(order) ? *worst : status_done;
}

// What a view's key holds that a plan can give, for the export: the channels 1 to count, each a DWORD in the
// band, and nothing in between missing; false, after saying why, where it does not.
bool exportable(const Key &key, int &count)
{
    if (key.found == Key::none) {
        say(stderr, "tunelist: the %s has no key HKLM\\%s: there are no channels to write\n", key.view, key_path);
        return false;
    }
    count = 0;
    for (int c = 0; c < channel_limit; ++c)
        if (key.channels[c].found)
            count = c + 1;
    if (count == 0) {
        say(stderr, "tunelist: the key in the %s holds no channel: there are no channels to write\n", key.view);
        return false;
    }
    for (int c = 0; c < count; ++c) {
        const Held &held = key.channels[c];
        if (!held.found) {
            say(stderr,
                "tunelist: the key in the %s has no channel %d but holds channel %d: a plan sets channels 1 to n "
                "without a gap\n",
                key.view, c + 1, count);
            return false;
        }
        if (!is_dword(held)) {
            say(stderr, "tunelist: channel %d in the %s is ", c + 1, key.view);
            print_kind(stderr, held);
            put(stderr, ", not a DWORD: it holds no frequency\n");
            return false;
        }
        if (held.hz < band_lowest || held.hz > band_highest) {
            say(stderr, "tunelist: channel %d in the %s is ", c + 1, key.view);
            print_mhz(stderr, held.hz);
            put(stderr, " MHz, outside the band of 40 to 1002 MHz, where no TV channel lies\n");
            return false;
        }
    }
    return true;
}

// Says on standard error which values of a view's key the plan leaves out: AutoTune, and all that is no channel.
void say_left_out(const Key &key)
{
    if (key.others_size == 0 && key.others_left == 0)
        return;
    say(stderr, "tunelist: the key in the %s also holds", key.view);
    int names = 0;
    for (int at = 0; at < key.others_size; at += static_cast<int>(std::strlen(key.others + at)) + 1, ++names) {
        put(stderr, names == 0 ? " " : ", ");
        show_name(stderr, key.others + at);
    }
    if (key.others_left > 0)
        say(stderr, " and %d more", key.others_left);
    names += key.others_left;
    put(stderr, names == 1 ? ", which is no channel: the plan leaves it out, and setting the plan keeps it\n"
                           : ", which are no channels: the plan leaves them out, and setting the plan keeps them\n");
}

// Whether both views hold the same channels; says where they do not.
bool alike(const Key (&keys)[2], const int (&counts)[2])
{
    for (int c = 0; c < std::max(counts[0], counts[1]); ++c) {
        if (c < counts[0] && c < counts[1] && keys[0].channels[c].hz == keys[1].channels[c].hz)
            continue;
        say(stderr, "tunelist: the views differ: channel %d is ", c + 1);
        for (int v = 0; v < 2; ++v) {
            if (c < counts[v])
                print_mhz(stderr, keys[v].channels[c].hz);
            say(stderr, c < counts[v] ? " MHz in the %s" : "missing in the %s", keys[v].view);
            put(stderr, v == 0 ? " and " : "");
        }
        put(stderr, ": set-channels.cmd sets both views alike, so set your plan again first\n");
        return false;
    }
    return true;
}

// Writes the plan in MHz into a file, through a file of its own beside it that replaces it only once the whole
// plan is written, so that a plan is never emptied or cut; says where it is.
int write_plan_file(const char *file, const Key &key, int count)
{
    constexpr std::size_t longest_path = 4096;
    static char temporary[longest_path];
    if (std::snprintf(temporary, sizeof temporary, "%s.new", file) >= static_cast<int>(sizeof temporary)) {
        put(stderr, "tunelist: the file's name is too long\n");
        return status_failed;
    }
    std::FILE *to = std::fopen(temporary, "w");
    if (to == nullptr) {
        complain("cannot write the plan");
        return status_failed;
    }
    char mhz[mhz_size];
    for (int c = 0; c < count; ++c) {
        mhz_text(mhz, key.channels[c].hz);
        std::fputs(mhz, to);
        std::fputs("\n", to);
    }
    const bool written = std::fflush(to) == 0 && !std::ferror(to);
    if (std::fclose(to) != 0 || !written) {
        complain("cannot write the plan");
        std::remove(temporary);
        return status_failed;
    }
    if (!replace_file(temporary, file)) {
        complain("cannot replace the plan");
        std::remove(temporary);
        return status_failed;
    }
    say(stdout, "The plan that the key holds, %d channel%s, is in ", count, count == 1 ? "" : "s");
    show_name(stdout, full_path(file));
    put(stdout, ".\n");
    return finish(status_done);
}

// A tuning space's name in words: TS<n>-<m> is by convention the country code n and the input m, 0 for antenna
// and 1 for cable.
void say_meaning(const char *name)
{
    const auto digits = [](const char *p) { return std::strspn(p, "0123456789"); };
    const bool ts = (name[0] == 'T' || name[0] == 't') && (name[1] == 'S' || name[1] == 's');
    const std::size_t n = ts ? digits(name + 2) : 0;
    const std::size_t m = n > 0 && name[2 + n] == '-' ? digits(name + 3 + n) : 0;
    if (m == 0 || name[3 + n + m] != '\0') {
        put(stdout, "a key of another name than a tuning space's");
        return;
    }
    say(stdout, "country code %.*s, ", static_cast<int>(n), name + 2);
    const char *input = name + 3 + n;
    if (std::strcmp(input, "0") == 0)
        put(stdout, "antenna input");
    else if (std::strcmp(input, "1") == 0)
        put(stdout, "cable input");
    else
        say(stdout, "input %s", input);
}

// Names a tuning space besides TS972-1 that holds AutoTune or channel values, in its view, with what its name
// means; false for another one.
bool say_space(const Key &key, const Space &space)
{
    if (same_name(space.name, key_name) || (!space.tuned && space.channels == 0))
        return false;
    const char *s = space.channels == 1 ? "" : "s";
    put(stdout, "  ");
    show_name(stdout, space.name);
    say(stdout, " in the %s: ", std::strcmp(key.view, "Registry") == 0 ? "registry" : key.view);
    say_meaning(space.name);
    if (space.tuned)
        put(stdout, "; a TV program keeps its fine-tuning there (AutoTune)");
    if (space.tuned && space.channels > 0)
        say(stdout, ", with %d channel value%s", space.channels, s);
    if (!space.tuned)
        say(stdout, "; it holds %d channel value%s but no fine-tuning: a TV program may have tuned there",
            space.channels, s);
    put(stdout, ".\n");
    return true;
}

// What a list sets of channel c + 1, as a key would hold it.
Held held_of(const Expected &list, int c)
{
    return c < list.count && list.known[c] ? Held{true, 4, 4, list.hz[c]} : Held{false, 0, 0, 0};
}

bool same_value(const Held &a, const Held &b)
{
    return a.found == b.found && (!a.found || (a.type == b.type && a.size == b.size && a.hz == b.hz));
}

// A channel's value in words: its frequency, or what it is where it is no DWORD.
void say_held(const Held &held)
{
    if (is_dword(held)) {
        print_mhz(stdout, held.hz);
        put(stdout, " MHz");
    } else {
        print_kind(stdout, held);
    }
}

// Says each channel that changes from what the key holds to what the list or the copy sets: its count.
int say_channel_changes(const Held *now, const Held *then, const char *added)
{
    int changes = 0;
    for (int c = 0; c < channel_limit; ++c) {
        if (same_value(now[c], then[c]))
            continue;
        ++changes;
        say(stdout, "  channel %d: ", c + 1);
        if (now[c].found && then[c].found && is_dword(now[c]) && is_dword(then[c])) {
            print_mhz(stdout, now[c].hz);  // channel 3: 77.25 -> 77.5 MHz
            put(stdout, " -> ");
            say_held(then[c]);
        } else if (now[c].found && then[c].found) {
            say_held(now[c]);
            put(stdout, " -> ");
            say_held(then[c]);
        } else {
            say_held(now[c].found ? now[c] : then[c]);
            say(stdout, ", %s", now[c].found ? "removed" : added);
        }
        put(stdout, "\n");
    }
    return changes;
}

bool same_channels(const Key &a, const Key &b)
{
    return a.found == b.found &&
           std::equal(a.channels, a.channels + channel_limit, b.channels, b.channels + channel_limit, same_value);
}

// Whether a name is among names, each ended by a NUL.
bool among(const char *name, const char *names, int size)
{
    for (int at = 0; at < size; at += static_cast<int>(std::strlen(names + at)) + 1)
        if (std::strcmp(names + at, name) == 0)
            return true;
    return false;
}

// Says each name of a list of NUL-ended names that the other list lacks, with what going back does to it; gives
// how many.
int say_names_not_among(const char *names, int size, const char *others, int others_size, const char *done)
{
    int count = 0;
    for (int at = 0; at < size; at += static_cast<int>(std::strlen(names + at)) + 1) {
        if (among(names + at, others, others_size))
            continue;
        put(stdout, "  ");
        show_name(stdout, names + at);
        say(stdout, ": %s\n", done);
        ++count;
    }
    return count;
}

// Says each value besides the channels that going back removes or puts back.
int say_other_changes(const Key &key, const Copied &copied)
{
    const int removed = say_names_not_among(key.others, key.others_size, copied.others, copied.others_size, "removed");
    return removed + say_names_not_among(copied.others, copied.others_size, key.others, key.others_size, "put back");
}

int count_found(const Held *channels)
{
    return static_cast<int>(std::count_if(channels, channels + channel_limit, [](const Held &h) { return h.found; }));
}

// What going back to a copy changes in its view.
int say_going_back(const Key &key, const Copied &copied)
{
    const int channels = count_found(key.channels);
    if (copied.no_key && key.found == Key::none) {
        put(stdout, "  no key, as the copy is of none: nothing changes\n");
        return status_done;
    }
    if (copied.no_key) {
        say(stdout, "  no key: going back removes the key, with its %d channel%s", channels, channels == 1 ? "" : "s");
        put(stdout, key.others_size > 0 ? " and its other values\n" : "\n");
        return status_different;
    }
    static Held none[channel_limit];
    if (key.found == Key::none)
        put(stdout, "  there is no key now: going back makes it as the copy holds it\n");
    int changes = say_channel_changes(key.found == Key::none ? none : key.channels, copied.channels, "put back");
    if (key.found != Key::none)
        changes += say_other_changes(key, copied);
    if (changes == 0 && key.found != Key::none)
        put(stdout, "  no channel changes: the key holds the channels that the copy holds\n");
    return changes > 0 || key.found == Key::none ? status_different : status_done;
}

}  // namespace

int show_spaces()
{
    static Key keys[2];
    const int views = read_keys(keys);
    if (views == 0) {
        put(stderr, "tunelist: there is no Windows registry here to read\n");
        return status_failed;
    }
    int listed = 0;
    for (int v = 0; v < views; ++v) {
        if (keys[v].found == Key::failed)
            return status_failed;
        for (int i = 0; i < keys[v].space_count; ++i)
            listed += say_space(keys[v], keys[v].spaces[i]);
    }
    return finish(listed > 0 ? status_other_space : status_done);
}

int check()
{
    static Expected list;
    bool in_mhz = false;
    int status = read_list(list, in_mhz) ? status_done : status_different;
    if (std::ferror(stdin)) {
        complain("cannot read the list");
        return status_failed;
    }
    if (in_mhz) {
        put(stderr,
            "tunelist: this is a plan in MHz, not a list: check it with tunelist < mhz.txt | tunelist /check\n");
        return status_usage;
    }
    static Key keys[2];
    const int views = read_keys(keys);
    if (views == 0)
        put(stderr, "tunelist: there is no Windows registry here to check\n");
    for (int i = 0; i < views; ++i)
        status = worse(status, check_key(keys[i], list));
    return finish(views == 0 ? status_failed : status);
}

int export_plan(const char *file)
{
    static Key keys[2];
    const int views = read_keys(keys);
    if (views == 0) {
        put(stderr, "tunelist: there is no Windows registry here to export\n");
        return status_failed;
    }
    int counts[2] = {};
    for (int v = 0; v < views; ++v) {
        if (keys[v].found == Key::failed)
            return status_failed;
        if (!exportable(keys[v], counts[v]))
            return status_different;
    }
    if (views == 2 && !alike(keys, counts))
        return status_different;
    for (int v = 0; v < views; ++v)
        say_left_out(keys[v]);
    if (file != nullptr)
        return write_plan_file(file, keys[0], counts[0]);
    for (int c = 0; c < counts[0]; ++c) {
        print_mhz(stdout, keys[0].channels[c].hz);
        put(stdout, "\n");
    }
    return finish(status_done);
}

int show_key(const char *view)
{
    static Key key;
    if (!read_view(view, key) || key.found == Key::failed)
        return status_failed;
    return key.found == Key::read ? status_done : status_different;
}

int show_changes(bool from_copy, const char *view)
{
    static Key keys[2];
    if (from_copy) {
        static Copied copied;
        const int whole = read_copy(copied);
        if (whole != status_done)
            return whole;
        if (!read_view(view, keys[0]) || keys[0].found == Key::failed)
            return status_failed;
        return finish(say_going_back(keys[0], copied));
    }
    static Expected list;
    bool in_mhz = false;
    const bool read = read_list(list, in_mhz);
    if (std::ferror(stdin)) {
        complain("cannot read the list");
        return status_failed;
    }
    if (!read || in_mhz) {
        put(stderr, "tunelist: this is no list that tunereg wrote: convert the plan first, then give its list\n");
        return status_usage;
    }
    const int views = read_keys(keys);
    if (views == 0) {
        put(stderr, "tunelist: there is no Windows registry here to read\n");
        return status_failed;
    }
    static Held listed[channel_limit];
    for (int c = 0; c < channel_limit; ++c)
        listed[c] = held_of(list, c);
    int changes = 0;
    for (int v = 0; v < views; ++v) {
        if (keys[v].found == Key::failed)
            return status_failed;
        if (v == 1 && same_channels(keys[0], keys[1]))
            break;
        if (views == 1)
            put(stdout, "The channels that change:\n");
        else if (same_channels(keys[0], keys[1]))
            put(stdout, "The channels that change, in both views:\n");
        else
            say(stdout, "The channels that change in the %s:\n", keys[v].view);
        const int n = say_channel_changes(keys[v].channels, listed, "added");
        if (n == 0)
            put(stdout, "  none: the key holds these channels already\n");
        changes += n;
    }
    return finish(changes > 0 ? status_different : status_done);
}
