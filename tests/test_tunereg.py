#!/usr/bin/env python3
"""Black-box tests of the tunereg executable: real processes, pipes, files and a pseudo-terminal.

The program under test comes from the environment:
  TUNEREG_PROGRAM  the executable
  TUNEREG_RUNNER   a command line to run it under (wine, valgrind ...), empty for none
  TUNEREG_WINDOWS  1 for a Windows build, whose own messages end in CR LF

Run one group of tests by naming its class, e.g. `test_tunereg.py Cases`.
"""

import os
import pty
import re
import select
import shlex
import subprocess
import sys
import termios
import threading
import time
import tempfile
import unittest

import support

PROGRAM = os.environ.get("TUNEREG_PROGRAM", "")
RUNNER = shlex.split(os.environ.get("TUNEREG_RUNNER", ""))
WINDOWS = os.environ.get("TUNEREG_WINDOWS") == "1"
MESSAGE_END = b"\r\n" if WINDOWS else b"\n"
TIMEOUT = 60  # seconds: generous for a loaded machine or a slow runner; a hang still fails

HEAD = (b"Windows Registry Editor Version 5.00\r\n"
        b"\r\n"
        b"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1]\r\n")


def entry(number, text):
    return b'"%d"=dword:%s\r\n' % (number, text)


def output(*texts):
    """The import file that holds these entry texts, in order."""
    return HEAD + b"".join(entry(n, t) for n, t in enumerate(texts, 1))


def listing(texts, end=b"\n"):
    return b"".join(t + end for t in texts)


def message(text):
    return b"tunereg: " + text + MESSAGE_END


def long_line(number):
    return message(b"line %d is longer than 299 characters; the rest of the list was not converted" % number)


# Frequencies in kHz, UHF channels 21 to 69 and on: distinct, so a lost or repeated line shows.
FREQS = [b"%08X" % (474000 + 8000 * i) for i in range(620)]
A299 = b"A" * 299


EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "examples", "frequencies.txt")


def command(*args):
    return RUNNER + [PROGRAM, *args]


def run(data, args=(), **kwargs):
    return subprocess.run(command(*args), input=data, capture_output=True, timeout=TIMEOUT, **kwargs)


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
            result = subprocess.run(command(), stdin=i, stdout=o, stderr=subprocess.PIPE, timeout=TIMEOUT)
        with open(import_file, "rb") as f:
            self.assertEqual(f.read(), output(*FREQS[:12]))
        self.assertEqual((result.returncode, result.stderr), (0, b""))


class Reader:
    """Reads a stream with a time limit, so that what has not arrived shows as a failure, not a hang."""

    def __init__(self, fd):
        self.fd = fd
        self.data = b""

    def expect(self, test, wanted, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while len(self.data) < len(wanted) and self.data == wanted[:len(self.data)]:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:  # a pseudo-terminal whose other end has closed
                chunk = b""
            if not chunk:
                break
            self.data += chunk
        got, self.data = self.data[:len(wanted)], self.data[len(wanted):]
        test.assertEqual(got, wanted)

    def end(self, test):
        """The stream ends with nothing more in it."""
        while select.select([self.fd], [], [], TIMEOUT)[0]:
            chunk = os.read(self.fd, 65536)
            if not chunk:
                break
            self.data += chunk
        test.assertEqual(self.data, b"")

    def quiet(self, test, seconds):
        """Nothing more arrives for a while."""
        if select.select([self.fd], [], [], seconds)[0]:
            self.data += os.read(self.fd, 65536)
        test.assertEqual(self.data, b"")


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
    """Typed at a terminal: the head is on the screen before the first line, each entry right after its line."""

    def test_typed_lines(self):
        master, slave = pty.openpty()
        # The screen shows exactly what the program writes: no echo of the typing, no output processing.
        attrs = termios.tcgetattr(slave)
        attrs[1] &= ~termios.OPOST
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        proc = spawn(self, stdin=slave, stdout=slave)
        os.close(slave)
        screen = Reader(master)
        screen.expect(self, HEAD)
        for number, text in enumerate([b"0AB3F2C0", b"0AB8AC20", b"0ABD6580"], 1):
            os.write(master, text + b"\n")
            screen.expect(self, entry(number, text))
        os.write(master, bytes([attrs[6][termios.VEOF][0]]))  # the end-of-input key at the start of a line
        self.assertEqual((proc.wait(TIMEOUT), proc.stderr.read()), (0, b""))
        os.close(master)


class Endless(unittest.TestCase):
    """Endless input ends the run promptly, at the limit or at the cut line."""

    def feed_forever(self, chunk):
        proc = spawn(self)

        def feed():
            try:
                while True:
                    proc.stdin.write(chunk)
            except (BrokenPipeError, OSError, ValueError):
                pass

        threading.Thread(target=feed, daemon=True).start()
        out, err = proc.communicate(timeout=TIMEOUT)
        return out, proc.returncode, err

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
                result = subprocess.run(command(), input=data, stdout=full, stderr=subprocess.PIPE, timeout=TIMEOUT)
                self.assertEqual((result.returncode, result.stderr), (2, no_space))

    def test_input_a_directory(self):
        fd = os.open(".", os.O_RDONLY)
        result = subprocess.run(command(), stdin=fd, capture_output=True, timeout=TIMEOUT)
        os.close(fd)
        self.assertEqual(result.stdout, HEAD)
        reason = b"Invalid argument" if WINDOWS else b"Is a directory"
        self.assertEqual((result.returncode, result.stderr), (2, message(b"cannot read the input: " + reason)))

    def test_output_closed(self):
        result = subprocess.run(command(), input=listing(FREQS[:3]), stderr=subprocess.PIPE, timeout=TIMEOUT,
                                preexec_fn=lambda: os.close(1))
        self.assertEqual((result.returncode, result.stderr), (2, message(b"cannot write the output: Bad file descriptor")))


KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
INJECTED_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\tunereg-injected"


@unittest.skipUnless(WINDOWS and RUNNER, "needs the Windows build and Wine")
class RegistryEditor(unittest.TestCase):
    """The import file as the Registry Editor reads it, with Wine's regedit and reg."""

    def wine(self, *args):
        return subprocess.run(RUNNER + list(args), capture_output=True, timeout=TIMEOUT)

    def setUp(self):
        self.folder = self.enterContext(tempfile.TemporaryDirectory())
        for key in (KEY, INJECTED_KEY):
            self.wine("reg", "delete", key, "/f")
            self.assertIsNone(self.values(key))

    def values(self, key):
        """The values of a key as {name: (type, data)}, or None where there is no such key."""
        result = self.wine("reg", "query", key)
        if result.returncode != 0:
            return None
        found = {}
        for line in result.stdout.decode("latin-1").splitlines():
            value = re.fullmatch(r"\s+(\S+)\s+(REG_\w+)\s+(.*?)\s*", line)
            if value:
                found[value[1]] = (value[2], value[3])
        return found

    def import_file(self, data):
        path = os.path.join(self.folder, "import.reg")
        with open(path, "wb") as f:
            f.write(data)
        result = self.wine("regedit", "/S", "Z:" + path.replace("/", "\\"))
        self.assertEqual(result.returncode, 0, result.stderr)

    def convert(self, data):
        result = run(data)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout

    def test_example_list(self):
        with open(EXAMPLE, "rb") as f:
            texts = f.read().split()
        self.import_file(self.convert(listing(texts, b"\r\n")))
        expected = {str(n): ("REG_DWORD", "0x%x" % int(t, 16)) for n, t in enumerate(texts, 1)}
        self.assertEqual(self.values(KEY), expected)

    def test_a_lone_cr_imports_nothing_more(self):
        injection = b'00000001\r[' + INJECTED_KEY.encode() + b']\r"a"="b"\n00000002\n'
        self.import_file(self.convert(injection))
        self.assertEqual(self.values(KEY), {"1": ("REG_DWORD", "0x1"), "2": ("REG_DWORD", "0x2")})
        self.assertIsNone(self.values(INJECTED_KEY))

    def test_the_registry_editor_takes_a_lone_cr_for_a_line_end(self):
        # Why the text of a line ends at a CR: a file that kept it would import another key.
        self.import_file(HEAD + b'"1"=dword:00000001\r[' + INJECTED_KEY.encode() + b']\r"a"="b"\r\n')
        self.assertEqual(self.values(INJECTED_KEY), {"a": ("REG_SZ", "b")})


if __name__ == "__main__":
    if RUNNER:
        support.need(RUNNER[0])
    support.need_file(PROGRAM)
    unittest.main(verbosity=2)
