// Reading the registry, by Windows' own calls: the TV tuner's key in each registry view, and the keys beside it
// under TVAutoTune; and replacing a file in one step.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "registry.h"

namespace {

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

}  // namespace

#ifdef _WIN32

namespace {

// Whether this Windows has two registry views, as 64-bit Windows has.
bool two_views()
{
    BOOL wow64 = FALSE;
    return sizeof(void *) == sizeof(std::uint64_t) || (IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
}

constexpr char tuning_path[] = R"(SOFTWARE\Microsoft\TV System Services\TVAutoTune)";
constexpr char autotune[] = "AutoTune";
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

}  // namespace

// A 64-bit program runs on 64-bit Windows only; a 32-bit one asks.
int read_keys(Key (&keys)[2])
{
    if (two_views()) {
        read_key("64-bit view", KEY_WOW64_64KEY, keys[0]);
        read_key("32-bit view", KEY_WOW64_32KEY, keys[1]);
        return 2;
    }
    read_key("Registry", 0, keys[0]);
    return 1;
}

bool read_view(const char *view, Key &key)
{
    const bool two = two_views();
    if (two && view != nullptr && std::strcmp(view, "-64") == 0) {
        read_key("64-bit view", KEY_WOW64_64KEY, key);
    } else if (two && view != nullptr && std::strcmp(view, "-32") == 0) {
        read_key("32-bit view", KEY_WOW64_32KEY, key);
    } else if (!two && view == nullptr) {
        read_key("Registry", 0, key);
    } else {
        put(stderr, two ? "tunelist: 64-bit Windows has two registry views: name one, -64 or -32\n"
                        : "tunelist: 32-bit Windows has one registry view, which is named by none\n");
        return false;
    }
    return true;
}

bool replace_file(const char *from, const char *to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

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

bool read_view(const char *, Key &)
{
    put(stderr, "tunelist: there is no Windows registry here to read\n");
    return false;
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

void print_kind(std::FILE *to, const Held &held)
{
    if (held.type == type_dword)
        say(to, "a DWORD of %lu bytes", held.size);
    else if (held.type < sizeof type_names / sizeof type_names[0])
        say(to, "a %s value", type_names[held.type]);
    else
        say(to, "a value of type %lu", held.type);
}
