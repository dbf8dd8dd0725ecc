// tunereg: turns a list of tuning frequencies, one hexadecimal value a line on standard input, into a
// Windows Registry Editor import file on standard output that stores them as the DWORD values "1", "2",
// "3"... of the TV tuning services' auto-tune key.
//
// Exit status: 0 the whole list was converted, 1 the list reached the limit of 499 entries, 2 the input
// could not be read or the output could not be written, 3 a line was longer than 299 characters and the
// rest of the list was not converted.

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char head[] = "Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1]";
constexpr char entry_format[] = "\"%i\"=dword:%s\n";

constexpr int line_size = 300;    // room for 299 characters and the terminating NUL
constexpr int entry_limit = 500;  // the number the next entry would have after the last allowed one

constexpr int status_done = 0;
constexpr int status_limit = 1;
constexpr int status_failed = 2;
constexpr int status_long_line = 3;

void complain(const char *what)
{
    std::fprintf(stderr, "tunereg: %s: %s\n", what, std::strerror(errno));
}

}  // namespace

int main()
{
    char line[line_size] = {};
    int number = 1;
    bool more = true;  // false once the input has ended or failed, or a line was cut
    bool cut = false;  // a line was longer than line_size - 1 characters
    int status = status_done;

    std::fputs(head, stdout);
    std::fputs("\n", stdout);
    for (;;) {
        if (number == entry_limit) {
            status = status_limit;
            break;
        }

        if (!more) {
            if (cut)
                status = status_long_line;
            break;
        }

        // Read one line of at most line_size - 1 characters; the line end is not stored. fgets stops after
        // the first LF, and every LF found is overwritten, so the first LF in the buffer ends this line
        // even when the line holds a NUL.
        std::fflush(stdout);  // whoever reads the output sees each entry before the next line is read
        if (std::fgets(line, line_size, stdin) == nullptr) {
            more = false;
            line[0] = '\0';
        } else if (char *lf = static_cast<char *>(std::memchr(line, '\n', line_size - 1))) {
            *lf = '\0';
        } else if (std::feof(stdin) || std::ferror(stdin)) {
            more = false;
        } else {
            // line_size - 1 characters and no LF yet: the line is whole only if the input ends with them.
            const int c = std::getc(stdin);
            if (c != '\n') {
                more = false;
                cut = c != EOF;
            }
        }

        // The text ends at a NUL or a CR (the Registry Editor would take a CR for the start of a new line),
        // and a line with no text ends the list.
        line[std::strcspn(line, "\r")] = '\0';
        if (line[0] == '\0')
            break;

        std::printf(entry_format, number, line);
        ++number;
    }

    if (std::ferror(stdin)) {
        status = status_failed;
        complain("cannot read the input");
    }
    if (std::fflush(stdout) == EOF || std::ferror(stdout)) {
        status = status_failed;
        complain("cannot write the output");
    }
    if (status == status_long_line)
        std::fprintf(stderr, "tunereg: line %d is longer than %d characters; the rest of the list was not converted\n",
                     number - 1, line_size - 1);
    return status;
}
