#!/usr/bin/env python3
"""The tunereg executable as a process, with real pipes, files and a pseudo-terminal: the bytes it writes
for each input, when they arrive, its exit status and what it says when a read or a write fails.

Run one group of tests by naming its class, e.g. `test_program.py Cases`; common.py says which program.
"""

import os
import pty
import re
import select
import subprocess
import termios
import time
import tempfile
import unittest

import common
from common import (A299, FREQS, HEAD, TIMEOUT, WINDOWS, command, entry, feed_forever, listing, long_line, main,
                    message, output, run, wine_screen)


# name, input, expected output, expected status, expected standard error (None: empty), arguments
CASES = [
    ("empty input", b"", HEAD, 0, None),
    ("first line empty", b"\n0AB3F2C0\n", HEAD, 0, None),
    ("two lines then an empty line", b"0AB3F2C0\n0AB8AC20\n\n0ABD6580\n",
     b"Windows Registry Editor Version 5.00\r\n\r\n"
     b"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1]\r\n"
     b'"1"=dword:0AB3F2C0\r\n"2"=dword:0AB8AC20\r\n', 0, None),
    ("last line without a line end", b"0AB3F2C0\n0AB8AC20", output(b"0AB3F2C0", b"0AB8AC20"), 0, None),
    ("CR LF line ends", b"0AB3F2C0\r\n0AB8AC20\r\n", output(b"0AB3F2C0", b"0AB8AC20"), 0, None),
    ("498 lines", listing(FREQS[:498]), output(*FREQS[:498]), 0, None),
    ("499 lines", listing(FREQS[:499]), output(*FREQS[:499]), 1, None),
    ("499 lines, the last without a line end", listing(FREQS[:498]) + FREQS[498], output(*FREQS[:499]), 1, None),
    ("499 lines then an empty line", listing(FREQS[:499]) + b"\n", output(*FREQS[:499]), 1, None),
    ("500 lines", listing(FREQS[:500]), output(*FREQS[:499]), 1, None),
    ("620 lines with CR LF", listing(FREQS, b"\r\n"), output(*FREQS[:499]), 1, None),
    ("299 characters, LF", A299 + b"\n0AB3F2C0\n", output(A299, b"0AB3F2C0"), 0, None),
    ("299 characters, CR LF", A299 + b"\r\n0AB3F2C0\r\n", output(A299, b"0AB3F2C0"), 0, None),
    ("299 characters at the end of the input", b"0AB3F2C0\n" + A299, output(b"0AB3F2C0", A299), 0, None),
    ("300 characters, LF", b"0AB3F2C0\n" + A299 + b"B\n0AB8AC20\n", output(b"0AB3F2C0", A299), 3, long_line(2)),
    ("300 characters, CR LF", A299 + b"B\r\n0AB8AC20\r\n", output(A299), 3, long_line(1)),
    ("300 characters at the end of the input", A299 + b"B", output(A299), 3, long_line(1)),
    ("299 characters, a lone CR, then more", A299 + b"\rB\n0AB8AC20\n", output(A299), 3, long_line(1)),
    ("over-long line as entry 499", listing(FREQS[:498]) + b"C" * 400 + b"\n0AB8AC20\n",
     output(*FREQS[:498], b"C" * 299), 1, None),
    ("NUL first", b"\x000AB3F2C0\n0AB8AC20\n", HEAD, 0, None),
    ("NUL as the fourth byte", b"0AB\x003F2C0\n0AB8AC20\n", output(b"0AB", b"0AB8AC20"), 0, None),
    ("400 bytes, NUL as the sixth", b"0AB3F\x00" + b"D" * 394 + b"\n0AB8AC20\n", output(b"0AB3F"), 3, long_line(1)),
    ("400 bytes, NUL first", b"\x00" + b"D" * 399 + b"\n0AB8AC20\n", HEAD, 0, None),
    ("lone CR cannot start a new registry line",
     b'00000001\r[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r"a"="b"\n00000002\n', output(b"00000001", b"00000002"), 0, None),
    ("CR first ends the list", b"\r0AB3F2C0\n0AB8AC20\n", HEAD, 0, None),
    ("CR CR LF", b"0AB3F2C0\r\r\n0AB8AC20\n", output(b"0AB3F2C0", b"0AB8AC20"), 0, None),
    ("lone CR at the end of the input", b"0AB3F2C0\r", output(b"0AB3F2C0"), 0, None),
    ("Ctrl-Z ends the input", b"0AB3F2C0\n0AB8\x1aAC20\n0ABD6580\n", output(b"0AB3F2C0", b"0AB8"), 0, None),
    ("Ctrl-Z first", b"\x1a0AB3F2C0\n", HEAD, 0, None),
    ("Ctrl-Z after a CR", b"0AB3F2C0\r\x1a\n0AB8AC20\n", output(b"0AB3F2C0"), 0, None),
    ("byte 255", b"\xff0AB3F2C0\xff\n\xff\n", output(b"\xff0AB3F2C0\xff", b"\xff"), 0, None),
    ("percent signs", b"%s%n%d%%\n%i\n", output(b"%s%n%d%%", b"%i"), 0, None),
    ("blanks only", b"   \n\t\n 0AB3F2C0 \n", output(b"   ", b"\t", b" 0AB3F2C0 "), 0, None),
    ("not hexadecimal, longer than a DWORD", b"tuning\n123456789ABCDEF0\n", output(b"tuning", b"123456789ABCDEF0"),
     0, None),
    ("arguments are ignored", b"0AB3F2C0\n", output(b"0AB3F2C0"), 0, None, ("--help", "/?", "x.txt")),
]


class Cases(unittest.TestCase):
    """Input bytes to output bytes, status and standard error."""

    maxDiff = None

    def test_cases(self):
        for name, data, expected, status, err, *args in CASES:
            with self.subTest(name):
                result = run(data, *args)
                self.assertEqual(result.stdout, expected)
                self.assertEqual((result.returncode, result.stderr), (status, err or b""))

    def test_input_and_output_files(self):
        # As a user runs it: standard input and output redirected to files.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        list_file, import_file = os.path.join(folder, "list.txt"), os.path.join(folder, "autotune.reg")
        with open(list_file, "wb") as f:
            f.write(listing(FREQS[:12], b"\r\n"))
        with open(list_file, "rb") as i, open(import_file, "wb") as o:
            result = common.started(command(), stdin=i, stdout=o, stderr=subprocess.PIPE)
        with open(import_file, "rb") as f:
            self.assertEqual(f.read(), output(*FREQS[:12]))
        self.assertEqual((result.returncode, result.stderr), (0, b""))


class Reader:
    """Reads a stream with a time limit, so that what has not arrived shows as a failure, not a hang.

    clean, where given, turns the bytes read into the text they show: it is applied to all that has been
    read so far, and holds back the start of a sequence that has not fully arrived."""

    def __init__(self, fd, clean=None):
        self.fd = fd
        self.clean = clean or (lambda data: data)
        self.raw = b""
        self.taken = 0  # how much of the text has been expected already

    def text(self):
        return self.clean(self.raw)[self.taken:]

    def read(self, timeout):
        """Reads what arrives within the time; False at the end of the stream or when nothing came."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:  # a pseudo-terminal whose other end has closed
            chunk = b""
        self.raw += chunk
        return bool(chunk)

    def expect(self, test, wanted, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        text = self.text()
        while len(text) < len(wanted) and text == wanted[:len(text)]:
            if not self.read(max(0.0, deadline - time.monotonic())):
                break
            text = self.text()
        self.taken += len(wanted)
        test.assertEqual(text[:len(wanted)], wanted)

    def end(self, test):
        """The stream ends with nothing more in it."""
        while self.read(TIMEOUT):
            pass
        test.assertEqual(self.text(), b"")

    def quiet(self, test, seconds):
        """Nothing more arrives for a while."""
        self.read(seconds)
        test.assertEqual(self.text(), b"")


def spawn(test, **kwargs):
    """Starts the program with pipes for the streams not given; the test's clean-up ends it."""
    streams = {"stdin": subprocess.PIPE, "stdout": subprocess.PIPE, "stderr": subprocess.PIPE, **kwargs}
    proc = subprocess.Popen(command(), **streams)

    def stop():
        proc.kill()
        proc.wait()
        for stream in (proc.stdin, proc.stdout, proc.stderr):
            if stream:
                stream.close()

    test.addCleanup(stop)
    return proc


def file_settles(path, wanted, timeout=TIMEOUT):
    """What a file holds once it holds the wanted bytes, or when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        with open(path, "rb") as f:
            data = f.read()
        if data == wanted or time.monotonic() > deadline:
            return data
        time.sleep(0.05)


class Delivery(unittest.TestCase):
    """Through a pipe held open, each part of the file arrives before the next line is read."""

    def start(self):
        proc = spawn(self)
        return proc, Reader(proc.stdout.fileno())

    def test_each_entry_before_the_next_line(self):
        proc, out = self.start()
        out.expect(self, HEAD)
        for number, text in enumerate(FREQS[:499], 1):
            proc.stdin.write(text + b"\r\n")
            proc.stdin.flush()
            out.expect(self, entry(number, text))
        # Entry 499 ends the run while the input is still open.
        self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (1, b""))
        out.end(self)

    def test_nothing_before_the_line_end(self):
        proc, out = self.start()
        out.expect(self, HEAD)
        proc.stdin.write(b"0AB3F2C0")
        proc.stdin.flush()
        out.quiet(self, 0.5)
        proc.stdin.write(b"\n\n")
        proc.stdin.flush()
        out.expect(self, entry(1, b"0AB3F2C0"))
        self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (0, b""))

    def test_each_entry_in_a_file_before_the_next_line(self):
        # Written to a file, the output is not sent at each line end but when the buffer fills or is flushed:
        # the file must hold each entry while the program waits for the next line.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "autotune.reg")
        with open(path, "wb") as f:
            proc = spawn(self, stdout=f)
        texts = FREQS[:3]
        for n, text in enumerate(texts):
            self.assertEqual(file_settles(path, output(*texts[:n])), output(*texts[:n]))
            proc.stdin.write(text + b"\r\n")
            proc.stdin.flush()
        self.assertEqual(file_settles(path, output(*texts)), output(*texts))
        proc.stdin.close()
        self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (0, b""))
        with open(path, "rb") as f:
            self.assertEqual(f.read(), output(*texts))

    def test_ctrl_z_ends_the_input_at_once(self):
        proc, out = self.start()
        proc.stdin.write(b"0AB3F2C0\r\n\x1a")
        proc.stdin.flush()
        out.expect(self, output(b"0AB3F2C0"))
        self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (0, b""))

    def test_cr_lf_split_across_two_writes(self):
        # 299 characters then CR LF is a whole line even when the LF comes later than the CR.
        proc, out = self.start()
        out.expect(self, HEAD)
        proc.stdin.write(A299 + b"\r")
        proc.stdin.flush()
        time.sleep(0.5)
        proc.stdin.write(b"\n0AB3F2C0\r")
        proc.stdin.flush()
        out.expect(self, entry(1, A299))
        time.sleep(0.5)
        proc.stdin.write(b"\n")
        proc.stdin.close()
        out.expect(self, entry(2, b"0AB3F2C0"))
        self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (0, b""))


class Terminal(unittest.TestCase):
    """Typed at a terminal: the head is on the screen before the first line, each entry right after its line.

    Natively the terminal shows exactly what the program writes: no echo, no output processing, and Ctrl-D
    ends the input. The Windows build runs in Wine's console, which draws itself on the terminal and echoes
    each line typed; Enter is a CR there, and Ctrl-Z then Enter ends the input."""

    def start(self):
        master, slave = pty.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[1] &= ~termios.OPOST
        attrs[3] &= ~termios.ECHO
        if WINDOWS:
            attrs[0] &= ~termios.ICRNL  # Enter stays a CR, whether or not Wine has set the terminal raw yet
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        proc = spawn(self, stdin=slave, stdout=slave)
        os.close(slave)
        self.addCleanup(os.close, master)
        return proc, master, Reader(master, wine_screen if WINDOWS else None), attrs[6][termios.VEOF]

    def test_typed_lines(self):
        enter = b"\r" if WINDOWS else b"\n"
        for how in ("an empty line", "the end-of-input key"):
            with self.subTest(how):
                proc, keyboard, screen, eof = self.start()
                screen.expect(self, HEAD)
                for number, text in enumerate([b"0AB3F2C0", b"0AB8AC20", b"0ABD6580"], 1):
                    os.write(keyboard, text + enter)
                    screen.expect(self, (text + b"\r\n" if WINDOWS else b"") + entry(number, text))
                os.write(keyboard, enter if how == "an empty line" else b"\x1a\r" if WINDOWS else eof)
                self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (0, b""))
                screen.expect(self, b"\r\n" if WINDOWS else b"")
                screen.end(self)


class Endless(unittest.TestCase):
    """Endless input ends the run promptly, at the limit or at the cut line."""

    def feed_forever(self, chunk):
        return feed_forever(self, command(), chunk)

    def test_endless_lines(self):
        self.assertEqual(self.feed_forever(b"0AB3F2C0\n" * 1000), (output(*[b"0AB3F2C0"] * 499), 1, b""))

    def test_endless_line(self):
        self.assertEqual(self.feed_forever(b"A" * 4096), (output(A299), 3, long_line(1)))


class Faults(unittest.TestCase):
    """A read or write that fails ends the run with status 2 and says what failed."""

    def test_output_to_a_full_disk(self):
        no_space = message(b"cannot write the output: No space left on device")
        for name, data in [("three lines", listing(FREQS[:3])), ("empty input", b""),
                           ("the entry limit", listing(FREQS[:600])),
                           ("an over-long line", A299 + b"BB\n" + listing(FREQS[:3]))]:
            with self.subTest(name), open("/dev/full", "wb") as full:
                result = common.started(command(), input=data, stdout=full, stderr=subprocess.PIPE)
                self.assertEqual((result.returncode, result.stderr), (2, no_space))

    def test_input_a_directory(self):
        fd = os.open(".", os.O_RDONLY)
        result = common.started(command(), stdin=fd, capture_output=True)
        os.close(fd)
        self.assertEqual(result.stdout, HEAD)
        reason = b"Invalid argument" if WINDOWS else b"Is a directory"
        self.assertEqual((result.returncode, result.stderr), (2, message(b"cannot read the input: " + reason)))

    def test_output_closed(self):
        result = common.started(command(), input=listing(FREQS[:3]), stderr=subprocess.PIPE,
                                preexec_fn=lambda: os.close(1))
        self.assertEqual((result.returncode, result.stderr), (2, message(b"cannot write the output: Bad file descriptor")))



if __name__ == "__main__":
    main()
