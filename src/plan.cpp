// The first stage of a conversion: the plan's lines, read whole, and what each is before its cells are read.
// A line ends at an LF, a CR LF pair or a CR alone, as Notepad reads them. A file that starts with UTF-16's mark,
// as Notepad's "Unicode" saves it, is read as the text it is, in UTF-8. A Ctrl-Z ends the plan where only blanks
// follow it, as copy leaves it; where more of the plan follows it, it did not end the plan, and its line is
// refused. UTF-16 that cannot be read, and a line too long for a plan, stop the reading there.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plan.h"

namespace {

constexpr char utf8_mark[] = "\xEF\xBB\xBF";

// Standard input, read a block at a time: the plan is read whole before anything is written. A file in UTF-16
// is read a block of its bytes at a time, and each block made UTF-8.
constexpr std::size_t block_size = 65536;
enum class Order : unsigned char { none, little_end_first, big_end_first };
struct Input {
    char block[block_size * 3 / 2 + 4];  // room for a block of UTF-16 made UTF-8
    std::size_t at;
    std::size_t size;
    bool started;
    Order order;         // UTF-16 with its mark, and the order of its bytes
    unsigned long high;  // the first half of a pair of UTF-16 units, still without its second
    bool unreadable;     // the UTF-16 holds a unit that is no character, or ends in the middle of one
    unsigned char odd;   // a byte of a unit whose other byte is in the next block
    bool odd_held;
};
Input input;
char raw[block_size];

// Makes the UTF-16 units of the bytes read UTF-8.
void decode(std::size_t bytes)
{
    constexpr unsigned long high_first = 0xD800;
    constexpr unsigned long low_first = 0xDC00;
    constexpr unsigned long low_last = 0xDFFF;
    constexpr unsigned long pairs_start = 0x10000;
    constexpr unsigned half_bits = 10;
    std::size_t i = 0;
    input.size = 0;
    while (!input.unreadable) {
        unsigned char pair[2];
        if (input.odd_held && i < bytes) {
            pair[0] = input.odd;
            pair[1] = static_cast<unsigned char>(raw[i++]);
            input.odd_held = false;
        } else if (i + 1 < bytes) {
            pair[0] = static_cast<unsigned char>(raw[i]);
            pair[1] = static_cast<unsigned char>(raw[i + 1]);
            i += 2;
        } else {
            if (i < bytes) {
                input.odd = static_cast<unsigned char>(raw[i]);
                input.odd_held = true;
            }
            return;
        }
        const unsigned long unit =
            input.order == Order::little_end_first ? pair[0] | pair[1] << 8U : pair[1] | pair[0] << 8U;
        if (input.high != 0) {
            if (unit < low_first || unit > low_last) {
                input.unreadable = true;
                return;
            }
            input.size += static_cast<std::size_t>(utf8_of(
                pairs_start + ((input.high - high_first) << half_bits) + (unit - low_first), input.block + input.size));
            input.high = 0;
        } else if (unit >= high_first && unit < low_first) {
            input.high = unit;
        } else if (unit >= low_first && unit <= low_last) {
            input.unreadable = true;
        } else {
            input.size += static_cast<std::size_t>(utf8_of(unit, input.block + input.size));
        }
    }
}

// Reads the next block; false at the end of the input, or where UTF-16 cannot be read further.
bool fill()
{
    input.at = 0;
    input.size = 0;
    if (!input.started) {
        input.started = true;
        input.size = std::fread(input.block, 1, block_size, stdin);
        const bool little = input.size >= 2 && std::memcmp(input.block, "\xFF\xFE", 2) == 0;
        const bool big = input.size >= 2 && std::memcmp(input.block, "\xFE\xFF", 2) == 0;
        if (!little && !big)
            return input.size > 0;
        input.order = little ? Order::little_end_first : Order::big_end_first;
        const std::size_t bytes = input.size - 2;
        std::memcpy(raw, input.block + 2, bytes);
        decode(bytes);
        if (input.size > 0)
            return true;
    }
    if (input.order == Order::none) {
        input.size = std::fread(input.block, 1, block_size, stdin);
        return input.size > 0;
    }
    while (input.size == 0 && !input.unreadable) {
        const std::size_t bytes = std::fread(raw, 1, sizeof raw, stdin);
        if (bytes == 0) {
            input.unreadable = input.odd_held || input.high != 0;
            return false;
        }
        decode(bytes);
    }
    return input.size > 0;
}

int next_byte()
{
    if (input.at == input.size && !fill())
        return EOF;
    return static_cast<unsigned char>(input.block[input.at++]);
}

// Puts back the byte just read, which is still in the block.
void put_back()
{
    --input.at;
}

// Reads the next line, ended by LF, CR LF or CR; false at the end of the input. Its bytes are copied a stretch
// at a time, up to the line's end or the block's.
bool read_plan_line(Line &line)
{
    line.size = 0;
    line.too_long = false;
    for (bool read = false;; read = true) {
        if (input.at == input.size && next_byte() != EOF)
            put_back();
        if (input.at == input.size) {
            if (!read)
                return false;
            break;
        }
        const char *p = input.block + input.at;
        const char *end = input.block + input.size;
        const auto *stop = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        stop = stop != nullptr ? stop : end;
        const auto *cr = static_cast<const char *>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
        stop = cr != nullptr ? cr : stop;
        const auto room = static_cast<std::size_t>(line_size - 1 - line.size);
        const auto size = std::min(room, static_cast<std::size_t>(stop - p));
        std::memcpy(line.text + line.size, p, size);
        line.size += static_cast<int>(size);
        input.at += size;
        if (size < static_cast<std::size_t>(stop - p)) {
            line.too_long = true;  // the rest is not read
            break;
        }
        if (stop == end)
            continue;  // the line goes on in the next block
        ++input.at;
        if (*stop == '\r' && next_byte() != '\n' && input.size > 0)
            put_back();  // a CR alone ends the line too
        break;
    }
    line.text[line.size] = '\0';
    line.utf8 = is_utf8(line.text, line.size);
    return true;
}

const char *find_ctrl_z(const Line &line)
{
    return static_cast<const char *>(std::memchr(line.text, ctrl_z, static_cast<std::size_t>(line.size)));
}

// What a line is, and its text: after the mark that Notepad may write at the start of UTF-8 text, and before a
// mark ! at its end.
LineKind kind_of_line(int number, Line &line, Text &text, bool &marked)
{
    text = {line.text, line.text + line.size, line.utf8};
    marked = false;
    if (number == 0 && std::strncmp(text.begin, utf8_mark, 3) == 0)
        text.begin += 3;
    if (std::memchr(line.text, '\0', static_cast<std::size_t>(line.size)) != nullptr)
        return LineKind::nul;
    if (line.too_long)
        return LineKind::too_long;
    // The text keeps its blanks: a tab at either end splits off an empty cell. A mark ! at its end goes.
    const Text trimmed = trim(text);
    if (empty(trimmed))
        return LineKind::empty;
    if (trimmed.end[-1] != '!')
        return LineKind::text;
    marked = true;
    text.end = trimmed.end - 1;
    return empty(trim(text)) ? LineKind::empty : LineKind::text;
}

// A Ctrl-Z that only blanks and line ends follow ends the plan there; each that more of the plan follows is
// refused.
void end_at_ctrl_z(Plan &plan)
{
    bool more = false;  // a later line, or the rest of this one, holds text
    for (int i = plan.count - 1; i >= 0; --i) {
        Line &line = plan.lines[i];
        const bool readable = plan.kinds[i] == LineKind::text || plan.kinds[i] == LineKind::empty;
        const char *z = readable ? find_ctrl_z(line) : nullptr;
        if (z == nullptr) {
            more = more || plan.kinds[i] != LineKind::empty;
            continue;
        }
        const Text after = trim({z + 1, line.text + line.size, line.utf8});
        more = more || !empty(after);
        if (more) {
            plan.kinds[i] = LineKind::ctrl_z;
            continue;
        }
        line.size = static_cast<int>(z - line.text);
        line.text[line.size] = '\0';
        plan.kinds[i] = kind_of_line(i, line, plan.texts[i], plan.marked[i]);
        plan.count = i + 1;
        more = plan.kinds[i] != LineKind::empty;
    }
}

}  // namespace

bool read_plan(Plan &plan)
{
    plan.count = 0;
    plan.cut = false;
    while (plan.count < plan_lines && read_plan_line(plan.lines[plan.count])) {
        const int i = plan.count++;
        plan.kinds[i] = kind_of_line(i, plan.lines[i], plan.texts[i], plan.marked[i]);
        const LineKind k = plan.kinds[i];
        if (k == LineKind::nul || k == LineKind::too_long)
            return !std::ferror(stdin);
    }
    if (input.unreadable && plan.count < plan_lines) {
        // The UTF-16 stops being text here: the rest is not read.
        Line &line = plan.lines[plan.count];
        line.size = 0;
        line.text[0] = '\0';
        line.too_long = false;
        line.utf8 = true;
        plan.texts[plan.count] = {line.text, line.text, true};
        plan.marked[plan.count] = false;
        plan.kinds[plan.count++] = LineKind::unreadable;
        return !std::ferror(stdin);
    }
    if (plan.count == plan_lines)
        plan.cut = next_byte() != EOF;
    if (std::ferror(stdin))
        return false;
    end_at_ctrl_z(plan);
    return true;
}
