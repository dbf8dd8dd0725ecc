#!/usr/bin/env python3
"""Black-box tests of the tunereg executable: real processes, pipes, files and a pseudo-terminal.

The program under test comes from the environment:
  TUNEREG_PROGRAM  the executable
  TUNEREG_PACKAGE  a Windows ZIP, whose tunereg.exe is then the executable
  TUNEREG_RUNNER   a command line to run it under (wine, valgrind ...), empty for none
  TUNEREG_WINDOWS  1 for a Windows build, whose own messages end in CR LF

Run one group of tests by naming its class, e.g. `test_tunereg.py Cases`.
"""

import decimal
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


# Frequencies in hertz, 1 MHz apart from 474 MHz: distinct, so a lost or repeated line shows.
FREQS = [b"%08X" % (474000000 + 1000000 * i) for i in range(620)]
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
NO_KEY = "unable to find the specified registry key"


def query_values(test, status, screen):
    """The values that reg query showed, as {name: (type, data)}, or None where it said that there is no
    such key; any other failure fails the test."""
    if status != 0:
        test.assertIn(NO_KEY, screen.lower(), f"reg query failed: {screen}")
        return None
    return {m[1]: (m[2], m[3]) for m in re.finditer(r"(?m)^[ \t]+(\S+)[ \t]+(REG_\w+)[ \t]+(.*?)\s*$", screen)}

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
        return query_values(self, result.returncode, (result.stdout + result.stderr).decode("latin-1"))

    def keys(self):
        """The keys at the lookouts and under the key's neighbours, all queried at once."""
        queries = [(key,) for key in LOOKOUTS] + [(NEIGHBOURS, "/s")]
        procs = [subprocess.Popen(RUNNER + ["reg", "query", *q], stdout=subprocess.PIPE) for q in queries]
        found = set()
        for query, proc in zip(queries, procs):
            out = proc.communicate(timeout=TIMEOUT)[0].decode("latin-1")
            if proc.returncode != 0:  # a key that is not there has nothing below it, but the query must say so
                self.assertIn(NO_KEY, out.lower(), f"reg query {' '.join(query)} failed")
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


GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "windows", "README.txt")
GUIDE_KEY = r"HKLM\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
WOW64_KEY = r"HKLM\SOFTWARE\Wow6432Node\Microsoft\TV System Services\TVAutoTune\TS972-1"
WINE64 = "/usr/lib/wine/wine64"  # Wine's loader for 64-bit programs: cmd and reg as on 64-bit Windows

# What the guide's indented blocks are, by their first word: commands for cmd.exe and for a Unix shell,
# which the tests run; commands that cannot run here; and text that Windows or a file shows.
CMD_WORDS = {"cd", "dir", "reg", "tunereg.exe", "echo", "for", "set", "cmd"}
SH_WORDS = {"awk", "printf"}
NOT_RUNNABLE = {"Get-Content": "PowerShell", "'{0:X8}'": "PowerShell", "Get-FileHash": "PowerShell",
                "certutil": "Wine's certutil is a stub that computes no checksum"}
SHOWN = re.compile(r"HKEY_|Windows Registry Editor|Line |tunereg-|\d+ MHz = |0  ")


class GuideText:
    """The guide's sections and their indented blocks; it keeps count of the command blocks used."""

    def __init__(self):
        with open(GUIDE, encoding="ascii") as f:
            lines = f.read().splitlines()
        self.sections = {}  # title: the section's indented blocks, each a list of lines
        words = {}  # title: the words of the section's text
        self.used = set()
        title = None
        block = None
        for n, line in enumerate(lines):
            following = lines[n + 1] if n + 1 < len(lines) else ""
            if following and set(following) <= {"-", "="} and len(following) == len(line):
                title = line
                self.sections[title] = []
                words[title] = []
                continue
            if title is None or set(line) <= {"-", "="} and line:
                continue
            words[title] += line.split()
            if line.startswith("    ") and (block is not None or not lines[n - 1].strip()):
                if block is None:
                    block = []
                    self.sections[title].append(block)
                block.append(line[4:])
            elif block is not None and not line.strip() and following.startswith("    "):
                block.append("")  # an empty line inside a block
            else:
                block = None
        self.texts = {title: " ".join(text) for title, text in words.items()}  # each section's text, one line
        self.kinds = {(title, index): self.kind(title, block)
                      for title, blocks in self.sections.items() for index, block in enumerate(blocks)}

    @staticmethod
    def kind(title, block):
        word = block[0].split()[0]
        if word in CMD_WORDS:
            return "cmd"
        if word in SH_WORDS:
            return "sh"
        if word in NOT_RUNNABLE:
            return "not runnable"
        if SHOWN.match(block[0]):
            return "shown"
        raise AssertionError(f"the guide's section {title!r} has a block that the tests do not know: {block[0]}")

    def block(self, title, index, kind):
        """The lines of the index-th block of a section, which must be of the kind given."""
        found = self.sections[title][index]
        assert self.kinds[title, index] == kind, f"{title!r} block {index} is {self.kinds[title, index]}: {found}"
        self.used.add((title, index))
        return list(found)

    def unused(self, kinds, leave_out=()):
        return [(title, index) for (title, index), kind in self.kinds.items()
                if kind in kinds and title not in leave_out and (title, index) not in self.used]


def with_length(lines, n):
    """The guide's commands for a list of n lines: the numbers to delete start at n + 1."""
    return [re.sub(r"\(\d+,1,499\)", f"({n + 1},1,499)", line) for line in lines]


class Windows:
    """A Wine prefix of its own, as a Windows machine whose user follows the guide: the ZIP unpacked into
    C:\\tunereg, and commands typed into cmd.exe."""

    def __init__(self, test, bits):
        self.test = test
        self.bits = bits
        self.root = test.enterContext(tempfile.TemporaryDirectory())
        self.env = support.wine_environment(os.path.join(self.root, "prefix"))
        if bits == 32:
            self.env["WINEARCH"] = "win32"
        self.loader = WINE64 if bits == 64 else "wine"
        # One Wine server for all that the test runs, so that each command starts as fast as on Windows.
        quiet = {"env": self.env, "stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL, "check": True, "timeout": 300}
        os.makedirs(self.env["WINEPREFIX"])
        subprocess.run(["wineserver", "-p"], **quiet)
        test.addCleanup(subprocess.run, ["wineserver", "-k"], env=self.env)
        subprocess.run(["wineboot", "-i"], **quiet)
        self.folder = os.path.join(self.env["WINEPREFIX"], "drive_c", "tunereg")
        with zipfile.ZipFile(PACKAGE) as archive:
            archive.extractall(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def cmd(self, lines, tries=3):
        """Types the lines into cmd.exe, in C:\\tunereg, and gives each line's output and status.

        Under load Wine now and then fails to start a program at all, and cmd.exe then says that it does
        not know the command: the lines from there on are typed again, as a user would, in a new window.
        A command that really is unknown fails each time."""
        script = ["cd /d C:\\tunereg", "echo ##status %ERRORLEVEL%##"]
        for line in lines:
            script += [line, "echo ##status %ERRORLEVEL%##"]
        path = os.path.join(self.root, "typed.txt")
        with open(path, "wb") as f:
            f.write("".join(line + "\r\n" for line in script).encode("ascii"))
        # A loop runs reg hundreds of times, which takes minutes on a loaded machine; any other line that
        # takes long waits for an answer, such as reg asking whether to overwrite a file.
        timeout = 1200 if any(line.startswith("for ") for line in lines) else 180
        with open(path, "rb") as typed:
            result = subprocess.run([self.loader, "cmd"], stdin=typed, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    env=self.env, cwd=self.folder, timeout=timeout)
        screen = result.stdout.decode("latin-1")
        parts = re.split(r"##status (\d+)##\r\n", screen)
        prompt = re.compile(r"(?m)^[A-Z]:\\[^\r\n>]*>")
        said = [(prompt.sub("", text).strip("\r\n"), int(status)) for text, status in zip(parts[0::2], parts[1::2])]
        self.test.assertEqual(len(said), len(lines) + 1, screen)
        self.test.assertEqual(said[0][1], 0, screen)  # the folder is there
        said = list(zip(lines, *zip(*said[1:])))
        for n, (line, text, status) in enumerate(said):
            if status == 9009 and text.startswith("Can't recognize") and tries > 1:
                print(f"Wine did not start {line!r}: {text}; typing the lines from there again", flush=True)
                return said[:n] + self.cmd(lines[n:], tries - 1)
        return said

    def cmd_each(self, lines):
        """The same, each line in a window of its own, so that a slow one has all the time there is."""
        return [said for line in lines for said in self.cmd([line])]

    def run(self, program, *args):
        """Starts one of Windows' programs, of the machine's own bitness, with no window."""
        return subprocess.run([self.loader, program, *args], capture_output=True, env=self.env, timeout=TIMEOUT)

    def reg(self, *args):
        return self.run("reg", *args)

    def values(self, key, view=()):
        """A key's values as {name: (type, data)}, read with reg query in a view; None where there is no key."""
        result = self.reg("query", key, *view)
        return query_values(self.test, result.returncode, (result.stdout + result.stderr).decode("latin-1"))

    def views(self):
        """What each view holds of the key: the 64-bit view (also read as Wow6432Node) and the 32-bit one."""
        if self.bits == 32:
            return {"one view": self.values(GUIDE_KEY)}
        return {"64-bit": self.values(GUIDE_KEY, ["/reg:64"]), "32-bit": self.values(GUIDE_KEY, ["/reg:32"]),
                "Wow6432Node": self.values(WOW64_KEY, ["/reg:64"])}

    def import_file(self, name, *view):
        result = self.reg("import", "C:\\tunereg\\" + name, *view)
        self.test.assertEqual(result.returncode, 0, result.stdout + result.stderr)


def dwords(texts):
    """The values that a list of these hexadecimal texts sets, as reg query shows them."""
    return {str(n): ("REG_DWORD", "0x%x" % int(t, 16)) for n, t in enumerate(texts, 1)}


@unittest.skipUnless(PACKAGE, "needs a Windows ZIP")
class Guide(unittest.TestCase):
    """The guide followed as its reader would, on the ZIP's contents, each command typed as written."""

    @classmethod
    def setUpClass(cls):
        cls.guide = GuideText()
        with open(EXAMPLE, "rb") as f:
            cls.example = f.read().split()
        cls.arch = "x86" if support.pe_header(PROGRAM)["machine"] == support.ARCHES["x86"][2] else "x64"

    @classmethod
    def tearDownClass(cls):
        # Every command of the guide that can run here has run; the 32-bit Windows ones on the 32-bit build.
        left = cls.guide.unused({"cmd", "sh"}, leave_out={"32-bit Windows"} if cls.arch == "x64" else ())
        if left:
            raise AssertionError(f"commands of the guide that no test ran: {left}")

    def check_shown(self, shown, actual):
        """Each line that the guide shows, other than "...", is a line of what was actually there."""
        lines = actual.replace("\r\n", "\n").split("\n")
        for line in shown:
            if line.strip() and line.strip() != "...":
                self.assertIn(line, lines)

    def test_the_example_list_and_the_worked_conversion(self):
        table = self.guide.block("The example list", 0, "shown")
        rows = [row.split() for row in table[1:]]
        for line, channel, mhz, unit, text in rows:
            self.assertEqual(channel, line)  # line n sets channel n
            self.assertEqual(unit, "MHz")
            self.assertEqual(text, "%08X" % (int(mhz) * 1000000))
            self.assertTrue(40 <= int(mhz) <= 1000)
        self.assertEqual([row[0] for row in rows], [str(n) for n in range(1, len(rows) + 1)])
        self.assertEqual([row[4].encode() for row in rows], self.example)

        worked = " ".join(" ".join(self.guide.block("Making your own list", 0, "shown")).split())
        mhz, hz, terms, digits = re.fullmatch(r"(\d+) MHz = ([\d,]+) Hz = (.*?) = ([0-9A-F]{8}) \(.*\)", worked).groups()
        hz = int(hz.replace(",", ""))
        self.assertEqual(hz, int(mhz) * 1000000)
        products = re.findall(r"(\d+) x ([\d,]+)", terms)
        self.assertEqual(sum(int(a) * int(b.replace(",", "")) for a, b in products), hz)
        self.assertEqual([int(b.replace(",", "")) for _, b in products], [16 ** k for k in range(7, -1, -1)])
        self.assertEqual("".join("%X" % int(a) for a, _ in products), digits)
        self.assertEqual(digits, "%08X" % hz)

    def test_the_unix_shell_converters(self):
        folder = self.enterContext(tempfile.TemporaryDirectory())
        mhz = [row.split()[2] for row in self.guide.block("The example list", 0, "shown")[1:]]
        with open(os.path.join(folder, "mhz.txt"), "w") as f:
            f.write("\n".join(mhz[:5]) + "\n\n" + "\n".join(mhz[5:]) + "\n\n")
        [awk] = self.guide.block("Making your own list", 2, "sh")
        subprocess.run(["sh", "-c", awk], cwd=folder, check=True, timeout=TIMEOUT)
        with open(os.path.join(folder, "list.txt"), "rb") as f:
            self.assertEqual(f.read().split(b"\n"), self.example + [b""])
        # Frequencies with a fraction of a MHz, some of which a binary fraction cannot hold exactly.
        fractions = ["55.25", "183.6", "471.25", "863.75", "0.1"]
        with open(os.path.join(folder, "mhz.txt"), "w") as f:
            f.write("\n".join(fractions) + "\n")
        subprocess.run(["sh", "-c", awk], cwd=folder, check=True, timeout=TIMEOUT)
        with open(os.path.join(folder, "list.txt"), "rb") as f:
            self.assertEqual(f.read(), b"".join(b"%08X\n" % int(decimal.Decimal(v) * 1000000) for v in fractions))
        [one] = self.guide.block("Making your own list", 4, "sh")
        result = subprocess.run(["sh", "-c", one], capture_output=True, check=True, timeout=TIMEOUT)
        self.assertEqual(result.stdout, b"1CBABC80\n")

    def test_64_bit_windows(self):
        windows = Windows(self, 64)
        [(_, arch, status)] = windows.cmd(self.guide.block("Which ZIP", 1, "cmd"))
        self.assertEqual((arch, status), ("AMD64", 0))
        self.assertIn("AMD64 means 64-bit Windows", self.guide.texts["Which ZIP"])
        self.first_use(windows)
        self.registry_views(windows)
        self.replace_and_go_back(windows)
        self.converting(windows)
        self.bad_lists(windows)
        [(_, decimal, status)] = windows.cmd(self.guide.block("Making your own list", 5, "cmd"))
        self.assertEqual((decimal, status), ("474000000", 0))
        self.assertIn("prints 474000000", self.guide.texts["Making your own list"])

    def first_use(self, windows):
        """The quick start on a machine with no key yet, then going back to no key."""
        self.assertEqual(set(windows.views().values()), {None})
        self.assertIn(f'"{NO_KEY}"', self.guide.texts["Quick start"])  # what the guide says a failed backup says
        for line, screen, status in windows.cmd(self.guide.block("Quick start", 0, "cmd")):
            with self.subTest(line):
                if line.startswith("reg export"):
                    self.assertEqual(status, 1)
                    self.assertIn(NO_KEY, screen.lower())
                else:
                    self.assertEqual(status, 0, screen)
                if line.startswith("reg query"):
                    self.assertEqual(query_values(self, status, screen), dwords(self.example))
                    self.check_shown(self.guide.block("Quick start", 1, "shown"), screen)
        self.assertEqual(windows.read("autotune.reg"), output(*self.example))
        self.assertEqual(windows.views(), dict.fromkeys(["64-bit", "32-bit", "Wow6432Node"], dwords(self.example)))

        [_, (_, listed, status)] = windows.cmd(self.guide.block("Going back", 0, "cmd"))
        self.assertEqual(status, 1, listed)  # the backups found no key: there is no backup file
        for line, screen, status in windows.cmd(self.guide.block("Going back", 1, "cmd")):
            with self.subTest(line):
                if line.startswith("reg import"):
                    self.assertEqual(status, 1)  # there is no backup to bring back
                else:
                    self.assertEqual(status, 0, screen)
        self.assertEqual(set(windows.views().values()), {None})

    def convert(self, windows, data):
        """Writes list.txt and converts it as the guide says; the status that echo %ERRORLEVEL% shows."""
        windows.write("list.txt", data)
        said = windows.cmd(self.guide.block("Converting", 0, "cmd"))
        self.assertEqual([(line.split()[0], status) for line, _, status in said[:-2]], [("cd", 0)])
        [(line, _, status), (_, shown, _)] = said[-2:]
        self.assertEqual((line.split()[0], shown), ("tunereg.exe", str(status)))
        return status

    def registry_views(self, windows):
        """Which view each way of importing writes."""
        windows.write("autotune.reg", output(*self.example))
        one_view = {"64-bit": dwords(self.example), "32-bit": None, "Wow6432Node": None}
        path = "C:\\tunereg\\autotune.reg"
        for how, command in [("reg import", ["reg", "import", path]), ("a double-click", ["regedit", "/S", path]),
                             ("reg import /reg:64", ["reg", "import", path, "/reg:64"])]:
            with self.subTest(how):
                self.assertEqual(windows.run(*command).returncode, 0)
                self.assertEqual(windows.views(), one_view)
                self.assertEqual(windows.reg("delete", GUIDE_KEY, "/f", "/reg:64").returncode, 0)
        windows.import_file("autotune.reg", "/reg:32")
        self.assertEqual(windows.views(), {"64-bit": None, "32-bit": dwords(self.example),
                                           "Wow6432Node": dwords(self.example)})
        self.assertEqual(windows.reg("delete", GUIDE_KEY, "/f", "/reg:32").returncode, 0)
        self.assertEqual(set(windows.views().values()), {None})

    def old_list(self, windows, *views):
        """A key as a tuner and an older, longer list left it: 40 values and the tuner's AutoTune data, other
        ones in each view, so that a view restored from the other's backup shows."""
        for n, view in enumerate(views):
            old = [b"%08X" % (55250000 + 7000000 * k + 250000 * n) for k in range(40)]
            windows.write("old.reg", output(*old).replace(
                b"]\r\n", b']\r\n"AutoTune"=hex:01,00,00,00,fe,ff,10,27,00,00,c0,a%d\r\n' % n, 1))
            windows.import_file("old.reg", *view)
        before = windows.views()
        for values in before.values():
            self.assertEqual(len(values), 41)
            self.assertEqual(values["AutoTune"][0], "REG_BINARY")
        return before

    def replace_and_go_back(self, windows):
        before = self.old_list(windows, ["/reg:64"], ["/reg:32"])
        new = [b"%08X" % (471250000 + 8000000 * n) for n in range(12)]
        self.assertEqual(self.convert(windows, listing(new, b"\r\n")), 0)
        # The backups of an earlier time, which the new ones replace.
        windows.write("backup-64.reg", output(b"00000001"))
        windows.write("backup-32.reg", output(b"00000002"))
        lines = self.guide.block("Replacing a list", 0, "cmd") + with_length(self.guide.block("Replacing a list", 1, "cmd"), 12)
        for line, screen, status in windows.cmd_each(lines):
            if not line.startswith("for "):
                self.assertEqual(status, 0, f"{line}: {screen}")
        self.assertTrue(os.path.exists(windows.path("backup-64.reg")) and os.path.exists(windows.path("backup-32.reg")))
        removed = {view: {name: value for name, value in values.items() if not name.isdigit() or int(name) <= 12}
                   for view, values in before.items()}
        self.assertEqual(windows.views(), removed)
        for line, screen, status in windows.cmd(self.guide.block("Replacing a list", 2, "cmd")):
            self.assertEqual(status, 0, f"{line}: {screen}")
            if line.startswith("reg query"):
                view = "32-bit" if "/reg:32" in line else "64-bit"
                self.assertEqual(query_values(self, status, screen), {**dwords(new), "AutoTune": before[view]["AutoTune"]})
        self.assertEqual(windows.views(), {view: {**dwords(new), "AutoTune": values["AutoTune"]}
                                           for view, values in before.items()})

        [_, (_, listed, status)] = windows.cmd(self.guide.block("Going back", 0, "cmd"))
        self.assertEqual(status, 0, listed)
        self.assertEqual(re.findall(r"backup-\d\d\.reg", listed), ["backup-32.reg", "backup-64.reg"])
        for line, screen, status in windows.cmd(self.guide.block("Going back", 1, "cmd")):
            self.assertEqual(status, 0, f"{line}: {screen}")
        self.assertEqual(windows.views(), before)
        self.assertEqual(windows.reg("delete", GUIDE_KEY, "/f", "/reg:64").returncode, 0)
        self.assertEqual(windows.reg("delete", GUIDE_KEY, "/f", "/reg:32").returncode, 0)

    def converting(self, windows):
        """The conversion in cmd.exe and through cmd /c, the file it makes, and the status of 499 lines."""
        windows.write("list.txt", listing(self.example, b"\r\n"))
        self.check_shown(self.guide.block("Converting", 2, "shown"), output(*self.example).decode())
        [(line, screen, status)] = windows.cmd(self.guide.block("Converting", 1, "cmd"))
        self.assertEqual((status, screen), (0, ""))
        self.assertEqual(windows.read("autotune.reg"), output(*self.example))
        self.assertEqual(self.convert(windows, listing(FREQS[:499], b"\r\n")), 1)
        self.assertEqual(windows.read("autotune.reg"), output(*FREQS[:499]))

    def bad_lists(self, windows):
        """What the guide says that each bad list does at import, and so what reg query shows."""
        good = self.example
        text = listing(good, b"\r\n")
        all_but_1 = {k: v for k, v in dwords(good).items() if k != "1"}
        import_64 = self.guide.block("Replacing a list", 2, "cmd")[:1]
        cases = [
            ("UTF-8 with a byte-order mark", b"\xef\xbb\xbf" + text),
            ("UTF-16", text.decode().encode("utf-16")),
            ("a blank inside a value", listing([good[0][:4] + b" " + good[0][4:], *good[1:]], b"\r\n")),
            ("not hexadecimal", listing([b"1C40AG80", *good[1:]], b"\r\n")),
            ("in decimal", listing([b"474000000", *good[1:]], b"\r\n")),
            ("a digit too few", listing([b"1C40AA8", *good[1:]], b"\r\n")),
        ]
        for name, data in cases:
            with self.subTest(name):
                self.assertEqual(self.convert(windows, data), 0)
                windows.cmd(import_64)
                values = windows.values(GUIDE_KEY, ["/reg:64"]) or {}
                if name == "UTF-16":
                    self.assertEqual(values, {})  # nothing is imported
                else:  # value 1 is skipped, or is another number; 2 to n are imported
                    self.assertNotEqual(values.get("1"), dwords(good)["1"])
                    self.assertEqual({k: v for k, v in values.items() if k != "1"}, all_but_1)
                    if name in ("UTF-8 with a byte-order mark", "a blank inside a value"):
                        self.assertNotIn("1", values)
                windows.reg("delete", GUIDE_KEY, "/f", "/reg:64")
        # The number that the guide gives for a digit too few.
        digits, hz = re.search(r"([0-9A-F]+) is ([\d,]+) Hz", self.guide.texts["When values are missing or wrong"]).groups()
        self.assertEqual(int(digits, 16), int(hz.replace(",", "")))

    def test_32_bit_windows(self):
        if self.arch != "x86":
            self.skipTest("the 64-bit executable does not run on 32-bit Windows")
        windows = Windows(self, 32)
        [(_, arch, status)] = windows.cmd(self.guide.block("Which ZIP", 1, "cmd"))
        self.assertEqual((arch, status), ("x86", 0))
        self.assertIn("x86 32-bit Windows", self.guide.texts["Which ZIP"])
        for line, screen, status in windows.cmd(self.guide.block("32-bit Windows", 0, "cmd")):
            if line.startswith("reg export"):
                self.assertEqual(status, 1)
                self.assertIn(NO_KEY, screen.lower())
            else:
                self.assertEqual(status, 0, f"{line}: {screen}")
        self.assertEqual(windows.views(), {"one view": dwords(self.example)})
        windows.reg("delete", GUIDE_KEY, "/f")

        before = self.old_list(windows, [])
        new = [b"%08X" % (471250000 + 8000000 * n) for n in range(12)]
        self.assertEqual(self.convert(windows, listing(new, b"\r\n")), 0)
        windows.write("backup.reg", output(b"00000003"))  # an earlier backup, which the new one replaces
        for line, screen, status in windows.cmd_each(with_length(self.guide.block("32-bit Windows", 1, "cmd"), 12)):
            if not line.startswith("for "):
                self.assertEqual(status, 0, f"{line}: {screen}")
        self.assertEqual(windows.views(), {"one view": {**dwords(new), "AutoTune": before["one view"]["AutoTune"]}})
        [_, (_, listed, status)] = windows.cmd(self.guide.block("32-bit Windows", 2, "cmd"))
        self.assertEqual(status, 0, listed)
        self.assertIn("backup.reg", listed)
        for line, screen, status in windows.cmd(self.guide.block("32-bit Windows", 3, "cmd")):
            self.assertEqual(status, 0, f"{line}: {screen}")
        self.assertEqual(windows.views(), before)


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
