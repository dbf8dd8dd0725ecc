// What converting, showing and checking share: reading a line, numbers in MHz, and saying what failed.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "tunelist.h"

namespace {

constexpr int decimals = 6;  // a frequency in MHz has six decimals at most: the hertz
constexpr unsigned decimal_base = 10;

}  // namespace

void read_bytes()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
}

bool read_line(Line &line)
{
    line.size = 0;
    line.too_long = false;
    int c = std::getc(stdin);
    if (c == EOF)
        return false;
    for (; c != '\n' && c != EOF; c = std::getc(stdin)) {
        if (c == '\r') {  // a CR LF pair ends the line as an LF does; a CR alone is a byte of the line
            c = std::getc(stdin);
            if (c == '\n')
                break;
            std::ungetc(c, stdin);
            c = '\r';
        }
        if (line.size == line_size - 1) {
            line.too_long = true;
            std::ungetc(c, stdin);
            break;
        }
        line.text[line.size++] = static_cast<char>(c);
    }
    line.text[line.size] = '\0';
    line.utf8 = is_utf8(line.text, line.size);
    return true;
}

void skip_rest_of_line()
{
    for (int c = std::getc(stdin); c != '\n' && c != EOF;)
        c = std::getc(stdin);
}

int mhz_text(char *text, unsigned long hz)
{
    unsigned long fraction = hz % hz_per_mhz;
    int used = fraction == 0 ? 0 : decimals;
    for (; used > 0 && fraction % decimal_base == 0; --used)
        fraction /= decimal_base;
    // Written from its last digit back, as printf would write it: the decimals, the point, the whole MHz.
    char backwards[3 * sizeof hz + decimals + 1];
    int size = 0;
    for (int i = 0; i < used; ++i, fraction /= decimal_base)
        backwards[size++] = static_cast<char>('0' + fraction % decimal_base);
    if (used > 0)
        backwards[size++] = '.';
    unsigned long whole = hz / hz_per_mhz;
    do {
        backwards[size++] = static_cast<char>('0' + whole % decimal_base);
        whole /= decimal_base;
    } while (whole > 0);
    const int kept = std::min(size, mhz_size - 1);  // printf would keep the first digits
    std::reverse_copy(backwards + size - kept, backwards + size, text);
    text[kept] = '\0';
    return kept;
}

void print_mhz(std::FILE *to, unsigned long hz)
{
    char text[mhz_size];
    put(to, text, static_cast<std::size_t>(mhz_text(text, hz)));
}

void complain(const char *what)
{
    say(stderr, "tunelist: %s: %s\n", what, std::strerror(errno));
}
