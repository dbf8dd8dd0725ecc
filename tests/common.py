"""What the tests of tunereg share: the program under test, the file it writes, running it, and reading
the registry back.

The program under test comes from the environment:
  TUNEREG_PROGRAM  the executable
  TUNEREG_PACKAGE  a Windows ZIP, whose tunereg.exe is then the executable
  TUNEREG_RUNNER   a command line to run it under (wine, valgrind ...), empty for none
  TUNEREG_WINDOWS  1 for a Windows build, whose own messages end in CR LF
"""

import os
import re
import shlex
import subprocess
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

EXAMPLE = os.path.join(support.ROOT, "examples", "frequencies.txt")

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


def example():
    """The lines of the example list."""
    with open(EXAMPLE, "rb") as f:
        return f.read().split()


def command(*args):
    return RUNNER + [PROGRAM, *args]


def run(data, args=(), **kwargs):
    return subprocess.run(command(*args), input=data, capture_output=True, timeout=TIMEOUT, **kwargs)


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
    """Runs the test groups named on the command line, on the program that the environment names."""
    global PROGRAM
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
    unittest.main(module="__main__", verbosity=2)
