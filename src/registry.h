// Reading the registry: the TV tuner's key in each registry view that Windows has, with the keys beside it
// under TVAutoTune; and the files that tunelist replaces, by Windows' own calls. Other systems have no registry.

#ifndef REGISTRY_H
#define REGISTRY_H

#include "text.h"

constexpr char key_path[] = R"(SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1)";
constexpr char key_name[] = "TS972-1";
constexpr int spaces_limit = 64;  // the most keys under TVAutoTune that the check names
constexpr int longest_key = 255;  // the most characters that a registry key's name can have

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

// Reads the key in each registry view that this Windows has: two on 64-bit Windows, one on 32-bit Windows.
// Returns how many; 0 where there is no registry.
int read_keys(Key (&keys)[2]);

// Reads the key in the view that a script names: -64 or -32 on 64-bit Windows, none (nullptr) on 32-bit
// Windows. False, after saying why, where this Windows has no such view.
bool read_view(const char *view, Key &key);

// Replaces a file with another, in one step: the file is whole before, and after.
bool replace_file(const char *from, const char *to);

// A file's full path, as Windows would open it, for saying where a file is.
const char *full_path(const char *file);

bool is_dword(const Held &held);

// What a value holds that is not a DWORD, such as "a REG_SZ value".
void print_kind(std::FILE *to, const Held &held);

#endif
