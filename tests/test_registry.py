#!/usr/bin/env python3
"""The import file that the Windows build writes, read by real Registry Editors: Wine's regedit and reg,
read back with reg query. The values land as the list gives them, and a list cannot add keys of its own.

Run with the Windows build under Wine: `test_registry.py RegistryEditor`; common.py says which program.
"""

import os
import random
import subprocess
import tempfile
import unittest

from common import HEAD, NO_KEY, RUNNER, TIMEOUT, WINDOWS, example, listing, main, query_values, run


KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
INJECTED_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\tunereg-injected"
INJECTION = b'00000001\r[' + INJECTED_KEY.encode() + b']\r"a"="b"\n00000002\n'

# Where a key that a list smuggled in would show: the tops of the hives, and the key's own neighbours.
LOOKOUTS = [r"HKEY_LOCAL_MACHINE", r"HKEY_LOCAL_MACHINE\SOFTWARE", r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft",
            r"HKEY_CURRENT_USER", r"HKEY_CURRENT_USER\Software", r"HKEY_USERS", r"HKEY_CLASSES_ROOT"]
NEIGHBOURS = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\TV System Services"

# The two importers that the guide names: the Registry Editor (as a double-click runs it) and reg.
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



if __name__ == "__main__":
    main()
