#!/usr/bin/env python3
"""The tunelist executable as a process, with real pipes and files: the list it writes for
each channel plan in MHz, byte for byte, or the line it refuses, with its status and its words, and nothing on
standard output; what it says when a read or a write fails; and endless input.

Run one group of tests by naming its class, e.g. `test_tunelist.py Cases`; common.py says which program. Its
check of the registry is tested with the registry, in test_registry.py.
"""

import os
import subprocess
import tempfile
import unittest

import common
from common import MESSAGE_END, TIMEOUT, WINDOWS, example, example_mhz, hertz, hex_list, main, output


def tunelist(*args):
    return common.command(*args, program=common.TUNELIST)


def run(data, *args):
    return subprocess.run(tunelist(*args), input=data, capture_output=True, timeout=TIMEOUT)


def converted(*mhz):
    """The list that tunelist writes for these frequencies in MHz."""
    return b"".join(text + b"\r\n" for text in hex_list(mhz))


def refused(number, text, why):
    return b'tunelist: line %d %s: "%s"' % (number, why, text) + MESSAGE_END


NOT_A_NUMBER = b"is not a frequency in MHz, such as 474 or 471.25"
COMMA = b"has a decimal comma: write a point, as in 471.25"
DECIMALS = b"has more than six decimals: a frequency in MHz has six at most, the hertz"
TOO_LONG = b"is too long to be a frequency: it has more than 99 characters"
ZERO = b"is 0 MHz, which is no frequency"
TOO_HIGH = b"is more than 4294.967295 MHz, the most that a channel can hold (write MHz)"
UTF16_MARK = b"starts as a file saved as Unicode (UTF-16): save it as ANSI or UTF-8 in Notepad"
NUL = b"holds a NUL byte, as a file saved as Unicode (UTF-16) does: save it as ANSI or UTF-8"
FIVE_HUNDREDTH = b"is frequency 500: at most 499 channels can be set"


def gap(empty, number, text=b""):
    return (b"tunelist: line %d is empty, but line %d holds a frequency, which would then be set on the channel "
            b"after its own, as would every later one: remove the empty line: \"%s\"" % (empty, number, text)
            + MESSAGE_END)


def nothing(lines):
    return b"tunelist: no line holds a frequency (the list has %d lines): there is nothing to set" % lines + MESSAGE_END


PLAN = ["%d.%d" % (474 + n // 4, 25 * (n % 4)) for n in range(520)]  # 474, 474.25, 474.5 ... distinct
PLAN_499 = "".join(m + "\n" for m in PLAN[:499]).encode()
SHOWN_LONG = b"4" * 60 + b"..."

# name, input, expected output, expected status, expected standard error (None: empty)
CASES = [
    # What people save from a channel plan, each converted exactly.
    ("whole MHz", b"474\n", converted("474"), 0, None),
    ("the example plan with CR LF", "".join(m + "\r\n" for m in example_mhz()).encode(),
     b"".join(t + b"\r\n" for t in example()), 0, None),
    ("decimals", b"471.25\n55.2\n183.6\n863.75\n0.1\n", converted("471.25", "55.2", "183.6", "863.75", "0.1"), 0, None),
    ("trailing zeros", b"474.000\n474.0\n474.000000\n", converted("474", "474", "474"), 0, None),
    ("six decimals", b"471.250001\n", converted("471.250001"), 0, None),
    ("leading zeros", b"0474\n00.5\n", converted("474", "0.5"), 0, None),
    ("blanks around", b"  474\t\n\t482 \r\n 490  \n", converted("474", "482", "490"), 0, None),
    ("a trailing MHz", b"474 MHz\n482MHz\n490 mhz\n498\tMHZ \n", converted("474", "482", "490", "498"), 0, None),
    ("LF line ends", b"474\n482\n", converted("474", "482"), 0, None),
    ("CR LF line ends", b"474\r\n482\r\n", converted("474", "482"), 0, None),
    ("no line end after the last", b"474\n482", converted("474", "482"), 0, None),
    ("a UTF-8 byte-order mark", b"\xef\xbb\xbf474\r\n482\r\n", converted("474", "482"), 0, None),
    ("empty and blank lines after the last", b"474\r\n482\r\n\r\n \r\n\t\r\n\r\n", converted("474", "482"), 0, None),
    ("the least, 1 Hz", b"0.000001\n", b"00000001\r\n", 0, None),
    ("the most, 4294.967295 MHz", b"4294.967295\n", b"FFFFFFFF\r\n", 0, None),
    ("499 frequencies", PLAN_499, converted(*PLAN[:499]), 0, None),
    ("499 frequencies and empty lines", PLAN_499 + b"\n" * 5, converted(*PLAN[:499]), 0, None),
    ("99 characters", b" " * 96 + b"474\n", converted("474"), 0, None),
    ("Ctrl-Z ends the input", b"474\n482\n\x1a490\n", converted("474", "482"), 0, None),
    ("a lone CR is a blank", b"474\r", converted("474"), 0, None),
    # Refused: nothing on standard output, the line and its text on standard error.
    ("a decimal comma", b"474\n471,25\n482\n", b"", 3, refused(2, b"471,25", COMMA)),
    ("seven decimals", b"471.2500001\n", b"", 3, refused(1, b"471.2500001", DECIMALS)),
    ("seven decimals, all zeros", b"474.0000000\n", b"", 3, refused(1, b"474.0000000", DECIMALS)),
    ("a blank inside", b"474 000\n", b"", 3, refused(1, b"474 000", NOT_A_NUMBER)),
    ("not a number", b"474\nchannel 2\n", b"", 3, refused(2, b"channel 2", NOT_A_NUMBER)),
    ("MHz alone", b"MHz\n", b"", 3, refused(1, b"MHz", NOT_A_NUMBER)),
    ("no digit before the point", b".5\n", b"", 3, refused(1, b".5", NOT_A_NUMBER)),
    ("no digit after the point", b"474.\n", b"", 3, refused(1, b"474.", NOT_A_NUMBER)),
    ("a sign", b"-474\n", b"", 3, refused(1, b"-474", NOT_A_NUMBER)),
    ("an exponent", b"4.74e2\n", b"", 3, refused(1, b"4.74e2", NOT_A_NUMBER)),
    ("kHz", b"474000 kHz\n", b"", 3, refused(1, b"474000 kHz", NOT_A_NUMBER)),
    ("a lone CR inside", b"474\r482\r\n", b"", 3, refused(1, b"474<0D>482", NOT_A_NUMBER)),
    ("a mark after line 1", b"474\n\xef\xbb\xbf482\n", b"", 3, refused(2, b"<EF><BB><BF>482", NOT_A_NUMBER)),
    ("bytes that act on a screen", b"\x1b[2J474\n", b"", 3, refused(1, b"<1B>[2J474", NOT_A_NUMBER)),
    ("100 characters", b" " * 97 + b"474\n", b"", 3, refused(1, b" " * 60 + b"...", TOO_LONG)),
    ("an endless line, cut", b"4" * 5000 + b"\n", b"", 3, refused(1, SHOWN_LONG, TOO_LONG)),
    ("0", b"474\n0\n", b"", 4, refused(2, b"0", ZERO)),
    ("0.000000", b"0.000000\n", b"", 4, refused(1, b"0.000000", ZERO)),
    ("over the most, 4294.967296 MHz", b"4294.967296\n", b"", 4, refused(1, b"4294.967296", TOO_HIGH)),
    ("hertz for MHz", b"474000000\n", b"", 4, refused(1, b"474000000", TOO_HIGH)),
    ("more digits than any number holds", b"9" * 40 + b"\n", b"", 4, refused(1, b"9" * 40, TOO_HIGH)),
    ("an empty line between two", b"474\n482\n\n490\n", b"", 5, gap(3, 4)),
    ("a blank line between two", b"474\n \t\n490\n", b"", 5, gap(2, 3, b" <09>")),
    ("an empty line with CR LF between two", b"474\r\n\r\n482\r\n", b"", 5, gap(2, 3)),
    ("an empty first line", b"\n474\n", b"", 5, gap(1, 2)),
    ("500 frequencies", PLAN_499 + b"1000\n", b"", 6, refused(500, b"1000", FIVE_HUNDREDTH)),
    ("520 frequencies", "".join(m + "\n" for m in PLAN).encode(), b"", 6,
     refused(500, PLAN[499].encode(), FIVE_HUNDREDTH)),
    ("empty input", b"", b"", 7, nothing(0)),
    ("empty lines only", b"\r\n\r\n \r\n", b"", 7, nothing(3)),
    ("a mark only", b"\xef\xbb\xbf\r\n", b"", 7, nothing(1)),
    ("UTF-16 with its mark", "474\r\n482\r\n".encode("utf-16-le").join([b"\xff\xfe", b""]), b"", 8,
     refused(1, b"<FF><FE>4<00>7<00>4<00><0D><00>", UTF16_MARK)),
    ("UTF-16, big end first", "474\r\n".encode("utf-16-be").join([b"\xfe\xff", b""]), b"", 8,
     refused(1, b"<FE><FF><00>4<00>7<00>4<00><0D><00>", UTF16_MARK)),
    ("UTF-16 without its mark", "474\r\n".encode("utf-16-le"), b"", 8, refused(1, b"4<00>7<00>4<00><0D><00>", NUL)),
    ("a NUL byte", b"474\n48\x002\n", b"", 8, refused(2, b"48<00>2", NUL)),
]


class Cases(unittest.TestCase):
    """Channel plans to lists, or to refusals: the bytes on each stream and the status."""

    def test_cases(self):
        for name, data, expected, status, err in CASES:
            with self.subTest(name):
                result = run(data)
                self.assertEqual(result.stdout, expected)
                self.assertEqual((result.returncode, result.stderr), (status, err or b""))

    def test_exact_in_decimal(self):
        # Every fraction of a MHz, to the hertz, that a binary fraction cannot hold exactly.
        plan = ["%d.%06d" % (1 + n * 7919 % 4294, n * 104729 % 1000000) for n in range(499)]
        result = run("".join(m + "\n" for m in plan).encode())
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout, b"".join(b"%08X\r\n" % hertz(m) for m in plan))

    def test_files_as_in_the_guide(self):
        # tunelist < mhz.txt > list.txt, then tunereg < list.txt > autotune.reg.
        folder = self.enterContext(tempfile.TemporaryDirectory())
        paths = {name: os.path.join(folder, name) for name in ("mhz.txt", "list.txt", "autotune.reg")}
        with open(paths["mhz.txt"], "wb") as f:
            f.write("".join(m + "\r\n" for m in example_mhz()).encode())
        with open(paths["mhz.txt"], "rb") as i, open(paths["list.txt"], "wb") as o:
            result = subprocess.run(tunelist(), stdin=i, stdout=o, stderr=subprocess.PIPE, timeout=TIMEOUT)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(paths["list.txt"], "rb") as i, open(paths["autotune.reg"], "wb") as o:
            result = subprocess.run(common.command(), stdin=i, stdout=o, stderr=subprocess.PIPE, timeout=TIMEOUT)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(paths["autotune.reg"], "rb") as f:
            self.assertEqual(f.read(), output(*example()))

    def test_command_line(self):
        usage = b"use tunelist < mhz.txt > list.txt to convert, or tunelist /check < list.txt to check"
        for args in (["/x"], ["--help"], ["/CHECK"], ["/check", "list.txt"], ["mhz.txt"]):
            with self.subTest(args=args):
                result = run(b"474\n", *args)
                self.assertEqual(result.stdout, b"")
                self.assertEqual((result.returncode, result.stderr),
                                 (9, b'tunelist: "%s" is not understood: %s' % (args[0].encode(), usage) + MESSAGE_END))

    @unittest.skipIf(WINDOWS, "Windows has a registry, which test_registry.py checks")
    def test_check_without_a_registry(self):
        result = run(b"1C40AA80\n", "/check")
        self.assertEqual((result.stdout, result.returncode), (b"", 2))
        self.assertEqual(result.stderr, b"tunelist: there is no Windows registry here to check\n")


class Faults(unittest.TestCase):
    """A read or write that fails ends the run with status 2 and says what failed."""

    def test_output_to_a_full_disk(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run(tunelist(), input=b"474\n482\n", stdout=full, stderr=subprocess.PIPE,
                                    timeout=TIMEOUT)
        self.assertEqual((result.returncode, result.stderr),
                         (2, b"tunelist: cannot write the output: No space left on device" + MESSAGE_END))

    def test_a_refusal_writes_nothing_even_to_a_full_disk(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run(tunelist(), input=b"471,25\n", stdout=full, stderr=subprocess.PIPE,
                                    timeout=TIMEOUT)
        self.assertEqual((result.returncode, result.stderr), (3, refused(1, b"471,25", COMMA)))

    def test_input_a_directory(self):
        fd = os.open(".", os.O_RDONLY)
        result = subprocess.run(tunelist(), stdin=fd, capture_output=True, timeout=TIMEOUT)
        os.close(fd)
        reason = b"Invalid argument" if WINDOWS else b"Is a directory"
        self.assertEqual((result.stdout, result.returncode), (b"", 2))
        self.assertEqual(result.stderr, b"tunelist: cannot read the input: " + reason + MESSAGE_END)

    def test_output_closed(self):
        result = subprocess.run(tunelist(), input=b"474\n", stderr=subprocess.PIPE, timeout=TIMEOUT,
                                preexec_fn=lambda: os.close(1))
        self.assertEqual((result.returncode, result.stderr),
                         (2, b"tunelist: cannot write the output: Bad file descriptor" + MESSAGE_END))


class Endless(unittest.TestCase):
    """Endless input ends the run promptly, at the 500th frequency or the line too long, with nothing written."""

    def feed_forever(self, chunk):
        return common.feed_forever(self, tunelist(), chunk)

    def test_endless_frequencies(self):
        self.assertEqual(self.feed_forever(b"474.25\r\n" * 1000), (b"", 6, refused(500, b"474.25", FIVE_HUNDREDTH)))

    def test_endless_line(self):
        self.assertEqual(self.feed_forever(b"4" * 4096), (b"", 3, refused(1, SHOWN_LONG, TOO_LONG)))


if __name__ == "__main__":
    main()
