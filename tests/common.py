"""What the tests of tunereg share: the program under test, the file it writes, running it, and reading
the registry back.

The programs under test come from the environment:
  TUNEREG_PROGRAM  the tunereg executable
  TUNELIST_PROGRAM the tunelist executable
  TUNEREG_PACKAGE  a Windows ZIP, whose tunereg.exe and tunelist.exe are then the executables
  TUNEREG_RUNNER   a command line to run it under (wine, valgrind ...), empty for none
  TUNEREG_WINDOWS  1 for a Windows build, whose own messages end in CR LF
"""

import decimal
import os
import sys
import re
import shlex
import subprocess
import tempfile
import threading
import unittest
import zipfile

import support

PROGRAM = os.environ.get("TUNEREG_PROGRAM", "")
TUNELIST = os.environ.get("TUNELIST_PROGRAM", "")
PACKAGE = os.environ.get("TUNEREG_PACKAGE", "")
RUNNER = shlex.split(os.environ.get("TUNEREG_RUNNER", ""))
WINDOWS = os.environ.get("TUNEREG_WINDOWS") == "1"
MESSAGE_END = b"\r\n" if WINDOWS else b"\n"
TIMEOUT = 60  # seconds: generous for a loaded machine or a slow runner; a hang still fails

HEAD = (b"Windows Registry Editor Version 5.00\r\n"
        b"\r\n"
        b"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1]\r\n")

EXAMPLE = os.path.join(support.ROOT, "examples", "mhz.txt")

# Frequencies in hertz, 1 MHz apart from 474 MHz: distinct, so a lost or repeated line shows.
FREQS = [b"%08X" % (474000000 + 1000000 * i) for i in range(620)]
A299 = b"A" * 299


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


def hertz(mhz):
    """A frequency in MHz, given as text, in hertz: exact, in decimal."""
    return int(decimal.Decimal(mhz) * 1000000)


def hex_list(mhz):
    """The list that a plan of these frequencies in MHz makes, as tunereg reads it: {hertz:08X} a line."""
    return [b"%08X" % hertz(m) for m in mhz]


def example_mhz():
    """The frequencies of the example plan, in MHz, as its lines give them."""
    with open(EXAMPLE, "rb") as f:
        return f.read().decode("ascii").split()


def example():
    """The lines of the list that the example plan makes."""
    return hex_list(example_mhz())


def command(*args, program=None):
    return RUNNER + [program or PROGRAM, *args]


def started(line, **kwargs):
    """Runs a command line to its end, as subprocess.run does, with its output captured where no other place is
    given. Under load Wine now and then fails to start a program at all ("ShellExecuteEx failed"), or ends it with
    a failure before it wrote a byte: it is started again, up to three times, and where that repeats, the test
    fails and says so."""
    if "stdout" not in kwargs and "stderr" not in kwargs:
        kwargs["capture_output"] = True
    for attempt in range(3):
        if attempt > 0 and hasattr(kwargs.get("stdin"), "seek"):
            kwargs["stdin"].seek(0)  # a file read again from its start
        if attempt > 0 and hasattr(kwargs.get("stdout"), "truncate") and kwargs["stdout"].seekable():
            kwargs["stdout"].seek(0)  # and written again from its start
            kwargs["stdout"].truncate()
        result = subprocess.run(line, timeout=TIMEOUT, **kwargs)
        if not RUNNER or RUNNER[0] != "wine":
            return result
        said = (result.stdout or b"") + (result.stderr or b"")
        if b"ShellExecuteEx failed" not in said and (said or result.returncode in (0, 1)):
            return result
        print(f"Wine did not start {line[1]} (status {result.returncode}, {said[:200]!r}); starting it again",
              flush=True)
    raise AssertionError(f"Wine could not start {' '.join(line)}: three times it ended with {result.returncode} and "
                         f"{said[:400]!r}")


def run(data, args=(), **kwargs):
    return started(command(*args), input=data, **kwargs)


def feed_forever(test, line, chunk):
    """Runs a command line with chunk written to its standard input again and again, for as long as it reads:
    its output, status and standard error once it ends."""
    proc = subprocess.Popen(line, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    test.addCleanup(proc.kill)

    def feed():
        try:
            while True:
                proc.stdin.write(chunk)
        except (BrokenPipeError, OSError, ValueError):
            pass

    threading.Thread(target=feed, daemon=True).start()
    out, err = proc.communicate(timeout=TIMEOUT)
    return out, proc.returncode, err


# Wine draws its console on a terminal with escape sequences: it hides the cursor while it draws, clears
# to the end of the line and draws a blank as a move of the cursor.
WINE_DRAWING = re.compile(rb"\x1b\[\?25[lh]|\x1b\[K|\x1b\[(\d*)C")
UNFINISHED_SEQUENCE = re.compile(rb"\x1b(\[[0-9;?]*)?\Z")


def wine_screen(data):
    """The text that Wine's console draws with these bytes."""
    data = UNFINISHED_SEQUENCE.sub(b"", data)
    return WINE_DRAWING.sub(lambda m: b" " * int(m[1] or 1) if m[0].endswith(b"C") else b"", data)


# What reg says, in part, where a key is not there.
NO_KEY = "unable to find the specified registry key"


def query_values(test, status, screen):
    """The values that reg query showed, as {name: (type, data)}, or None where it said that there is no
    such key; any other failure fails the test."""
    if status != 0:
        test.assertIn(NO_KEY, screen.lower(), f"reg query failed: {screen}")
        return None
    return {m[1]: (m[2], m[3]) for m in re.finditer(r"(?m)^[ \t]+(\S+)[ \t]+(REG_\w+)[ \t]+(.*?)\s*$", screen)}


def main():
    """Runs the test groups named on the command line, on the programs that the environment names."""
    global PROGRAM, TUNELIST
    if PACKAGE:
        # The executables as users get them: unpacked from their ZIP.
        support.need_file(PACKAGE)
        unpacked = tempfile.TemporaryDirectory()
        with zipfile.ZipFile(PACKAGE) as archive:
            PROGRAM = archive.extract("tunereg.exe", unpacked.name)
            TUNELIST = archive.extract("tunelist.exe", unpacked.name)
    for program in (PROGRAM, TUNELIST):
        support.need_file(program)
    if RUNNER[:1] == ["wine"]:
        support.need_wine_for(PROGRAM)
    elif RUNNER:
        support.need(RUNNER[0])
    result = unittest.main(module="__main__", verbosity=2, exit=False).result
    if result.wasSuccessful() and result.testsRun and len(result.skipped) == result.testsRun:
        print("skipped: every test of the group was skipped")
        sys.exit(support.SKIPPED)  # reported as skipped, not passed
    sys.exit(0 if result.wasSuccessful() else 1)
