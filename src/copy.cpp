// Checking a copy of the TV tuner's key that reg export wrote, before it is put back: a whole copy of that key
// alone, in UTF-16 as reg export writes it, with the Registry Editor's head, the key and the keys below it,
// every value line complete, and the empty line with which reg export ends it. A copy cut short, as a full
// disk or a copy that was stopped leaves it, or one that holds another key, would put back a part of the key
// or change another one. A copy of no key, which set-channels.cmd keeps where a view held none, is plain text
// that removes the key. The check only reads; it also gives what the copy holds, for saying what going back
// changes.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "registry.h"

namespace {

constexpr char head[] = "Windows Registry Editor Version 5.00";
constexpr char root[] = R"(HKEY_LOCAL_MACHINE\)";  // the root key, as a .reg file names it before key_path
constexpr long end_of_copy = -1;
constexpr long cut = -2;  // the copy ends in the middle of a character
constexpr unsigned byte_bits = 8;
constexpr long byte_order_mark = 0xFEFF;
constexpr int dword_digits = 8;
constexpr int key_room = 1024;   // the characters of a key's path that are compared; a longer one is another key
constexpr int name_room = 1024;  // the bytes of a value's name that are kept
constexpr unsigned long type_string = 1;  // REG_SZ
constexpr unsigned long type_binary = 3;  // REG_BINARY
constexpr unsigned long type_dword = 4;   // REG_DWORD
constexpr unsigned hex_base = 16;

// Reads the copy's UTF-16 characters, one ahead, and counts its lines.
struct Copy {
    long next;  // the next character, end_of_copy or cut
    int line;   // the line of next
};

long read_unit()
{
    const int low = std::getc(stdin);
    if (low == EOF)
        return end_of_copy;
    const int high = std::getc(stdin);
    if (high == EOF)
        return cut;
    return static_cast<long>(static_cast<unsigned>(high) << byte_bits | static_cast<unsigned>(low));
}

void advance(Copy &copy)
{
    if (copy.next == '\n')
        ++copy.line;
    copy.next = read_unit();
}

bool take(Copy &copy, long c)
{
    if (copy.next != c)
        return false;
    advance(copy);
    return true;
}

bool take_text(Copy &copy, const char *text)
{
    for (; *text != '\0'; ++text)
        if (!take(copy, *text))
            return false;
    return true;
}

bool at_line_end(const Copy &copy)
{
    return copy.next == '\r' || copy.next == '\n' || copy.next == end_of_copy || copy.next == cut;
}

bool take_line_end(Copy &copy)
{
    return take(copy, '\r') && take(copy, '\n');
}

bool is_hex(long c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A value's name, as UTF-8, cut where it is longer than the room for it.
struct Name {
    char text[name_room + 1];
    int size;
};

void add_to_name(Name *name, long c)
{
    char bytes[4];
    const int n = utf8_of(static_cast<unsigned long>(c), bytes);
    if (name != nullptr && name->size + n <= name_room) {
        std::memcpy(name->text + name->size, bytes, static_cast<std::size_t>(n));
        name->size += n;
        name->text[name->size] = '\0';
    }
}

// Reads a quoted text, as a value's name or a string, up to its closing quote, with \\ and \" inside it; into
// name, where given, without them.
bool take_quoted(Copy &copy, Name *name)
{
    if (name != nullptr)
        *name = Name{{}, 0};
    if (!take(copy, '"'))
        return false;
    while (!at_line_end(copy)) {
        if (take(copy, '"'))
            return true;
        if (take(copy, '\\') && at_line_end(copy))
            return false;
        add_to_name(name, copy.next);
        advance(copy);
    }
    return false;
}

// Reads the bytes of a hex: value, which reg export wraps with a backslash and two blanks on the next line.
bool take_bytes(Copy &copy)
{
    while (!at_line_end(copy)) {
        if (!is_hex(copy.next))
            return false;
        advance(copy);
        if (!is_hex(copy.next))
            return false;
        advance(copy);
        if (at_line_end(copy))
            return true;
        if (!take(copy, ','))
            return false;
        if (take(copy, '\\') && !(take_line_end(copy) && take_text(copy, "  ")))
            return false;
    }
    return true;
}

unsigned hex_digit(long c)
{
    return static_cast<unsigned>(c <= '9' ? c - '0' : (c | ' ') - 'a' + decimal_base);
}

// Reads a value line, and the lines that continue it: its name, where it has one, and what it holds.
bool take_value(Copy &copy, Name &name, Held &held)
{
    held = Held{true, type_string, 0, 0};
    name = Name{{}, 0};
    if (!take(copy, '@') && !take_quoted(copy, &name))
        return false;
    if (!take(copy, '='))
        return false;
    if (copy.next == '"')
        return take_quoted(copy, nullptr) && at_line_end(copy);
    if (take(copy, 'd')) {
        if (!take_text(copy, "word:"))
            return false;
        held = Held{true, type_dword, dword_digits / 2, 0};
        for (int i = 0; i < dword_digits; ++i) {
            if (!is_hex(copy.next))
                return false;
            held.hz = held.hz * hex_base + hex_digit(copy.next);
            advance(copy);
        }
        return at_line_end(copy);
    }
    if (!take_text(copy, "hex"))
        return false;
    held.type = type_binary;
    if (take(copy, '(')) {
        if (!is_hex(copy.next))
            return false;
        held.type = 0;
        while (is_hex(copy.next)) {
            held.type = held.type * hex_base + hex_digit(copy.next);
            advance(copy);
        }
        if (!take(copy, ')'))
            return false;
    }
    return take(copy, ':') && take_bytes(copy);
}

// The channel that a value's name gives as tunereg writes it (1 to 499, no leading zero), or 0.
int channel_named(const Name &name)
{
    if (name.size == 0 || name.size > 3 || name.text[0] < '1' || name.text[0] > '9' ||
        std::strspn(name.text, "0123456789") != static_cast<std::size_t>(name.size))
        return 0;
    const long number = std::strtol(name.text, nullptr, decimal_base);
    return number <= channel_limit ? static_cast<int>(number) : 0;
}

// Keeps a value of the key itself in what the copy holds.
void keep(Copied &copied, const Name &name, const Held &held)
{
    if (const int channel = channel_named(name)) {
        copied.channels[channel - 1] = held;
        return;
    }
    if (name.size + 1 > names_size - copied.others_size) {
        ++copied.others_left;
        return;
    }
    std::memcpy(copied.others + copied.others_size, name.text, static_cast<std::size_t>(name.size) + 1);
    copied.others_size += name.size + 1;
}

// Reads a key's line, [path], into path, as plain text where it can: a character beyond ASCII is none of the
// key's, and stands as a question mark.
bool take_key(Copy &copy, char *path, int &size)
{
    size = 0;
    if (!take(copy, '['))
        return false;
    while (!at_line_end(copy) && copy.next != ']') {
        if (size < key_room)
            path[size++] = copy.next > ' ' - 1 && copy.next < '~' + 1 ? static_cast<char>(copy.next) : '?';
        advance(copy);
    }
    path[size] = '\0';
    return take(copy, ']') && at_line_end(copy);
}

bool same_letters(const char *a, const char *b, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

// The key, or a key below it; first: the key itself, which reg export writes first.
bool is_the_key(const char *path, int size, bool first)
{
    const auto rooted = static_cast<int>(std::strlen(root));
    const auto length = rooted + static_cast<int>(std::strlen(key_path));
    if (size < length || !same_letters(path, root, static_cast<std::size_t>(rooted)) ||
        !same_letters(path + rooted, key_path, static_cast<std::size_t>(length - rooted)))
        return false;
    return size == length || (!first && path[length] == '\\');
}

int not_whole(const char *why, int line)
{
    if (std::ferror(stdin)) {
        complain("cannot read the copy");
        return status_failed;
    }
    say(stderr, "tunelist: the copy is not whole: %s", why);
    if (line > 0)
        say(stderr, " (line %d)", line);
    put(stderr, "\n");
    return status_different;
}

// Where a copy is cut short: at the end of the copy, or in the middle of a character.
bool ended(const Copy &copy)
{
    return copy.next == end_of_copy || copy.next == cut;
}

int cut_in_a_line(const Copy &copy)
{
    return not_whole("it ends in the middle of a line, as a full disk or a copy that was stopped leaves a file",
                     copy.line);
}

// Reads the end of a line, which reg export writes as CR LF; false, after saying why, where there is none.
bool line_end(Copy &copy, int &status)
{
    if (take(copy, '\r') && take(copy, '\n'))
        return true;
    status = ended(copy) ? cut_in_a_line(copy) : not_whole("a line does not end as reg export ends it", copy.line);
    return false;
}

// Reads a key's values, each on a line of its own, up to the empty line that ends them: status_done, or the
// status of what is wrong.
int take_values(Copy &copy, Copied *copied)
{
    static Name name;
    Held held{};
    int status = status_done;
    for (;;) {
        if (!line_end(copy, status))
            return status;
        if (copy.next == end_of_copy)
            return not_whole("it ends before the empty line with which reg export ends a copy, as a full disk or a "
                             "copy that was stopped leaves a file",
                             copy.line - 1);
        if (copy.next == '\r')
            return line_end(copy, status) ? status_done : status;
        const int line = copy.line;
        if (!take_value(copy, name, held))
            return ended(copy) ? cut_in_a_line(copy) : not_whole("a line is not a value as reg export writes it", line);
        if (copied != nullptr)
            keep(*copied, name, held);
    }
}

// Reads a key's line; status_done where it is the TV tuner's key (first) or a key below it.
int take_a_key(Copy &copy, bool first)
{
    static char path[key_room + 1];
    const int line = copy.line;
    int size = 0;
    if (!take_key(copy, path, size))
        return ended(copy) ? cut_in_a_line(copy)
                           : not_whole("a line is not a key's, where reg export writes one", line);
    if (is_the_key(path, size, first))
        return status_done;
    put(stderr, "tunelist: the copy is not a copy of the TV tuner's key alone: it holds the key ");
    show_bare(stderr, path, size, true, size == key_room, true, line_size);
    say(stderr, " (line %d), where it should hold only %s%s%s\n", line, root, key_path,
        first ? ", first" : " and the keys below it");
    return status_different;
}

// A copy of no key, as set-channels.cmd keeps it where a view held none: plain text, with the Registry Editor's
// head, an empty line, comments that say so, and the line that removes the key, which going back does.
int read_no_key(Copied &copied)
{
    static Line line;
    static char removal[sizeof root + sizeof key_path + 2];
    std::snprintf(removal, sizeof removal, "[-%s%s]", root, key_path);
    int number = 3;
    bool starts = read_line(line) && std::strcmp(line.text, head) == 0 && read_line(line) && line.size == 0;
    while (starts && read_line(line) && line.text[0] == ';')
        ++number;
    starts = starts && !line.too_long && line.text[0] == '[' && line.text[1] == '-';
    if (!starts && !std::ferror(stdin))
        return not_whole("it does not start as a file that reg export writes, in UTF-16 with the head \"Windows "
                         "Registry Editor Version 5.00\" and an empty line",
                         0);
    if (!std::ferror(stdin) && !same_letters(line.text, removal, sizeof removal))
        return not_whole("a copy of no key removes the TV tuner's key alone", number);
    while (read_line(line)) {
        ++number;
        if (line.size != 0)
            return not_whole("a copy of no key holds nothing after the line that removes the key", number);
    }
    if (std::ferror(stdin)) {
        complain("cannot read the copy");
        return status_failed;
    }
    copied.no_key = true;
    return status_done;
}

}  // namespace

int read_copy(Copied &copied)
{
    copied = Copied{};
    const int first = std::getc(stdin);
    if (first != EOF)
        std::ungetc(first, stdin);
    if (first == head[0])
        return read_no_key(copied);
    Copy copy{read_unit(), 1};
    if (!take(copy, byte_order_mark) || !take_text(copy, head) || !take_line_end(copy) || !take_line_end(copy))
        return not_whole("it does not start as a file that reg export writes, in UTF-16 with the head \"Windows "
                         "Registry Editor Version 5.00\" and an empty line",
                         0);
    if (copy.next == end_of_copy)
        return not_whole("it holds no key", copy.line);
    // Each key at the start of a line, after the head or after the empty line that ends a key's values.
    for (bool first_key = true; copy.next != end_of_copy; first_key = false) {
        int status = take_a_key(copy, first_key);
        copied.keys_below += first_key ? 0 : 1;
        if (status == status_done)
            status = take_values(copy, first_key ? &copied : nullptr);
        if (status != status_done)
            return status;
    }
    if (std::ferror(stdin)) {
        complain("cannot read the copy");
        return status_failed;
    }
    return status_done;
}

int check_copy()
{
    static Copied copied;
    return read_copy(copied);
}
