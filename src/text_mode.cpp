// Standard input and output in the text mode that the Windows C run time gives a console program, for the
// builds for other platforms, so that every build reads and writes the same bytes:
// - input: a CR LF pair reads as one LF, also when a pipe delivers the CR and the LF in two reads; a
//   Ctrl-Z byte ends the input; a lone CR is an ordinary byte;
// - output: each LF is written as CR LF.
// Windows builds do not compile this file. The streams replace stdin and stdout before main runs; where
// TEXT_MODE_OUTPUT_ONLY is defined, as for tunelist, which reads its input as bytes, stdout alone.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdio_ext.h>
#include <unistd.h>

namespace {

#ifndef TEXT_MODE_OUTPUT_ONLY

constexpr char ctrl_z = '\x1a';

bool input_ended = false;  // the end of the input or a Ctrl-Z was read
bool cr_held = false;      // the last byte read was a CR whose next byte is not known yet

// Drops what follows a Ctrl-Z and turns each CR LF pair into LF, in place; a CR that ends buf while more
// input may follow is held back until the next byte shows whether it begins a pair. Returns the new size.
size_t to_text(char *buf, size_t n, bool more)
{
    if (const void *z = std::memchr(buf, ctrl_z, n)) {
        n = static_cast<size_t>(static_cast<const char *>(z) - buf);
        input_ended = true;
        more = false;
    }
    size_t kept = 0;
    const char *const end = buf + n;
    for (const char *p = buf; p < end;) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char *stop = cr != nullptr ? cr : end;
        std::memmove(buf + kept, p, static_cast<size_t>(stop - p));
        kept += static_cast<size_t>(stop - p);
        if (cr == nullptr)
            break;
        if (cr + 1 == end && more)
            cr_held = true;
        else if (cr + 1 == end || cr[1] != '\n')
            buf[kept++] = '\r';
        p = cr + 1;
    }
    return kept;
}

ssize_t read_text(void *, char *buf, size_t size)
{
    for (;;) {
        size_t n = 0;
        if (cr_held) {
            buf[n++] = '\r';
            cr_held = false;
        }
        bool more = false;  // more input may follow what is in buf
        if (!input_ended) {
            const ssize_t got = read(STDIN_FILENO, buf + n, size - n);
            // A failed read after a held CR passes the CR on (more stays false); the next read fails again.
            if (got < 0 && n == 0)
                return -1;
            if (got == 0)
                input_ended = true;
            if (got > 0) {
                n += static_cast<size_t>(got);
                more = true;
            }
        }
        n = to_text(buf, n, more);
        if (n > 0 || !cr_held)  // a held CR alone is no data yet: a size of 0 would mean the end
            return static_cast<ssize_t>(n);
    }
}

#endif

bool write_all(const char *buf, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, buf, size);
        if (n < 0)
            return false;
        buf += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

ssize_t write_text(void *, const char *buf, size_t size)
{
    // out collects the text with each LF turned into CR LF, and is written whenever it is full.
    char out[2 * BUFSIZ];
    size_t n = 0;
    for (size_t i = 0; i < size;) {
        size_t run = std::min(size - i, sizeof out - 2 - n);  // leaves room for a CR LF
        const void *lf = std::memchr(buf + i, '\n', run);
        if (lf != nullptr)
            run = static_cast<size_t>(static_cast<const char *>(lf) - (buf + i));
        std::memcpy(out + n, buf + i, run);
        n += run;
        i += run;
        if (lf != nullptr) {
            out[n++] = '\r';
            out[n++] = '\n';
            ++i;
        }
        if (n + 2 >= sizeof out || i == size) {
            if (!write_all(out, n))
                return -1;
            n = 0;
        }
    }
    return static_cast<ssize_t>(size);
}

[[gnu::constructor]] void open_text_streams()
{
#ifdef TEXT_MODE_OUTPUT_ONLY
    std::FILE *in = stdin;
#else
    std::FILE *in = fopencookie(nullptr, "r", {read_text, nullptr, nullptr, nullptr});
#endif
    std::FILE *out = fopencookie(nullptr, "w", {nullptr, write_text, nullptr, nullptr});
    if (in == nullptr || out == nullptr) {
        std::fprintf(stderr, "%s: cannot open the standard streams: %s\n", program_invocation_short_name,
                     std::strerror(errno));
        std::exit(2);
    }
    // The program has one thread: its streams need no locks.
    __fsetlocking(in, FSETLOCKING_BYCALLER);
    __fsetlocking(out, FSETLOCKING_BYCALLER);
    stdin = in;
    stdout = out;
}

}  // namespace
