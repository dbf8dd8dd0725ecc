// Reading the registry: the check reads a list in hexadecimal hertz, as tunereg reads it, and says whether the
// TV tuner's key holds exactly its channels, in each registry view that Windows has, which tuning spaces the
// registry holds beside it, and whether a TV program has kept its fine-tuning under another one; the export
// writes the channels that the key holds as a plan in MHz. Both only read the registry.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#endif

#include "text.h"

namespace {

constexpr char key_path[] = R"(SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1)";

constexpr char key_name[] = "TS972-1";
constexpr int names_size = 4096;  // room for the names of the values that a key holds besides the channels
constexpr int spaces_limit = 64;  // the most keys under TVAutoTune that the check names
constexpr int longest_key = 255;  // the most characters that a registry key's name can have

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

// A key under TVAutoTune: the tuning space and input of a TV program, such as TS972-1, and whether it holds
// AutoTune, the fine-tuning that a TV program stores.
struct Space {
    char name[longest_key + 1];
    bool tuned;
    int channels;  // its values named as channels are, 1 to 499, such as a TV program may have tuned
};

// What the key holds in one registry view: each channel's value and the names of the other values; and the
// keys beside it under TVAutoTune.
struct Key {
    const char *view;  // as the check names it, such as "64-bit view"
    enum { read, none, failed } found;
    Held channels[channel_limit];
    char others[names_size];     // the names, each ended by a NUL
    int others_size;             // the bytes used in others
    int others_left;             // the names that did not fit
    bool has_spaces;             // there is a TVAutoTune key
    Space spaces[spaces_limit];  // in the order of their names' bytes
    int space_count;
    int spaces_left;  // the keys beyond spaces_limit
};

#ifdef _WIN32

constexpr char tuning_path[] = R"(SOFTWARE\Microsoft\TV System Services\TVAutoTune)";
constexpr char autotune[] = "AutoTune";
constexpr DWORD longest_name = 16383;  // the most characters that a registry value's name can have
constexpr unsigned decimal_base = 10;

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

// The values of an open key that are named as channels are.
int count_channels(HKEY key)
{
    static char name[longest_name + 1];
    int count = 0;
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return count;
        count += channel_of(name) != 0;
    }
}

// Reads the names of the keys under TVAutoTune in a view, and whether each holds AutoTune; false where they
// could not be read.
bool read_spaces(REGSAM flag, Key &key)
{
    HKEY handle = nullptr;
    LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, tuning_path, 0, KEY_READ | flag, &handle);
    key.has_spaces = result != ERROR_FILE_NOT_FOUND;
    if (result == ERROR_FILE_NOT_FOUND)
        return true;
    static char name[sizeof Space::name];
    for (DWORD i = 0; result == ERROR_SUCCESS; ++i) {
        DWORD name_size = sizeof name;
        result = RegEnumKeyExA(handle, i, name, &name_size, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS)
            break;
        if (key.space_count == spaces_limit) {
            ++key.spaces_left;
            continue;
        }
        Space &space = key.spaces[key.space_count++];
        std::memcpy(space.name, name, sizeof name);
        HKEY opened = nullptr;
        space.tuned = false;
        space.channels = 0;
        if (RegOpenKeyExA(handle, name, 0, KEY_READ | flag, &opened) == ERROR_SUCCESS) {
            space.tuned = RegQueryValueExA(opened, autotune, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
            space.channels = count_channels(opened);
            RegCloseKey(opened);
        }
    }
    if (handle != nullptr)
        RegCloseKey(handle);
    std::sort(key.spaces, key.spaces + key.space_count,
              [](const Space &a, const Space &b) { return std::strcmp(a.name, b.name) < 0; });
    if (result == ERROR_NO_MORE_ITEMS)
        return true;
    say(stderr, "tunelist: cannot read the keys under TVAutoTune in the %s: Windows error %ld\n", key.view, result);
    return false;
}

// Reads the key in a view, as the registry functions' flag names it; says on standard error why it could not.
void read_key(const char *view, REGSAM flag, Key &key)
{
    key.view = view;
    if (!read_spaces(flag, key)) {
        key.found = Key::failed;
        return;
    }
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
        say(stderr, "tunelist: cannot read the key in the %s: Windows error %ld\n", view, result);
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

// Replaces a file with another, in one step: the file is whole before, and after.
bool replace_file(const char *from, const char *to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// A file's full path, as Windows would open it, for saying where a file is.
const char *full_path(const char *file)
{
    static char path[MAX_PATH];
    const DWORD size = GetFullPathNameA(file, sizeof path, path, nullptr);
    return size > 0 && size < sizeof path ? path : file;
}

#else

// Other systems have no registry to check.
int read_keys(Key (&)[2])
{
    return 0;
}

bool replace_file(const char *from, const char *to)
{
    return std::rename(from, to) == 0;
}

const char *full_path(const char *file)
{
    return file;
}

#endif

bool is_dword(const Held &held)
{
    return held.found && held.type == type_dword && held.size == dword_size;
}

// What a value holds that is not a DWORD, such as "a REG_SZ value".
void print_kind(std::FILE *to, const Held &held)
{
    if (held.type == type_dword)
        say(to, "a DWORD of %lu bytes", held.size);
    else if (held.type < sizeof type_names / sizeof type_names[0])
        say(to, "a %s value", type_names[held.type]);
    else
        say(to, "a value of type %lu", held.type);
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
    say(stderr, "tunelist: left out, as no channel: from the key in the %s", key.view);
    for (int at = 0, n = 0; at < key.others_size; at += static_cast<int>(std::strlen(key.others + at)) + 1, ++n) {
        put(stderr, n == 0 ? " " : ", ");
        show_name(stderr, key.others + at);
    }
    if (key.others_left > 0)
        say(stderr, " and %d more", key.others_left);
    put(stderr, "\n");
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
