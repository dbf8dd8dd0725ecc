#!/usr/bin/env python3
"""The guide for Windows users, README.txt in the ZIPs, followed as its reader would: the ZIP unpacked into
C:\\tunereg of a Wine prefix of its own, and the guide's commands, read from it, typed into cmd.exe as
written. What each step leaves in each registry view and in the folder is compared with what the guide
promises, and every figure that the guide gives about the program is checked against the program.

Run with a Windows ZIP: `test_guide.py Guide`; common.py says which.
"""

import decimal
import os
import re
import resource
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import zipfile

import common
import support
from common import FREQS, HEAD, PACKAGE, TIMEOUT, example, listing, output, query_values

GUIDE = os.path.join(support.ROOT, support.GUIDE)
GUIDE_KEY = r"HKLM\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
WOW64_KEY = r"HKLM\SOFTWARE\Wow6432Node\Microsoft\TV System Services\TVAutoTune\TS972-1"
WINE64 = "/usr/lib/wine/wine64"  # Wine's loader for 64-bit programs: cmd and reg as on 64-bit Windows

# What the guide's indented blocks are, by their first word: commands for cmd.exe, for PowerShell (which
# then reads $LASTEXITCODE) and for a Unix shell, which the tests run; commands that cannot run here; and
# text that Windows or a file shows.
CMD_WORDS = {"cd", "reg", "tunereg.exe", "echo", "set", "type", "if", "cmd"}
SH_WORDS = {"awk", "printf"}
NOT_RUNNABLE = {"Get-Content": "PowerShell", "'{0:X8}'": "PowerShell", "Get-FileHash": "PowerShell",
                "certutil": "Wine's certutil is a stub that computes no checksum"}
SHOWN = re.compile(r"HKEY_|Windows Registry Editor|Line |tunereg-|\d+ MHz = |0  ")

# A typed line that takes longer than this has hung or waits for an answer (time enough on a loaded
# machine: a line of the guide takes a second or two under Wine).
LINE_TIME = 150
ANSWER = re.compile(r"\((?:Yes\|No|Yes/No|Y/N)\)", re.I)  # what reg and del ask before they go on
PROBE = "echo ##status %ERRORLEVEL%##"
STATUS = re.compile(r"##status (\d+)##\r\n")
PROMPT = re.compile(r"(?m)^[A-Z]:\\[^\r\n>]*>")
NO_FILE = re.compile(r"File not found|cannot find the file", re.I)  # Wine's and Windows' words

# The copies of the key that "Setting your channels" keeps in the tunereg folder.
COPIES = re.compile(r"(original|previous)(-\d\d)?\.reg")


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
            return "powershell" if "$LASTEXITCODE" in block else "cmd"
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
        """The blocks of these kinds that no test took, other than those left out: sections, or blocks given
        as (title, index)."""
        return [(title, index) for (title, index), kind in self.kinds.items()
                if kind in kinds and title not in leave_out and (title, index) not in leave_out | self.used]

    def statuses(self):
        """The table of exit statuses in "Converting": {status: its text, on one line}."""
        rows = {}
        for line in self.block("Converting", 3, "shown"):
            found = re.match(r"(\d)  (.*)", line)
            if found:
                status = int(found[1])
                rows[status] = found[2]
            else:
                rows[status] += " " + line.strip()
        return rows


def dwords(texts):
    """The values that a list of these hexadecimal texts sets, as reg query shows them."""
    return {str(n): ("REG_DWORD", "0x%x" % int(t, 16)) for n, t in enumerate(texts, 1)}


def set_by(values, texts):
    """What a view holds after a list of these texts is set over these values: every value named 1 to 499
    is gone, the list's 1 to n are there, and all else stays."""
    kept = {name: value for name, value in (values or {}).items()
            if not (re.fullmatch(r"[1-9]\d*", name) and int(name) <= 499)}
    return {**kept, **dwords(texts)}


def full_key(seed):
    """An import file for a key as a tuner and an older, full list left it: the values 1 to 499, one numbered
    beyond them and the tuner's AutoTune data, all with data of the seed's own."""
    values = [b'"%d"=dword:%08x' % (n, 45250000 + 1000000 * n + seed) for n in range(1, 500)]
    values += [b'"500"=dword:%08x' % (950000000 + seed),
               b'"AutoTune"=hex:01,00,00,00,fe,ff,10,27,00,00,c0,%02x' % seed]
    return HEAD + b"".join(v + b"\r\n" for v in values)


def frequencies(count, start_mhz):
    """A list of count frequencies, 8 MHz apart."""
    return [b"%08X" % ((start_mhz + 8 * n) * 1000000) for n in range(count)]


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
        # The registry views as reg names them: two on 64-bit Windows, one on 32-bit Windows.
        self.flags = {"64-bit": ["/reg:64"], "32-bit": ["/reg:32"]} if bits == 64 else {"one view": []}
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

    def remove(self, name):
        if os.path.exists(self.path(name)):
            os.remove(self.path(name))

    def copies(self):
        """The copies of the key in the folder, {name: bytes}."""
        return {name: self.read(name) for name in sorted(os.listdir(self.folder)) if COPIES.fullmatch(name)}

    def cmd(self, lines, tries=3, loader=None, file_size=None):
        """Types the lines into a new cmd.exe window, in C:\\tunereg, and gives each line with what it showed
        and its status (None for a line that cmd.exe ended the window on).

        Each line is followed by one that shows the status. A line that asks a question, or that runs for
        minutes, fails at once with what it shows. Under load Wine now and then fails to start a program at
        all, and cmd.exe then says that it does not know the command: the lines from there on are typed
        again, as a user would, in a new window; a command that really is unknown fails each time. If
        cmd.exe reads no further line after a redirection that failed, the rest are typed in a new window
        as well. file_size, where given, is the most that any program of the window may write to a file, as
        on a full disk."""
        script = ["cd /d C:\\tunereg", PROBE]
        for line in lines:
            script += [line, PROBE]
        path = os.path.join(self.root, "typed.txt")
        with open(path, "wb") as f:
            f.write("".join(line + "\r\n" for line in script).encode("ascii"))

        def full_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write beyond the limit then fails, as on a full disk
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))

        chunks = []
        with open(path, "rb") as typed:
            proc = subprocess.Popen([loader or self.loader, "cmd"], stdin=typed, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, env=self.env, cwd=self.folder,
                                    preexec_fn=full_disk if file_size else None)
        reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read1(65536), b"")))
        reader.start()
        try:
            done, since = 0, time.monotonic()
            while True:
                ended = proc.poll() is not None
                if ended:
                    reader.join(TIMEOUT)
                parts = STATUS.split(b"".join(chunks).decode("latin-1"))
                if len(parts) // 2 > done:
                    done, since = len(parts) // 2, time.monotonic()
                if ended:
                    break
                running = (["cd /d C:\\tunereg"] + lines)[min(done, len(lines))]
                if ANSWER.search(parts[-1]):
                    self.test.fail(f"{running!r} waits for an answer: {parts[-1][:300]!r}")
                if time.monotonic() - since > LINE_TIME:
                    self.test.fail(f"{running!r} has not ended in {LINE_TIME} s; it shows {parts[-1][-300:]!r}")
                time.sleep(0.1)
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
            reader.join(5)
            if reader.is_alive():  # a program that the window started still runs: stop all, start afresh
                for how in ("-k", "-p"):
                    subprocess.run(["wineserver", how], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
                reader.join(TIMEOUT)
            proc.stdout.close()
        screen = "".join(parts)
        said = [(PROMPT.sub("", text).strip("\r\n"), int(status)) for text, status in zip(parts[0::2], parts[1::2])]
        self.test.assertTrue(said and said[0][1] == 0, screen)  # the folder is there
        said = list(zip(lines, *zip(*said[1:]))) if len(said) > 1 else []
        for n, (line, text, status) in enumerate(said):
            if status == 9009 and text.startswith("Can't recognize") and tries > 1:
                print(f"Wine did not start {line!r}: {text}; typing the lines from there again", flush=True)
                return said[:n] + self.cmd(lines[n:], tries - 1, loader, file_size)
        if len(said) < len(lines):
            line, rest = lines[len(said)], PROMPT.sub("", parts[-1]).strip("\r\n")
            self.test.assertRegex(rest, NO_FILE, f"cmd.exe ended at {line!r}: {screen}")
            print(f"cmd.exe read no line after {line!r}: {rest}; typing the rest in a new window", flush=True)
            return said + [(line, rest, None)] + self.cmd(lines[len(said) + 1:], tries, loader, file_size)
        return said

    def cmd_ok(self, lines, **kwargs):
        """The same, for lines that must each end with status 0."""
        said = self.cmd(lines, **kwargs)
        for line, screen, status in said:
            self.test.assertEqual(status, 0, f"{line}: {screen}")
        return said

    def run(self, program, *args):
        """Starts one of Windows' programs, of the machine's own bitness, with no window. Under load Wine now
        and then fails to start it at all, and says so: it is started again, up to three times."""
        for _ in range(3):
            result = subprocess.run([self.loader, program, *args], capture_output=True, env=self.env, timeout=TIMEOUT)
            said = (result.stdout + result.stderr).decode("latin-1").strip()
            if "ShellExecuteEx failed" not in said:
                break
            print(f"Wine did not start {program}: {said}; starting it again", flush=True)
        return result

    def reg(self, *args):
        return self.run("reg", *args)

    def values(self, key, view=()):
        """A key's values as {name: (type, data)}, read with reg query in a view; None where there is no key."""
        result = self.reg("query", key, *view)
        return query_values(self.test, result.returncode, (result.stdout + result.stderr).decode("latin-1"))

    def views(self):
        """What each view holds of the key; on 64-bit Windows the 32-bit view also as Wow6432Node."""
        found = {view: self.values(GUIDE_KEY, flags) for view, flags in self.flags.items()}
        if self.bits == 64:
            found["Wow6432Node"] = self.values(WOW64_KEY, ["/reg:64"])
        return found

    def import_file(self, name, *view):
        result = self.reg("import", "C:\\tunereg\\" + name, *view)
        self.test.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def set_views(self, files):
        """Puts each view's key as an import file makes it, {view: file}; no file for a view: no key there."""
        for view, flags in self.flags.items():
            self.reg("delete", GUIDE_KEY, "/f", *flags)
            if files.get(view):
                self.write("state.reg", files[view])
                self.import_file("state.reg", *flags)
        self.remove("state.reg")
        return self.views()

    def each_view(self, values):
        """The same values in every view, as views() names them."""
        return {view: values for view in self.views()}


def need_32_bit_wine():
    """Wine's 32-bit half, for a 32-bit cmd.exe; where it is missing, the test is skipped, or fails on CI."""
    if not os.path.exists(support.WINE32):
        text = f"{support.WINE32} is missing: apt-get install -y {support.PACKAGES[support.WINE32]}"
        if os.environ.get("TUNEREG_REQUIRE_ALL") == "1":
            raise AssertionError(text)
        raise unittest.SkipTest(text)


@unittest.skipUnless(PACKAGE, "needs a Windows ZIP")
class Guide(unittest.TestCase):
    """The guide followed as its reader would, on the ZIP's contents, each command typed as written."""

    @classmethod
    def setUpClass(cls):
        cls.guide = GuideText()
        cls.example = example()
        cls.arch = "x86" if support.pe_header(common.PROGRAM)["machine"] == support.ARCHES["x86"][2] else "x64"
        # Blocks that cannot run here: the 64-bit build does not run on 32-bit Windows.
        cls.left_out = set() if cls.arch == "x86" else {"32-bit Windows"}
        cls.followed = set()  # the Windows that the guide was followed on to its end

    @classmethod
    def tearDownClass(cls):
        # Every command of the guide that can run here has run, where no test stopped short of its end.
        left = cls.guide.unused({"cmd", "sh", "powershell"}, cls.left_out)
        if left and cls.followed == ({64, 32} if cls.arch == "x86" else {64}):
            raise AssertionError(f"commands of the guide that no test ran: {left}")

    def check_shown(self, shown, actual):
        """Each line that the guide shows, other than "...", is a line of what was actually there."""
        lines = actual.replace("\r\n", "\n").split("\n")
        for line in shown:
            if line.strip() and line.strip() != "...":
                self.assertIn(line, lines)

    def steps(self, bits):
        """The blocks of "Setting your channels" and "Going back" for 64-bit or 32-bit Windows."""
        g = self.guide
        steps = {"convert": g.block("Setting your channels", 0, "cmd")}
        if bits == 64:
            steps.update({"keep and import": g.block("Setting your channels", 1, "cmd"),
                          "check": g.block("Setting your channels", 2, "cmd"),
                          "back to the last": g.block("Going back", 0, "cmd"),
                          "back to the first": g.block("Going back", 1, "cmd")})
        else:
            steps.update({"keep and import": g.block("32-bit Windows", 0, "cmd"),
                          "check": g.block("32-bit Windows", 1, "cmd"),
                          "back to the last": g.block("32-bit Windows", 2, "cmd"),
                          "back to the first": g.block("32-bit Windows", 3, "cmd")})
        return steps

    # The guide's text, checked without Wine.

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

        # The number that the guide gives for a digit too few.
        digits, hz = re.search(r"([0-9A-F]+) is ([\d,]+) Hz", self.guide.texts["When values are missing or wrong"]).groups()
        self.assertEqual(int(digits, 16), int(hz.replace(",", "")))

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

    # The guide followed on 64-bit Windows, both views, and on 32-bit Windows, one view.

    def test_64_bit_windows(self):
        windows = Windows(self, 64)
        [(_, arch, status)] = windows.cmd(self.guide.block("Which ZIP", 1, "cmd"))
        self.assertEqual((arch, status), ("AMD64", 0))
        self.assertIn("AMD64 means 64-bit Windows", self.guide.texts["Which ZIP"])
        with self.subTest("a 32-bit cmd.exe on 64-bit Windows"):
            if not os.path.exists(support.WINE32):
                self.left_out.add(("Which ZIP", 2))
            need_32_bit_wine()
            [(_, real, status)] = windows.cmd(self.guide.block("Which ZIP", 2, "cmd"), loader="wine")
            self.assertEqual((real, status), ("AMD64", 0))
        steps = self.steps(64)
        self.quick_start(windows)
        self.registry_views(windows)
        self.setting_over_a_full_key(windows, steps)
        self.setting_where_there_was_no_key(windows, steps)
        self.nothing_changes_without_a_new_file(windows, steps)
        self.converting(windows)
        self.the_figures_of_the_status_table(windows)
        self.bad_lists(windows, steps)
        [(_, decimal_value, status)] = windows.cmd(self.guide.block("Making your own list", 5, "cmd"))
        self.assertEqual((decimal_value, status), ("474000000", 0))
        self.assertIn("prints 474000000", self.guide.texts["Making your own list"])
        self.followed.add(64)

    def test_32_bit_windows(self):
        if self.arch != "x86":
            self.skipTest("the 64-bit executable does not run on 32-bit Windows")
        windows = Windows(self, 32)
        [(_, arch, status)] = windows.cmd(self.guide.block("Which ZIP", 1, "cmd"))
        self.assertEqual((arch, status), ("x86", 0))
        [(_, real, status)] = windows.cmd(self.guide.block("Which ZIP", 2, "cmd"))
        self.assertNotIn(real, ("AMD64", "ARM64"))
        self.assertIn("If it shows anything else, Windows is 32-bit", self.guide.texts["Which ZIP"])
        steps = self.steps(32)
        self.quick_start(windows)
        self.setting_over_a_full_key(windows, steps)
        self.setting_where_there_was_no_key(windows, steps)
        self.nothing_changes_without_a_new_file(windows, steps)
        self.followed.add(32)

    def quick_start(self, windows):
        """The quick start converts the example and shows the file, and changes nothing in the registry."""
        before = windows.set_views({view: full_key(n) for n, view in enumerate(windows.flags, 1)})
        said = windows.cmd_ok(self.guide.block("Quick start", 0, "cmd"))
        self.assertEqual(windows.read("example.reg"), output(*self.example))
        [shown] = [screen for line, screen, _ in said if line.startswith("type ")]
        self.check_shown(self.guide.block("Quick start", 1, "shown"), shown)
        self.assertIn(output(*self.example).decode().rstrip("\r\n"), shown)
        self.assertEqual(windows.views(), before)
        self.assertEqual(windows.copies(), {})

    def set_channels(self, windows, steps, texts, twice=False):
        """Follows "Setting your channels" for a list, each line typed once, or each twice in a row; checks
        what the check step shows of each view, and gives what each view holds then."""
        windows.write("list.txt", listing(texts, b"\r\n"))
        lines = steps["convert"] + steps["keep and import"] + steps["check"]
        said = windows.cmd_ok([line for line in lines for _ in range(1 + twice)])
        views = windows.views()
        for line, screen, status in said:
            if line.startswith("reg query"):
                view = {"/reg:64": "64-bit", "/reg:32": "32-bit"}.get(line.split()[-1], "one view")
                self.assertEqual(query_values(self, status, screen), views[view], line)
        self.assertEqual(windows.read("autotune.reg"), output(*texts))
        return views

    def go_back(self, windows, lines):
        windows.cmd_ok(lines)
        return windows.views()

    def setting_over_a_full_key(self, windows, steps):
        """Each view starts full, with data of its own: its values 1 to 499, 500 and AutoTune. Lists A, B and
        C set in turn leave exactly their channels and the view's other values; going back gives exactly the
        state before the last run, and the state before the first."""
        original = windows.set_views({view: full_key(n) for n, view in enumerate(windows.flags, 1)})
        for view, values in original.items():
            self.assertEqual(sorted(values or {}), sorted([str(n) for n in range(1, 501)] + ["AutoTune"]), view)
        if windows.bits == 64:
            self.assertNotEqual(original["64-bit"], original["32-bit"])
        # Before the steps were ever followed, going back has nothing to put back, and changes nothing.
        self.assertEqual(self.go_back(windows, steps["back to the last"]), original)
        self.assertEqual(self.go_back(windows, steps["back to the first"]), original)

        a, b = frequencies(12, 474), frequencies(7, 602)
        after_a = {view: set_by(values, a) for view, values in original.items()}
        self.assertEqual(self.set_channels(windows, steps, a), after_a)
        copies = windows.copies()
        self.assertEqual(sorted(copies), sorted(f"{kind}{suffix}.reg" for kind in ("original", "previous")
                                                for suffix in (("-64", "-32") if windows.bits == 64 else ("",))))
        # List B, each line typed twice.
        after_b = {view: set_by(values, b) for view, values in original.items()}
        self.assertEqual(self.set_channels(windows, steps, b, twice=True), after_b)
        self.assertEqual({name: data for name, data in windows.copies().items() if name.startswith("original")},
                         {name: data for name, data in copies.items() if name.startswith("original")})

        # A third list: the copy of before the last run is now B's state.
        c = frequencies(3, 810)
        after_c = {view: set_by(values, c) for view, values in original.items()}
        self.assertEqual(self.set_channels(windows, steps, c), after_c)

        self.assertEqual(self.go_back(windows, steps["back to the last"]), after_b)
        self.assertEqual(self.go_back(windows, steps["back to the last"]), after_b)  # typed again
        self.assertEqual(self.go_back(windows, steps["back to the first"]), original)
        # Any number of runs later, the first state is still there to go back to.
        self.set_channels(windows, steps, a)
        self.assertEqual(self.go_back(windows, steps["back to the last"]), original)
        self.assertEqual(self.go_back(windows, steps["back to the first"]), original)

    def setting_where_there_was_no_key(self, windows, steps):
        """With no key at first, going back to before the first time leaves no values, after any runs."""
        for name in windows.copies():
            windows.remove(name)
        nothing = windows.set_views({})
        self.assertEqual(set(nothing.values()), {None})
        a, b = frequencies(12, 474), frequencies(5, 730)
        self.assertEqual(self.set_channels(windows, steps, a), windows.each_view(dwords(a)))
        self.assertEqual(self.set_channels(windows, steps, b), windows.each_view(dwords(b)))
        self.assertEqual(self.go_back(windows, steps["back to the last"]), windows.each_view(dwords(a)))
        left = self.go_back(windows, steps["back to the first"])
        for view, values in left.items():
            self.assertFalse(values, f"the {view} view holds {values}, where there was no key at first")

    def nothing_changes_without_a_new_file(self, windows, steps):
        """No list, or a run that ends with status 2 or 3: whatever lines the user types after it, each view
        and each copy stays as it was, though an earlier autotune.reg was there, and the screen says why."""
        for name in windows.copies():
            windows.remove(name)
        windows.set_views({view: full_key(n + 5) for n, view in enumerate(windows.flags, 1)})
        state = {view: set_by(values, frequencies(9, 506)) for view, values in windows.views().items()}
        self.assertEqual(self.set_channels(windows, steps, frequencies(9, 506)), state)
        copies = windows.copies()
        stale = output(*frequencies(30, 114))  # a file that a run before made, of another list
        convert, rest = steps["convert"], steps["keep and import"] + steps["check"]
        told = [line for line in convert if line.startswith("if not exist autotune.reg echo ")][0].split(" echo ", 1)[1]
        too_long = b"A" * 300

        cases = [  # what there is of the list, how the lines are typed, and what the screen must show
            ("no list", None, "in one window", {}, NO_FILE),
            ("no list", None, "the rest in a new window", {}, NO_FILE),
            ("a line too long, status 3", listing([too_long, *frequencies(3, 506)], b"\r\n"), "in one window", {},
             re.compile("line 1 is longer than 299 characters")),
            ("a full disk, status 2", listing(frequencies(9, 506), b"\r\n"), "in one window", {"file_size": 64},
             re.compile("cannot write the output")),
        ]
        for name, data, how, window, why in cases:
            with self.subTest(name, typed=how):
                windows.write("autotune.reg", stale)
                windows.remove("list.txt")
                if data is not None:
                    windows.write("list.txt", data)
                if how == "in one window":
                    said = windows.cmd(convert + rest, **window)
                else:
                    said = windows.cmd(convert, **window) + windows.cmd(rest)
                screens = {line: screen for line, screen, _ in said}
                conversion = [line for line in convert if line.startswith("tunereg.exe")][0]
                self.assertRegex(screens[conversion], why)
                self.assertIn(told, "\n".join(screen for _, screen, _ in said))
                self.assertFalse(os.path.exists(windows.path("autotune.reg")))
                self.assertEqual(windows.views(), state)
                self.assertEqual(windows.copies(), copies)

    def registry_views(self, windows):
        """Which view each way of importing writes."""
        windows.set_views({})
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
        self.assertEqual(set(windows.set_views({}).values()), {None})

    def convert(self, windows, data, **kwargs):
        """Writes list.txt and converts it as "Converting" says: the status that echo %ERRORLEVEL% shows, and
        what the tunereg line showed."""
        windows.write("list.txt", data)
        said = windows.cmd(self.guide.block("Converting", 0, "cmd"), **kwargs)
        self.assertEqual([(line.split()[0], status) for line, _, status in said[:-2]], [("cd", 0)])
        [(line, screen, status), (_, shown, _)] = said[-2:]
        self.assertEqual((line.split()[0], shown), ("tunereg.exe", str(status)))
        return status, screen

    def converting(self, windows):
        """The conversion in cmd.exe, and through cmd /c as from PowerShell, and the file it makes."""
        self.assertEqual(self.convert(windows, listing(self.example, b"\r\n")), (0, ""))
        self.assertEqual(windows.read("autotune.reg"), output(*self.example))
        self.check_shown(self.guide.block("Converting", 2, "shown"), output(*self.example).decode())
        # PowerShell's $LASTEXITCODE is the status that cmd /c ends with.
        powershell = self.guide.block("Converting", 1, "powershell")
        self.assertEqual(powershell[1:], ["$LASTEXITCODE"])
        windows.write("list.txt", listing(FREQS[:499], b"\r\n"))
        [(_, screen, status)] = windows.cmd(powershell[:1])
        self.assertEqual((status, screen), (1, ""))
        self.assertEqual(windows.read("autotune.reg"), output(*FREQS[:499]))

    def the_figures_of_the_status_table(self, windows):
        """Each status that the guide lists is the program's, on the guide's own numbers."""
        table = self.guide.statuses()
        self.assertEqual(sorted(table), [0, 1, 2, 3])
        most = int(re.search(r"holds (\d+) values", table[1])[1])
        self.assertIn(f"exactly {most} lines also ends with 1", table[1])
        longest = int(re.search(r"longer than (\d+) characters", table[3])[1])
        self.assertIn(f"first {longest} characters", table[3])
        # Setting the channels removes every value that a file of tunereg's can hold, and no more.
        setting = self.guide.texts["Setting your channels"]
        self.assertIn(f"remove-channels-1-to-{most}.reg, from the ZIP, removes the values named 1 to {most},", setting)
        self.assertIn(f"more than {most} lines makes a file of its first {most},", setting)
        cases = [  # the list, the status, the file
            (FREQS[:most - 1], 0, output(*FREQS[:most - 1])),
            (FREQS[:most], 1, output(*FREQS[:most])),
            (FREQS[:most + 1], 1, output(*FREQS[:most])),
            ([b"A" * longest, FREQS[0]], 0, output(b"A" * longest, FREQS[0])),
            ([b"A" * (longest + 1), FREQS[0]], 3, output(b"A" * longest)),
        ]
        for texts, status, file in cases:
            with self.subTest(lines=len(texts), longest=max(map(len, texts))):
                said, screen = self.convert(windows, listing(texts, b"\r\n"))
                self.assertEqual(said, status, screen)
                self.assertEqual(windows.read("autotune.reg"), file)
                if status == 3:
                    self.assertIn(f"line 1 is longer than {longest} characters", screen)
        with self.subTest("a full disk"):
            self.assertIn("the disk is full", table[2])
            said, screen = self.convert(windows, listing(self.example, b"\r\n"), file_size=64)
            self.assertEqual(said, 2, screen)
            self.assertIn("tunereg: cannot write the output", screen)

    def bad_lists(self, windows, steps):
        """What the guide says that each bad list does at import, and so what reg query shows."""
        good = self.example
        text = listing(good, b"\r\n")
        all_but_1 = {k: v for k, v in dwords(good).items() if k != "1"}
        [import_64] = [line for line in steps["keep and import"] if line.endswith("reg import autotune.reg /reg:64")]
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
                windows.set_views({})
                self.assertEqual(self.convert(windows, data)[0], 0)
                windows.cmd([import_64])
                values = windows.values(GUIDE_KEY, ["/reg:64"]) or {}
                if name == "UTF-16":
                    self.assertEqual(values, {})  # nothing is imported
                else:  # value 1 is skipped, or is another number; 2 to n are imported
                    self.assertNotEqual(values.get("1"), dwords(good)["1"])
                    self.assertEqual({k: v for k, v in values.items() if k != "1"}, all_but_1)
                    if name in ("UTF-8 with a byte-order mark", "a blank inside a value"):
                        self.assertNotIn("1", values)
        with self.subTest("a bad list set, then going back"):
            # The UTF-16 list, set over a full key, leaves no channel; going back to before the last time
            # puts them back, as the guide says.
            before = windows.set_views({view: full_key(n + 20) for n, view in enumerate(windows.flags, 1)})
            windows.write("list.txt", text.decode().encode("utf-16"))
            windows.cmd(steps["convert"] + steps["keep and import"])
            self.assertEqual(windows.views(), {view: set_by(values, []) for view, values in before.items()})
            self.assertIn('follow "Going back" (before the last time) before you set your channels again',
                          self.guide.texts["When values are missing or wrong"])
            self.assertEqual(self.go_back(windows, steps["back to the last"]), before)


if __name__ == "__main__":
    common.main()
