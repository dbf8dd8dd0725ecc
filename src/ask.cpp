// Asking the user, for the scripts: a question answered Y or N, or one of the ways that tunelist /ways wrote.
// The answer is read as the user types it: Y and N in either letter case, yes and no, the Hebrew כן and לא, and
// the Hebrew letters that the keys Y and N type on a Hebrew keyboard, ט and מ; a way by its number. Any other
// answer, or none, asks again, three times in all; standard input that ends is no answer. Only one line is
// read for each answer, so that a later question gets the next line.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "text.h"

namespace {

constexpr int times_asked = 3;
constexpr int answer_size = 64;     // the bytes of an answer that are read; a longer one is no answer
constexpr int choices_limit = 32;   // the most ways that a file of ways holds
constexpr int way_size = 64;        // room for a way's options, such as /column 12 /pictures south-africa
constexpr int meaning_size = 1024;  // room for what a way holds, in words

// The answers to a question of Y and N, in UTF-8: the words, and the letters of the keys on a Hebrew keyboard.
constexpr const char *yes_answers[] = {"y", "yes", "\xD7\x9B\xD7\x9F" /* כן */, "\xD7\x98" /* ט */};
constexpr const char *no_answers[] = {"n", "no", "\xD7\x9C\xD7\x90" /* לא */, "\xD7\x9E" /* מ */};

// A way that the user may take: its number in the question, the options that take it, and what it holds.
struct WayChoice {
    char choice[way_size];
    char options[way_size];
    char meaning[meaning_size];
};

struct Choices {
    WayChoice ways[choices_limit];
    int count;
};

enum class Read : unsigned char { answer, ended, failed };

// Whether the answer is typed in a console, which shows it and its Enter; else the answer's line ends on the
// screen as it would there.
bool typed_in_console = false;

#ifdef _WIN32

// A console gives the characters typed, whatever its code page: the line with its CR LF, a longer one in parts,
// the rest of which is left out.
Read read_console_line(HANDLE in, char *answer, int &size)
{
    wchar_t typed[answer_size];
    for (bool first = true;; first = false) {
        DWORD count = 0;
        if (ReadConsoleW(in, typed, answer_size - 1, &count, nullptr) == 0)
            return Read::failed;
        if (count == 0)
            return first ? Read::ended : Read::answer;
        if (first)
            size = WideCharToMultiByte(CP_UTF8, 0, typed, static_cast<int>(count), answer, answer_size - 1, nullptr,
                                       nullptr);
        if (typed[count - 1] == L'\n')
            return Read::answer;
    }
}

// One byte of standard input, as it comes: a pipe that its writer closed is its end.
Read read_byte(char &c)
{
    DWORD got = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) == 0)
        return GetLastError() == ERROR_BROKEN_PIPE ? Read::ended : Read::failed;
    return got == 0 ? Read::ended : Read::answer;
}

#else

Read read_byte(char &c)
{
    const ssize_t got = read(STDIN_FILENO, &c, 1);
    return got < 0 ? Read::failed : got == 0 ? Read::ended : Read::answer;
}

#endif

// A line of bytes, read one at a time, so that nothing beyond it is taken.
Read read_bytes_line(char *answer, int &size)
{
    for (;;) {
        char c = '\0';
        const Read read = read_byte(c);
        if (read == Read::failed)
            return read;
        if (read == Read::ended)
            return size > 0 ? Read::answer : Read::ended;
        if (c == '\n')
            return Read::answer;
        if (size < answer_size - 1)
            answer[size++] = c;
    }
}

// A console gives the characters typed; a pipe or a file gives bytes, UTF-8 or in the ANSI code page.
Read read_answer_bytes(char *answer, int &size, bool &utf8)
{
    size = 0;
#ifdef _WIN32
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    typed_in_console = GetConsoleMode(in, &mode) != 0;
    if (typed_in_console) {
        utf8 = true;
        return read_console_line(in, answer, size);
    }
#endif
    const Read read = read_bytes_line(answer, size);
    utf8 = is_utf8(answer, size);
    return read;
}

// Reads one answer as UTF-8, without its line end and the blanks around it, its ASCII letters in lower case.
Read read_answer(char *answer)
{
    static char typed[answer_size];
    int size = 0;
    bool utf8 = true;
    const Read read = read_answer_bytes(typed, size, utf8);
    while (size > 0 && (typed[size - 1] == '\r' || typed[size - 1] == '\n'))
        --size;
    int n = 0;
    for (const char *p = typed, *end = typed + size; p < end && n < answer_size - 4;) {
        const Char c = char_at(p, end, utf8);
        if (c.code == no_character) {
            answer[n++] = '?';  // a byte that is no character: no answer
            ++p;
        } else if (c.code < ascii_end) {
            answer[n++] = ascii_lower(static_cast<char>(c.code));
            p += c.size;
        } else {
            n += utf8_of(c.code, answer + n);
            p += c.size;
        }
    }
    const Text t = trim({answer, answer + n, true});
    const auto kept = static_cast<std::size_t>(t.end - t.begin);
    std::memmove(answer, t.begin, kept);
    answer[kept] = '\0';
    return read;
}

bool is_one_of(const char *answer, const char *const *answers, std::size_t count)
{
    return std::any_of(answers, answers + count, [answer](const char *a) { return std::strcmp(answer, a) == 0; });
}

bool is_yes(const char *answer)
{
    return is_one_of(answer, std::begin(yes_answers), std::size(yes_answers));
}

bool is_no(const char *answer)
{
    return is_one_of(answer, std::begin(no_answers), std::size(no_answers));
}

// Reads a file of ways as tunelist /ways writes it: a way a line, its number, its options and its meaning
// between tabs. False, after saying why, where it cannot be read or holds no way.
bool read_choices(const char *file, Choices &choices)
{
    std::FILE *from = std::fopen(file, "r");
    if (from == nullptr) {
        complain("cannot read the ways");
        return false;
    }
    static char line[way_size * 2 + meaning_size];
    choices.count = 0;
    while (choices.count < choices_limit && std::fgets(line, sizeof line, from) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        char *options = std::strchr(line, '\t');
        char *meaning = options != nullptr ? std::strchr(options + 1, '\t') : nullptr;
        if (meaning == nullptr)
            continue;
        *options++ = '\0';
        *meaning++ = '\0';
        WayChoice &w = choices.ways[choices.count++];
        std::snprintf(w.choice, sizeof w.choice, "%.*s", way_size - 1, line);
        std::snprintf(w.options, sizeof w.options, "%.*s", way_size - 1, options);
        std::snprintf(w.meaning, sizeof w.meaning, "%.*s", meaning_size - 1, meaning);
    }
    const bool read = std::ferror(from) == 0;
    std::fclose(from);
    if (!read)
        complain("cannot read the ways");
    else if (choices.count == 0)
        put(stderr, "tunelist: the file of ways holds no way, as tunelist /ways writes them\n");
    return read && choices.count > 0;
}

void say_choices(const Choices &choices)
{
    for (int i = 0; i < choices.count; ++i) {
        put(stderr, i == 0 ? "" : i + 1 == choices.count ? " or " : ", ");
        put(stderr, choices.ways[i].choice);
    }
}

const WayChoice *chosen(const Choices &choices, const char *answer)
{
    const WayChoice *w = std::find_if(choices.ways, choices.ways + choices.count,
                                      [answer](const WayChoice &c) { return std::strcmp(c.choice, answer) == 0; });
    return w != choices.ways + choices.count ? w : nullptr;
}

constexpr int ask_again = -1;

// What an answer gives: a status, or ask_again where it is none of the answers asked for.
int answered(const char *answer, const Choices *choices)
{
    if (choices == nullptr && is_yes(answer))
        return status_done;
    if (is_no(answer))
        return status_different;
    const WayChoice *w = choices != nullptr ? chosen(*choices, answer) : nullptr;
    if (w == nullptr)
        return ask_again;
    say(stdout, "%s\n", w->options);
    return finish(status_done);
}

void say_question(const char *question, const Choices *choices)
{
    put(stderr, question);
    put(stderr, " (");
    for (int i = 0; choices != nullptr && i < choices->count; ++i)
        say(stderr, "%s/", choices->ways[i].choice);
    put(stderr, choices != nullptr ? "N) " : "Y/N) ");
    std::fflush(stderr);  // a C run time may hold standard error back where it is no console
}

// What to answer, once an answer was none of them.
void say_answers(const Choices *choices)
{
    if (choices == nullptr) {
        put(stderr, "Answer Y or N.\n");
        return;
    }
    put(stderr, "Answer with the number of a way, ");
    say_choices(*choices);
    put(stderr, ", or N for none.\n");
}

// Asks the question, with the choices, until an answer is one of them: the status.
int ask_until_answered(const char *question, const Choices *choices)
{
    static char answer[answer_size];
    for (int asked = 1;; ++asked) {
        say_question(question, choices);
        const Read read = read_answer(answer);
        if (read == Read::failed) {
            complain("cannot read the answer");
            return status_failed;
        }
        if (!typed_in_console)
            put(stderr, "\n");
        if (read == Read::ended)
            return status_none;
        const int status = answered(answer, choices);
        if (status != ask_again)
            return status;
        if (asked == times_asked)
            return status_none;
        say_answers(choices);
    }
}

}  // namespace

int ask(const char *question, const char *ways)
{
    static Choices choices;
    if (ways != nullptr && !read_choices(ways, choices))
        return status_failed;
    for (int i = 0; ways != nullptr && i < choices.count; ++i) {
        say(stderr, "  %s: ", choices.ways[i].choice);
        put(stderr, choices.ways[i].meaning);
        put(stderr, "\n");
    }
    return ask_until_answered(question, ways != nullptr ? &choices : nullptr);
}
