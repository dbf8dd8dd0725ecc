#!/usr/bin/env python3
"""The import file that the Windows build writes, read by real Registry Editors: Wine's regedit and reg,
read back with reg query. The values land as the list gives them, and a list cannot add keys of its own. Then
tunelist's check, reading what the registry holds in each view: its words and its status for each state.

Run with the Windows build under Wine: `test_registry.py RegistryEditor` or `test_registry.py Check`;
common.py says which programs.
"""

import os
import random
import re
import subprocess
import tempfile
import unittest

import common
from common import HEAD, NO_KEY, RUNNER, TIMEOUT, WINDOWS, example, example_mhz, listing, main, query_values, run


KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
INJECTED_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\tunereg-injected"
INJECTION = b'00000001\r[' + INJECTED_KEY.encode() + b']\r"a"="b"\n00000002\n'

# Where a key that a list smuggled in would show: the tops of the hives, and the key's own neighbours.
LOOKOUTS = [r"HKEY_LOCAL_MACHINE", r"HKEY_LOCAL_MACHINE\SOFTWARE", r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft",
            r"HKEY_CURRENT_USER", r"HKEY_CURRENT_USER\Software", r"HKEY_USERS", r"HKEY_CLASSES_ROOT"]
NEIGHBOURS = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services"

# The two importers that the guide names: the Registry Editor (as a double-click runs it) and reg.
IMPORTERS = {"regedit /S": ("regedit", "/S"), "reg import": ("reg", "import")}

WINE64 = "/usr/lib/wine/wine64"  # Wine's loader for 64-bit programs


@unittest.skipUnless(WINDOWS and RUNNER, "needs the Windows build and Wine")
class RegistryEditor(unittest.TestCase):
    """The import file as Windows reads it, with Wine's regedit and reg, read back with reg query."""

    maxDiff = None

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
        randoms = random.Random(972).choices(range(2 ** 32), k=120)
        lists = {
            "the example list": listing(example(), b"\r\n"),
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



# The list that the checks compare with: the example plan's twelve channels, 471.25 to 559.25 MHz.
LIST = listing(example(), b"\r\n")


def values(*lines):
    """A key with these value lines."""
    return list(lines)


def channels(count=12, **changed):
    """The value lines of the example list's first channels, with some changed: {"c3": b"dword:..."} changes
    channel 3, and None leaves it out."""
    lines = []
    for number, text in enumerate(example()[:count], 1):
        data = changed.get(f"c{number}", b"dword:" + text)
        if data is not None:
            lines.append(b'"%d"=%s' % (number, data))
    return lines


def dword_lines(texts):
    return [b'"%d"=dword:%s' % (number, text) for number, text in enumerate(texts, 1)]


AUTOTUNE = b'"AutoTune"=hex:01,00,00,00,fe,ff,10,27'
EXACT = b"exact. The key holds channels 1 to 12 as the list sets them.\r\n"
NO_OTHER = b"  It holds no other value.\r\n"
KEEPS_AUTOTUNE = b'  It also holds "AutoTune".\r\n'
NO_KEY_SAID = b"no key. There is no HKLM\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1, so no channel is set.\r\n"


def view(name, *lines, spaces=None, tuned_elsewhere=b""):
    """What the check says of a view: its first line after the view's name, then the lines below it, then the
    tuning spaces under TVAutoTune: where not given, the key alone, with AutoTune where the key holds it; and
    the tuning spaces where a TV program has kept its fine-tuning where TS972-1 has none, if any."""
    said = name + b": " + lines[0] + b"".join(lines[1:])
    if spaces is None:
        tuned = b"with" if b'"AutoTune"' in said else b"no"
        spaces = b"no key" if lines[0] == NO_KEY_SAID else b'"TS972-1" (%s AutoTune)' % tuned
    said += b"  TVAutoTune holds %s.\r\n" % spaces if spaces else b"  There is no TVAutoTune key.\r\n"
    if tuned_elsewhere:
        said += (b'  A TV program has kept its fine-tuning under %s and none under "TS972-1": it may use %s, and not '
                 b"read these channels.\r\n" % (tuned_elsewhere, b"one of those tuning spaces" if b" and " in
                                                tuned_elsewhere else b"that tuning space"))
    return said


def differences(count, *lines):
    said = b"%d difference%s from the list.\r\n" % (count, b"" if count == 1 else b"s")
    return said + b"".join(b"  " + line + b"\r\n" for line in lines)


# name, the list, each view's key (None: no key), what the check says, its status, and where given the other
# tuning spaces of each view
CHECKS = [
    ("exact", LIST, values(*channels()), values(*channels()),
     view(b"64-bit view", EXACT, NO_OTHER) + view(b"32-bit view", EXACT, NO_OTHER), 0),
    ("AutoTune and a value beyond the channels kept", LIST, values(*channels(), AUTOTUNE, b'"500"=dword:00000005'),
     values(AUTOTUNE, *channels()),
     view(b"64-bit view", EXACT, b'  It also holds "500", "AutoTune".\r\n') + view(b"32-bit view", EXACT, KEEPS_AUTOTUNE),
     0),
    ("a channel with other data", LIST, values(*channels(c3=b"dword:1d4410c0")), values(*channels()),
     view(b"64-bit view", differences(1, b"Channel 3 is 491 MHz: the list sets 487.25 MHz."), NO_OTHER)
     + view(b"32-bit view", EXACT, NO_OTHER), 1),
    ("a fraction of a MHz", LIST, values(*channels(c1=b"dword:1c3d4f20")), values(*channels()),
     view(b"64-bit view", differences(1, b"Channel 1 is 473.78 MHz: the list sets 471.25 MHz."), NO_OTHER)
     + view(b"32-bit view", EXACT, NO_OTHER), 1),
    ("a channel missing", LIST, values(*channels(c5=None), AUTOTUNE), values(*channels(), AUTOTUNE),
     view(b"64-bit view", differences(1, b"Channel 5 is missing: the list sets 503.25 MHz."), KEEPS_AUTOTUNE)
     + view(b"32-bit view", EXACT, KEEPS_AUTOTUNE), 1),
    ("channels beyond the list", LIST, values(*channels(), b'"13"=dword:21f98280', b'"499"=hex(2):41,00,00,00'),
     values(*channels()),
     view(b"64-bit view", differences(2, b"Channel 13 is set to 570 MHz, beyond the list's 12 channels.",
                                      b"Channel 499 is set, to a REG_EXPAND_SZ value, beyond the list's 12 channels."),
          NO_OTHER) + view(b"32-bit view", EXACT, NO_OTHER), 1),
    ("values of the wrong type", LIST,
     values(*channels(c2=b'"1CBABC80"', c4=b"hex:80,e0,ae,1d", c6=b"hex(4):80,04", c7=b"hex(b):80,16,1d,1f,00,00,00,00",
                      c8=b"hex(20):01")),
     values(*channels()),
     view(b"64-bit view", differences(5, b"Channel 2 is a REG_SZ value, not a DWORD: the list sets 479.25 MHz.",
                                      b"Channel 4 is a REG_BINARY value, not a DWORD: the list sets 495.25 MHz.",
                                      b"Channel 6 is a DWORD of 2 bytes, not a DWORD: the list sets 511.25 MHz.",
                                      b"Channel 7 is a REG_QWORD value, not a DWORD: the list sets 519.25 MHz.",
                                      b"Channel 8 is a value of type 32, not a DWORD: the list sets 527.25 MHz."),
          NO_OTHER) + view(b"32-bit view", EXACT, NO_OTHER), 1),
    ("no key", LIST, None, values(*channels()),
     view(b"64-bit view", NO_KEY_SAID) + view(b"32-bit view", EXACT, NO_OTHER), 1),
    ("no key in either view", LIST, None, None, view(b"64-bit view", NO_KEY_SAID) + view(b"32-bit view", NO_KEY_SAID), 1),
    ("a difference in the 32-bit view only", LIST, values(*channels(), AUTOTUNE),
     values(*channels(c3=b"dword:1d4410c0"), b'"13"=dword:21f98280', AUTOTUNE),
     view(b"64-bit view", EXACT, KEEPS_AUTOTUNE)
     + view(b"32-bit view", differences(2, b"Channel 3 is 491 MHz: the list sets 487.25 MHz.",
                                        b"Channel 13 is set to 570 MHz, beyond the list's 12 channels."), KEEPS_AUTOTUNE), 1),
    ("an empty key", LIST, values(), values(),
     view(b"64-bit view", differences(12, *[b"Channel %d is missing: the list sets %.2f MHz." % (n, 463.25 + 8 * n)
                                            for n in range(1, 13)]), NO_OTHER) * 1
     + view(b"32-bit view", differences(12, *[b"Channel %d is missing: the list sets %.2f MHz." % (n, 463.25 + 8 * n)
                                              for n in range(1, 13)]), NO_OTHER), 1),
    ("a frequency with a zero after the point", LIST, values(*channels(c1=b"dword:1c13a710", c2=b"dword:1cb29a78")),
     values(*channels()),
     view(b"64-bit view", differences(2, b"Channel 1 is 471.05 MHz: the list sets 471.25 MHz.",
                                      b"Channel 2 is 481.467 MHz: the list sets 479.25 MHz."), NO_OTHER)
     + view(b"32-bit view", EXACT, NO_OTHER), 1),
    # The tuning spaces beside the key, in each view: the check names them, and whether each holds AutoTune.
    # A TV program that kept its fine-tuning under another tuning space, where TS972-1 has none, may use that one.
    ("other tuning spaces", LIST, values(*channels()), values(*channels(), AUTOTUNE),
     view(b"64-bit view", EXACT, NO_OTHER,
          spaces=b'"TS1-0" (with AutoTune), "TS1-1" (no AutoTune, 1 channel value) and "TS972-1" (no AutoTune)',
          tuned_elsewhere=b'"TS1-0"')
     + view(b"32-bit view", EXACT, KEEPS_AUTOTUNE, spaces=b'"TS44-1" (with AutoTune) and "TS972-1" (with AutoTune)'),
     10, {0: [("TS1-0", [AUTOTUNE]), ("TS1-1", [b'"1"=dword:1c40aa80'])], 1: [("TS44-1", [AUTOTUNE])]}),
    ("other tuning spaces in the 32-bit view", LIST, values(*channels()), values(*channels()),
     view(b"64-bit view", EXACT, NO_OTHER)
     + view(b"32-bit view", EXACT, NO_OTHER, spaces=b'"TS1-0" (with AutoTune), "TS44-1" (with AutoTune) and '
                                                   b'"TS972-1" (no AutoTune)', tuned_elsewhere=b'"TS1-0" and "TS44-1"'),
     10, {1: [("TS1-0", [AUTOTUNE]), ("TS44-1", [AUTOTUNE])]}),
    ("another tuning space and a difference", LIST, values(*channels(c3=b"dword:1d4410c0")), values(*channels()),
     view(b"64-bit view", differences(1, b"Channel 3 is 491 MHz: the list sets 487.25 MHz."), NO_OTHER,
          spaces=b'"TS1-0" (with AutoTune) and "TS972-1" (no AutoTune)', tuned_elsewhere=b'"TS1-0"')
     + view(b"32-bit view", EXACT, NO_OTHER), 1, {0: [("TS1-0", [AUTOTUNE])]}),
    # A view that differs is reported as such, even where the other view holds exactly the list and another tuning
    # space there holds a TV program's fine-tuning: the difference comes first.
    ("a difference in one view, another tuning space in the other", LIST, values(*channels(c3=b"dword:1d4410c0")),
     values(*channels()),
     view(b"64-bit view", differences(1, b"Channel 3 is 491 MHz: the list sets 487.25 MHz."), NO_OTHER)
     + view(b"32-bit view", EXACT, NO_OTHER, spaces=b'"TS1-0" (with AutoTune) and "TS972-1" (no AutoTune)',
            tuned_elsewhere=b'"TS1-0"'), 1, {1: [("TS1-0", [AUTOTUNE])]}),
    ("another tuning space's channel values, and no AutoTune", LIST, values(*channels()), values(*channels()),
     view(b"64-bit view", EXACT, NO_OTHER, spaces=b'"TS1-0" (no AutoTune, 12 channel values) and "TS972-1" (no AutoTune)')
     + view(b"32-bit view", EXACT, NO_OTHER), 0, {0: [("TS1-0", channels())]}),
    ("tuning spaces and no key", LIST, None, None,
     view(b"64-bit view", NO_KEY_SAID, spaces=b'"TS1-0" (with AutoTune)', tuned_elsewhere=b'"TS1-0"')
     + view(b"32-bit view", NO_KEY_SAID, spaces=b""), 1, {0: [("TS1-0", [AUTOTUNE])], 1: None}),
    # A list of one's own, in hexadecimal: the lines that set no frequency that can be checked.
    ("a list with a byte-order mark", b"\xef\xbb\xbf" + listing(example()[:2], b"\r\n"), values(*channels(2, c1=None)),
     values(*channels(2, c1=None)),
     b'The list: line 1 is not eight hexadecimal digits, so channel 1 cannot be checked: "<EF><BB><BF>%s"\r\n' % example()[0]
     + view(b"64-bit view", differences(1, b"Channel 1 is missing: line 1 of the list sets no frequency that can be "
                                           b"checked."), NO_OTHER)
     + view(b"32-bit view", differences(1, b"Channel 1 is missing: line 1 of the list sets no frequency that can be "
                                           b"checked."), NO_OTHER), 1),
    ("a digit too few", b"1C40AA8\r\n" + example()[1] + b"\r\n", values(b'"1"=dword:1C40AA8', *channels(2)[1:]),
     values(b'"1"=dword:1C40AA8', *channels(2)[1:]),
     b'The list: line 1 is not eight hexadecimal digits, so channel 1 cannot be checked: "1C40AA8"\r\n'
     + view(b"64-bit view", differences(1, b"Channel 1 is 29.625 MHz: line 1 of the list sets no frequency that can be "
                                           b"checked."), NO_OTHER)
     + view(b"32-bit view", differences(1, b"Channel 1 is 29.625 MHz: line 1 of the list sets no frequency that can be "
                                           b"checked."), NO_OTHER), 1),
    ("an empty line inside the list", listing(example()[:2], b"\r\n") + b"\r\n" + listing(example()[2:3], b"\r\n"),
     values(*channels(2)), values(*channels(2)),
     b"The list: line 3 has no text, so tunereg ends the list there, and line 4 and every later line set no "
     b"channel.\r\n"
     + view(b"64-bit view", b"exact. The key holds channels 1 to 2 as the list sets them.\r\n", NO_OTHER)
     + view(b"32-bit view", b"exact. The key holds channels 1 to 2 as the list sets them.\r\n", NO_OTHER), 1),
    ("lower-case digits and a lone CR", example()[0].lower() + b"\r\n" + example()[1] + b"\r", values(*channels(2)), values(*channels(2)),
     view(b"64-bit view", b"exact. The key holds channels 1 to 2 as the list sets them.\r\n", NO_OTHER)
     + view(b"32-bit view", b"exact. The key holds channels 1 to 2 as the list sets them.\r\n", NO_OTHER), 0),
    ("500 lines", listing(common.FREQS[:500], b"\r\n"), values(*dword_lines(common.FREQS[:499])),
     values(*dword_lines(common.FREQS[:499])),
     b"The list has more than 499 lines: tunereg sets channels 1 to 499 only, and line 500 and every later line set "
     b"none.\r\n"
     + view(b"64-bit view", b"exact. The key holds channels 1 to 499 as the list sets them.\r\n", NO_OTHER)
     + view(b"32-bit view", b"exact. The key holds channels 1 to 499 as the list sets them.\r\n", NO_OTHER), 1),
    ("an empty list", b"", values(), values(),
     b"The list sets no channel.\r\n" + view(b"64-bit view", b"exact. The key holds channels 1 to 0 as the list sets "
                                               b"them.\r\n", NO_OTHER)
     + view(b"32-bit view", b"exact. The key holds channels 1 to 0 as the list sets them.\r\n", NO_OTHER), 1),
]


@unittest.skipUnless(WINDOWS and RUNNER, "needs the Windows build and Wine")
class Check(unittest.TestCase):
    """tunelist /check, reading the key in both views of a 64-bit Windows: what it says, and its status."""

    maxDiff = None

    def wine(self, *args, **kwargs):
        return common.started(RUNNER + list(args), **kwargs)

    def reg(self, *args):
        """Wine's 64-bit reg, which reads and writes either view as 64-bit Windows' reg does. Under load Wine now
        and then ends it with a failure and no word: it is started again, up to three times."""
        for _ in range(3):
            result = subprocess.run([WINE64, "reg", *args], capture_output=True, timeout=TIMEOUT)
            if result.returncode == 0 or result.stdout or result.stderr:
                break
            print(f"Wine ended reg {' '.join(args)} with {result.returncode} and no word; starting it again",
                  flush=True)
        return result

    def set_keys(self, key_64, key_32, spaces=None):
        """Makes the key in each view anew with these value lines, or removes it for None, with one import: the
        32-bit view is the key under Wow6432Node in the 64-bit one. TVAutoTune, above it, is made anew too, with
        the other tuning spaces that spaces gives for a view, {0 or 1: [(name, value lines)]}, or none at all for
        None there."""
        paths = (KEY, KEY.replace("SOFTWARE", r"SOFTWARE\Wow6432Node", 1))
        tuning = [path.rsplit("\\", 1)[0] for path in paths]
        data = HEAD.split(b"[")[0] + b"".join(b"[-%s]\r\n" % path.encode() for path in tuning)
        for n, (path, lines) in enumerate(zip(paths, (key_64, key_32))):
            others = (spaces or {}).get(n, [])
            if others is None:
                continue
            data += b"[%s]\r\n" % tuning[n].encode()
            for name, space in others:
                data += b"[%s\\%s]\r\n" % (tuning[n].encode(), name.encode()) + b"".join(line + b"\r\n" for line in space)
            if lines is not None:
                data += b"[%s]\r\n" % path.encode() + b"".join(line + b"\r\n" for line in lines)
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "state.reg")
        with open(path, "wb") as f:
            f.write(data)
        result = self.reg("import", "Z:" + path.replace("/", "\\"), "/reg:64")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_states(self):
        for name, data, key_64, key_32, said, status, *spaces in CHECKS:
            with self.subTest(name):
                self.set_keys(key_64, key_32, *spaces)
                result = self.wine(common.TUNELIST, "/check", input=data)
                self.assertEqual(result.stdout.decode("utf-8", "replace"), said.decode())
                self.assertEqual((result.returncode, result.stderr), (status, b""),
                                 f"the check ended with {result.returncode}, where {status} was expected, and wrote "
                                 f"{result.stderr!r} on standard error")

    def state(self):
        """What each view holds, as reg query reads it; None where there is no key."""
        found = {}
        for flag in ("/reg:64", "/reg:32"):
            result = self.reg("query", KEY, flag)
            found[flag] = query_values(self, result.returncode, (result.stdout + result.stderr).decode("latin-1"))
        return found

    def test_export(self):
        """tunelist /export writes the channels that both views hold as a plan in MHz, which tunelist converts back
        into the same list; it says what it leaves out; and it writes nothing where the key holds no such plan."""
        fractions = [b"%08X" % n for n in (471250000, 55250000, 863750001, 1002000000, 40000000)]
        cases = [  # name, the 64-bit view's key, the 32-bit view's, the plan written, the status, what it says
            ("the example list", values(*channels()), values(*channels()),
             "".join(m + "\r\n" for m in example_mhz()).encode(), 0, b""),
            ("fractions of a MHz and the band's edges", dword_lines(fractions), dword_lines(fractions),
             b"471.25\r\n55.25\r\n863.750001\r\n1002\r\n40\r\n", 0, b""),
            ("AutoTune and other values left out", values(*channels(2), AUTOTUNE, b'"500"=dword:00000005'),
             values(AUTOTUNE, *channels(2), b'"Name"="x"'), b"471.25\r\n479.25\r\n", 0,
             b'tunelist: the key in the 64-bit view also holds "500", "AutoTune", which are no channels: the plan leaves '
             b'them out, and setting the plan keeps them\r\n'
             b'tunelist: the key in the 32-bit view also holds "AutoTune", "Name", which are no channels: the plan '
             b'leaves them out, and setting the plan keeps them\r\n'),
            ("views that differ", values(*channels(c3=b"dword:1d4410c0")), values(*channels()), b"", 1,
             b"tunelist: the views differ: channel 3 is 491 MHz in the 64-bit view and 487.25 MHz in the 32-bit view: "
             b"set-channels.cmd sets both views alike, so set your plan again first\r\n"),
            ("a channel more in one view", values(*channels(3)), values(*channels(2)), b"", 1,
             b"tunelist: the views differ: channel 3 is 487.25 MHz in the 64-bit view and missing in the 32-bit view: "
             b"set-channels.cmd sets both views alike, so set your plan again first\r\n"),
            ("a gap", values(*channels(c5=None)), values(*channels(c5=None)), b"", 1,
             b"tunelist: the key in the 64-bit view has no channel 5 but holds channel 12: a plan sets channels 1 to n "
             b"without a gap\r\n"),
            ("a value that is no DWORD", values(*channels(c2=b'"1CBABC80"')), values(*channels()), b"", 1,
             b"tunelist: channel 2 in the 64-bit view is a REG_SZ value, not a DWORD: it holds no frequency\r\n"),
            ("a frequency outside the band", values(*channels(), b'"13"=dword:00000001'), values(*channels()), b"", 1,
             b"tunelist: channel 13 in the 64-bit view is 0.000001 MHz, outside the band of 40 to 1002 MHz, where no "
             b"TV channel lies\r\n"),
            ("no key", None, values(*channels()), b"", 1,
             b"tunelist: the 64-bit view has no key HKLM\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1: "
             b"there are no channels to write\r\n"),
            ("no channel", values(AUTOTUNE), values(AUTOTUNE), b"", 1,
             b"tunelist: the key in the 64-bit view holds no channel: there are no channels to write\r\n"),
        ]
        for name, key_64, key_32, plan, status, said in cases:
            with self.subTest(name):
                self.set_keys(key_64, key_32)
                before = self.state()
                result = self.wine(common.TUNELIST, "/export", input=b"")
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")),
                                 (status, plan, said.decode()))
                self.assertEqual(self.state(), before, "the export changed the registry")
                if status == 0:  # converted back, the plan is the list of the channels that the key holds
                    back = self.wine(common.TUNELIST, input=plan)
                    held = [line.split(b"dword:")[1].upper() for line in key_64 if re.match(rb'"[1-9]\d?"=dword:', line)]
                    self.assertEqual((back.returncode, back.stdout, back.stderr), (0, listing(held, b"\r\n"), b""))

    def test_export_to_a_file(self):
        """tunelist /export FILE writes the plan into the file, replacing it only once the whole plan is written, and
        says where it is; where the key holds no plan to export, the file, a plan of the user's, stays as it was."""
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "mhz.txt")
        windows_path = "Z:" + path.replace("/", "\\")
        users_plan = b"474\r\n482\r\n998\r\n"
        for name, key_64, key_32, written, status, said in [
                ("a plan", values(*channels()), values(*channels()),
                 "".join(m + "\r\n" for m in example_mhz()).encode(), 0,
                 b'The plan that the key holds, 12 channels, is in "%s".\r\n' % windows_path.encode()),
                ("views that differ", values(*channels(c3=b"dword:1d4410c0")), values(*channels()), users_plan, 1, b""),
                ("no key", None, None, users_plan, 1, b"")]:
            with self.subTest(name):
                with open(path, "wb") as f:
                    f.write(users_plan)
                self.set_keys(key_64, key_32)
                result = self.wine(common.TUNELIST, "/export", windows_path, input=b"")
                self.assertEqual((result.returncode, result.stdout), (status, said), result.stderr)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), written, f"{name}: the plan in the file")
                self.assertEqual(sorted(os.listdir(folder)), ["mhz.txt"], f"{name}: the folder")

    def test_the_other_tuning_spaces(self):
        """tunelist /spaces names, for the scripts' verdicts, each tuning space besides TS972-1 that holds AutoTune
        or channel values, in its view, with what its name means; status 10 where it names one."""
        cases = [
            ("none", {}, b"", 0),
            ("AutoTune in the 32-bit view", {1: [("TS1-0", [AUTOTUNE])]},
             b'  "TS1-0" in the 32-bit view: country code 1, antenna input; a TV program keeps its fine-tuning there '
             b"(AutoTune).\r\n", 10),
            ("channel values only, and another name", {0: [("TS44-1", channels(3)), ("Other", [AUTOTUNE]),
                                                           ("TS972-1", [AUTOTUNE])]},
             b'  "Other" in the 64-bit view: a key of another name than a tuning space\'s; a TV program keeps its '
             b"fine-tuning there (AutoTune).\r\n"
             b'  "TS44-1" in the 64-bit view: country code 44, cable input; it holds 3 channel values but no '
             b"fine-tuning: a TV program may have tuned there.\r\n", 10),
        ]
        for name, spaces, said, status in cases:
            with self.subTest(name):
                self.set_keys(values(*channels()), values(*channels()), spaces)
                result = self.wine(common.TUNELIST, "/spaces")
                self.assertEqual((result.returncode, result.stdout, result.stderr), (status, said, b""))

    def test_copies_that_reg_export_writes(self):
        """Each copy that reg export writes of the key is whole, whatever the key holds; cut short anywhere, it is not."""
        states = [values(*channels(), AUTOTUNE, b'"Name"="a \\"quoted\\" name"', b'"e"=hex(2):41,00,00,00'),
                  values(), values(*dword_lines(common.FREQS[:499]), b'"AutoTune"=hex:' + b",".join([b"ab"] * 300))]
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "copy.reg")
        for n, state in enumerate(states):
            with self.subTest(state=n):
                self.set_keys(state, None)
                result = self.reg("export", KEY, "Z:" + path.replace("/", "\\"), "/y", "/reg:64")
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(path, "rb") as f:
                    data = f.read()
                result = self.wine(common.TUNELIST, "/copy", input=data)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                for cut in sorted({len(data) // 2 - 1, len(data) // 3, len(data) - 2, len(data) - 6}):
                    result = self.wine(common.TUNELIST, "/copy", input=data[:cut])
                    self.assertEqual(result.returncode, 1, f"a copy cut at byte {cut} of {len(data)}: {result.stderr!r}")
                    self.assertTrue(result.stderr.startswith(b"tunelist: the copy is not whole: "), result.stderr)

    def test_changes(self):
        """tunelist /changes names each channel that a list changes from what the key holds, once where the views
        are alike, else view by view; it ends with 0 where nothing changes and 1 where something does."""
        both = b"The channels that change, in both views:\r\n"
        cases = [  # name, the 64-bit view's key, the 32-bit view's, the list, what it says, its status
            ("nothing", values(*channels()), values(*channels()), LIST,
             both + b"  none: the key holds these channels already\r\n", 0),
            ("one changed", values(*channels(c3=b"dword:1d4410c0"), AUTOTUNE), values(*channels(c3=b"dword:1d4410c0")),
             LIST, both + b"  channel 3: 491 -> 487.25 MHz\r\n", 1),
            ("one added, one removed", values(*channels(11), b'"13"=dword:21f98280'),
             values(*channels(11), b'"13"=dword:21f98280'), LIST,
             both + b"  channel 12: 559.25 MHz, added\r\n  channel 13: 570 MHz, removed\r\n", 1),
            ("a value that is no DWORD", values(*channels(c2=b'"1CBABC80"')), values(*channels(c2=b'"1CBABC80"')), LIST,
             both + b"  channel 2: a REG_SZ value -> 479.25 MHz\r\n", 1),
            ("views that differ", values(*channels()), values(*channels(c3=b"dword:1d4410c0")), LIST,
             b"The channels that change in the 64-bit view:\r\n  none: the key holds these channels already\r\n"
             b"The channels that change in the 32-bit view:\r\n  channel 3: 491 -> 487.25 MHz\r\n", 1),
            ("no key", None, None, listing(example()[:2], b"\r\n"),
             both + b"  channel 1: 471.25 MHz, added\r\n  channel 2: 479.25 MHz, added\r\n", 1),
        ]
        for name, key_64, key_32, data, said, status in cases:
            with self.subTest(name):
                self.set_keys(key_64, key_32)
                before = self.state()
                result = self.wine(common.TUNELIST, "/changes", input=data)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (status, said, b""))
                self.assertEqual(self.state(), before, "/changes changed the registry")
        result = self.wine(common.TUNELIST, "/changes", input=b"471.25\r\n")
        self.assertEqual(result.returncode, 9, result.stderr)

    def test_what_going_back_changes(self):
        """tunelist /changes /copy names what putting a copy back changes in its view: each channel that changes,
        is put back or is removed, each other value removed or put back; a copy of no key removes the key; a
        view with no key gets it back. tunelist /key says whether a view holds the key."""
        folder = self.enterContext(tempfile.TemporaryDirectory())
        path = os.path.join(folder, "copy.reg")
        self.set_keys(values(*channels(3), AUTOTUNE), values(*channels(3)))
        self.assertEqual(self.reg("export", KEY, "Z:" + path.replace("/", "\\"), "/y", "/reg:64").returncode, 0)
        with open(path, "rb") as f:
            copy_64 = f.read()
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows", "no-key.reg"), "rb") as f:
            no_key = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        cases = [  # name, the views' keys, the copy, its view, what it says, its status
            ("nothing changes", (values(*channels(3), AUTOTUNE), None), copy_64, "-64",
             b"  no channel changes: the key holds the channels that the copy holds\r\n", 0),
            ("channels and values", (values(*channels(2, c1=b"dword:1d4410c0"), b'"Name"="x"'), None), copy_64, "-64",
             b"  channel 1: 491 -> 471.25 MHz\r\n  channel 3: 487.25 MHz, put back\r\n  \"Name\": removed\r\n"
             b"  \"AutoTune\": put back\r\n", 1),
            ("no key now", (None, None), copy_64, "-64",
             b"  there is no key now: going back makes it as the copy holds it\r\n  channel 1: 471.25 MHz, put back\r\n"
             b"  channel 2: 479.25 MHz, put back\r\n  channel 3: 487.25 MHz, put back\r\n", 1),
            ("a copy of no key", (None, values(*channels(2))), no_key, "-32",
             b"  no key: going back removes the key, with its 2 channels\r\n", 1),
            ("a copy of no key, and no key", (values(*channels(2)), None), no_key, "-32",
             b"  no key, as the copy is of none: nothing changes\r\n", 0),
        ]
        for name, (key_64, key_32), data, view, said, status in cases:
            with self.subTest(name):
                self.set_keys(key_64, key_32)
                before = self.state()
                result = self.wine(common.TUNELIST, "/changes", "/copy", view, input=data)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (status, said, b""))
                self.assertEqual(self.state(), before, "/changes /copy changed the registry")
        self.set_keys(values(AUTOTUNE), None)
        for args, status in ((("-64",), 0), (("-32",), 1), ((), 2), (("-16",), 2)):
            with self.subTest(key=args):
                self.assertEqual(self.wine(common.TUNELIST, "/key", *args, input=b"").returncode, status)

    def test_reads_and_never_writes(self):
        # Neither a view that differs nor one with no key is changed, or made.
        self.set_keys(values(*channels(c3=None), AUTOTUNE), None)
        before = self.state()
        self.assertIsNone(before["/reg:32"])
        for data in (LIST, b"", b"1C40AA80\r\n"):
            result = self.wine(common.TUNELIST, "/check", input=data)
            self.assertEqual(result.returncode, 1, result.stdout)
        self.assertEqual(self.state(), before)


if __name__ == "__main__":
    main()
