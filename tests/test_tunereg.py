#!/usr/bin/env python3
"""Black-box tests of the tunereg executable: real processes, pipes, files and a pseudo-terminal.

The program under test comes from the environment:
  TUNEREG_PROGRAM  the executable
  TUNEREG_PACKAGE  a Windows ZIP, whose tunereg.exe is then the executable
  TUNEREG_RUNNER   a command line to run it under (wine, valgrind ...), empty for none
  TUNEREG_WINDOWS  1 for a Windows build, whose own messages end in CR LF

Run one group of tests by naming its class, e.g. `test_tunereg.py Cases`.
"""

import os
import pty
import random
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
import zipfile

import support

PROGRAM = os.environ.get("TUNEREG_PROGRAM", "")
PACKAGE = os.environ.get("TUNEREG_PACKAGE", "")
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


# Wine draws its console on a terminal with escape sequences: it hides the cursor while it draws, clears
# to the end of the line and draws a blank as a move of the cursor.
WINE_DRAWING = re.compile(rb"\x1b\[\?25[lh]|\x1b\[K|\x1b\[(\d*)C")
UNFINISHED_SEQUENCE = re.compile(rb"\x1b(\[[0-9;?]*)?\Z")


def wine_screen(data):
    """The text that Wine's console draws with these bytes."""
    data = UNFINISHED_SEQUENCE.sub(b"", data)
    return WINE_DRAWING.sub(lambda m: b" " * int(m[1] or 1) if m[0].endswith(b"C") else b"", data)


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
INJECTION = b'00000001\r[' + INJECTED_KEY.encode() + b']\r"a"="b"\n00000002\n'

# Where a key that a list smuggled in would show: the tops of the hives, and the key's own neighbours.
LOOKOUTS = [r"HKEY_LOCAL_MACHINE", r"HKEY_LOCAL_MACHINE\SOFTWARE", r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft",
            r"HKEY_CURRENT_USER", r"HKEY_CURRENT_USER\Software", r"HKEY_USERS", r"HKEY_CLASSES_ROOT"]
NEIGHBOURS = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services"

# What reg says, in part, where a key is not there.
NO_KEY = b"unable to find the specified registry key"

# The two importers that the README offers: the Registry Editor (as a double-click runs it) and reg.
IMPORTERS = {"regedit /S": ("regedit", "/S"), "reg import": ("reg", "import")}


@unittest.skipUnless(WINDOWS and RUNNER, "needs the Windows build and Wine")
class RegistryEditor(unittest.TestCase):
    """The import file as Windows reads it, with Wine's regedit and reg, read back with reg query."""

    def wine(self, *args):
        return subprocess.run(RUNNER + list(args), capture_output=True, timeout=TIMEOUT)

    def setUp(self):
        self.folder = self.enterContext(tempfile.TemporaryDirectory())
        self.clear()
        self.before = self.keys()

    def clear(self):
        for key in (KEY, INJECTED_KEY):
            self.wine("reg", "delete", key, "/f")
            self.assertIsNone(self.values(key))

    def values(self, key):
        """The values of a key as {name: (type, data)}, or None where there is no such key."""
        result = self.wine("reg", "query", key)
        if result.returncode != 0:
            self.assertIn(NO_KEY, (result.stdout + result.stderr).lower(), f"reg query {key} failed")
            return None
        found = {}
        for line in result.stdout.decode("latin-1").splitlines():
            value = re.fullmatch(r"\s+(\S+)\s+(REG_\w+)\s+(.*?)\s*", line)
            if value:
                found[value[1]] = (value[2], value[3])
        return found

    def keys(self):
        """The keys at the lookouts and under the key's neighbours, all queried at once."""
        queries = [(key,) for key in LOOKOUTS] + [(NEIGHBOURS, "/s")]
        procs = [subprocess.Popen(RUNNER + ["reg", "query", *q], stdout=subprocess.PIPE) for q in queries]
        found = set()
        for query, proc in zip(queries, procs):
            out = proc.communicate(timeout=TIMEOUT)[0].decode("latin-1")
            self.assertEqual(proc.returncode, 0, f"reg query {' '.join(query)} failed: {out}")
            found |= {line.strip() for line in out.splitlines() if line.startswith("HKEY_")}
        return found

    def new_keys(self):
        """The keys that have appeared since the test began, other than the key and the keys above it."""
        ours = {KEY.rsplit("\\", n)[0] for n in range(KEY.count("\\"))}
        return self.keys() - self.before - ours

    def import_file(self, importer, data):
        path = os.path.join(self.folder, "autotune.reg")
        with open(path, "wb") as f:
            f.write(data)
        result = self.wine(*IMPORTERS[importer], "Z:" + path.replace("/", "\\"))
        self.assertEqual(result.returncode, 0, result.stderr)

    def convert(self, data):
        result = run(data)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout

    def test_lists(self):
        with open(EXAMPLE, "rb") as f:
            example = f.read().split()
        randoms = random.Random(972).choices(range(2 ** 32), k=120)
        lists = {
            "the example list": listing(example, b"\r\n"),
            "random values": listing([b"%08X" % n for n in [0, 0xFFFFFFFF, *randoms]], b"\r\n"),
            "a list with lone CRs": INJECTION,
        }
        for importer in IMPORTERS:
            for name, data in lists.items():
                with self.subTest(importer=importer, list=name):
                    self.clear()
                    self.import_file(importer, self.convert(data))
                    texts = [line.split(b"\r")[0] for line in data.split(b"\n") if line]
                    expected = {str(n): ("REG_DWORD", "0x%x" % int(t, 16)) for n, t in enumerate(texts, 1)}
                    self.assertEqual(self.values(KEY), expected)
                    self.assertIsNone(self.values(INJECTED_KEY))
                    self.assertEqual(self.new_keys(), set())

    def test_each_importer_takes_a_lone_cr_for_a_line_end(self):
        # Why the text of a line ends at a CR: a file that kept it would import another key.
        for importer in IMPORTERS:
            with self.subTest(importer):
                self.clear()
                self.import_file(importer, HEAD + b'"1"=dword:00000001\r[' + INJECTED_KEY.encode() + b']\r"a"="b"\r\n')
                self.assertEqual(self.values(INJECTED_KEY), {"a": ("REG_SZ", "b")})
                self.assertEqual(self.new_keys(), {INJECTED_KEY})


if __name__ == "__main__":
    if PACKAGE:
        # The executable as users get it: unpacked from its ZIP.
        support.need_file(PACKAGE)
        unpacked = tempfile.TemporaryDirectory()
        with zipfile.ZipFile(PACKAGE) as archive:
            PROGRAM = archive.extract("tunereg.exe", unpacked.name)
    support.need_file(PROGRAM)
    if RUNNER[:1] == ["wine"]:
        support.need_wine_for(PROGRAM)
    elif RUNNER:
        support.need(RUNNER[0])
    unittest.main(verbosity=2)
