// The first stage of a conversion: the plan's lines, read whole, and what each is before its cells are read.
// A line ends at an LF, a CR LF pair or a CR alone, as Notepad reads them. A Ctrl-Z ends the plan where only
// blanks follow it, as copy leaves it; where more of the plan follows it, it did not end the plan, and its line
// is refused. A file in UTF-16, and a line too long for a plan, stop the reading there.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plan.h"

namespace {

constexpr char utf8_mark[] = "\xEF\xBB\xBF";

// Standard input, read a block at a time: the plan is read whole before anything is written.
constexpr std::size_t block_size = 65536;
struct Input {
    char block[block_size];
    std::size_t at;
    std::size_t size;
};
Input input;

int next_byte()
{
    if (input.at == input.size) {
        input.size = std::fread(input.block, 1, sizeof input.block, stdin);
        input.at = 0;
        if (input.size == 0)
            return EOF;
    }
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
Kind kind_of(int number, Line &line, Text &text, bool &marked)
{
    text = {line.text, line.text + line.size, line.utf8};
    marked = false;
    if (number == 0 && std::strncmp(text.begin, utf8_mark, 3) == 0)
        text.begin += 3;
    if (number == 0 && (std::strncmp(text.begin, "\xFF\xFE", 2) == 0 || std::strncmp(text.begin, "\xFE\xFF", 2) == 0))
        return Kind::utf16_mark;
    if (std::memchr(line.text, '\0', static_cast<std::size_t>(line.size)) != nullptr)
        return Kind::nul;
    if (line.too_long)
        return Kind::too_long;
    // The text keeps its blanks: a tab at either end splits off an empty cell. A mark ! at its end goes.
    const Text trimmed = trim(text);
    if (empty(trimmed))
        return Kind::empty;
    if (trimmed.end[-1] != '!')
        return Kind::text;
    marked = true;
    text.end = trimmed.end - 1;
    return empty(trim(text)) ? Kind::empty : Kind::text;
}

// A Ctrl-Z that only blanks and line ends follow ends the plan there; each that more of the plan follows is
// refused.
void end_at_ctrl_z(Plan &plan)
{
    bool more = false;  // a later line, or the rest of this one, holds text
    for (int i = plan.count - 1; i >= 0; --i) {
        Line &line = plan.lines[i];
        const char *z = plan.kinds[i] == Kind::text || plan.kinds[i] == Kind::empty ? find_ctrl_z(line) : nullptr;
        if (z == nullptr) {
            more = more || plan.kinds[i] != Kind::empty;
            continue;
        }
        const Text after = trim({z + 1, line.text + line.size, line.utf8});
        more = more || !empty(after);
        if (more) {
            plan.kinds[i] = Kind::ctrl_z;
            continue;
        }
        line.size = static_cast<int>(z - line.text);
        line.text[line.size] = '\0';
        plan.kinds[i] = kind_of(i, line, plan.texts[i], plan.marked[i]);
        plan.count = i + 1;
        more = plan.kinds[i] != Kind::empty;
    }
}

}  // namespace

bool read_plan(Plan &plan)
{
    plan.count = 0;
    plan.cut = false;
    while (plan.count < plan_lines && read_plan_line(plan.lines[plan.count])) {
        const int i = plan.count++;
        plan.kinds[i] = kind_of(i, plan.lines[i], plan.texts[i], plan.marked[i]);
        if (plan.kinds[i] == Kind::utf16_mark || plan.kinds[i] == Kind::nul || plan.kinds[i] == Kind::too_long)
            return !std::ferror(stdin);
    }
    if (plan.count == plan_lines)
        plan.cut = next_byte() != EOF;
    if (std::ferror(stdin))
        return false;
    end_at_ctrl_z(plan);
    return true;
}
