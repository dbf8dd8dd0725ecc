#!/usr/bin/env python3
"""The guide for Windows users, README.txt in the ZIPs, followed as its reader would: the ZIP unpacked into
C:\\Program Files\\tunereg of a Wine prefix of its own, and the guide's commands, read from it, typed into
cmd.exe as written, each block in a new window that opens in C:\\Windows\\System32, as one opened with "Run as
administrator" does. What each step leaves in each registry view and in the folder is compared with what the
guide promises, also where a step fails midway, and every figure that the guide gives about the programs is
checked against the programs.

Run with a Windows ZIP: `test_guide.py Text`, `test_guide.py Windows64` or `test_guide.py Windows32`;
common.py says which ZIP.

A full disk cannot be tried here for the copies: Wine's reg export ends with 0 on a file that it cut short
(with the file size limited to 8 KiB, the file ends at 8,192 bytes and the status is 0), so no guard can see it
under Wine. The guide relies on the status that Windows' reg documents; a full disk is tried for the programs
themselves, which say so.
"""

import contextlib
import decimal
import hashlib
import os
import re
import resource
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
import zipfile

import common
import support
from common import FREQS, HEAD, PACKAGE, TIMEOUT, example, example_mhz, hex_list, listing, output, query_values

GUIDE = os.path.join(support.ROOT, support.GUIDE)
GUIDE_KEY = r"HKLM\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
WOW64_KEY = r"HKLM\SOFTWARE\Wow6432Node\Microsoft\TV System Services\TVAutoTune\TS972-1"
WINE64 = "/usr/lib/wine/wine64"  # Wine's loader for 64-bit programs: cmd and reg as on 64-bit Windows
HOLDER = os.path.join(support.ROOT, "tests", "hold_file.cpp")
FOLDER = r"C:\Program Files\tunereg"

# What the guide's indented blocks are, by their first word: commands for cmd.exe, which the tests type;
# commands that cannot run here; and text that Windows or a program shows.
CMD_WORDS = {"cd", "reg", "tunereg.exe", "tunelist.exe", "echo", "set", "type", "if", "cmd"}
NOT_RUNNABLE = {"Get-FileHash": "PowerShell", "certutil": "Wine's certutil is a stub that computes no checksum"}
SHOWN = re.compile(r"HKEY_|C:\\Program Files\\|Windows Registry Editor|Line |tunereg-|\d+ MHz = |\d  |[0-9A-F]{8}$|"
                   r"\d\d-bit view: ")

# A typed line that takes longer than this has hung or waits for an answer (time enough on a loaded
# machine: a line of the guide takes a second or two under Wine).
LINE_TIME = 150
ANSWER = re.compile(r"\((?:Yes\|No|Yes/No|Y/N)\)", re.I)  # what reg, copy and del ask before they go on
PROBE = "echo ##status %ERRORLEVEL%##"
STATUS = re.compile(r"##status (\d+)##")
PROMPT_AT_END = re.compile(r"(?:\A|\n)[A-Z]:\\[^\r\n>]*>\Z")  # the prompt, once a line has ended
NO_FILE = re.compile(r"File not found|cannot find the file", re.I)  # Wine's and Windows' words

# The copies of the key that "Setting your channels" keeps in the tunereg folder, and those being made.
COPIES = re.compile(r"(original|previous)(-\d\d)?\.reg")
NEW_COPIES = re.compile(r"new-(original|previous)(-\d\d)?\.reg")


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
        if word in NOT_RUNNABLE:
            return "not runnable"
        if SHOWN.match(block[0]):
            return "shown"
        raise AssertionError(f"the guide's section {title!r} has a block that the tests do not know: {block[0]}")

    def block(self, title, index, kind="cmd"):
        """The lines of the index-th block of a section, which must be of the kind given."""
        found = self.sections[title][index]
        assert self.kinds[title, index] == kind, f"{title!r} block {index} is {self.kinds[title, index]}: {found}"
        self.used.add((title, index))
        return list(found)

    def commands(self):
        """Every line of every command block, with its section."""
        return [(title, line) for (title, index), kind in self.kinds.items() if kind == "cmd"
                for line in self.sections[title][index]]

    def unused(self, sections):
        """The command blocks of these sections that no test took."""
        return [(title, index) for (title, index), kind in self.kinds.items()
                if kind == "cmd" and title in sections and (title, index) not in self.used]

    def statuses(self, index):
        """A table of exit statuses in "Converting": {status: its text, on one line}."""
        rows = {}
        for line in self.block("Converting", index, "shown"):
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


def plan(count, start_mhz, step="8"):
    """A channel plan of count frequencies in MHz, as text, step MHz apart from start_mhz."""
    return [str(decimal.Decimal(start_mhz) + decimal.Decimal(step) * n) for n in range(count)]


def told(block):
    """What a block's "if not exist autotune.reg echo" line says on the screen."""
    [line] = [line for line in block if line.startswith("if not exist autotune.reg echo ")]
    return line.split(" echo ", 1)[1]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mhz_file(mhz, end=b"\r\n"):
    return b"".join(m.encode() + end for m in mhz)


class Windows:
    """A Wine prefix of its own, as a Windows machine whose user follows the guide: the ZIP unpacked into
    C:\\Program Files\\tunereg, and commands typed into cmd.exe windows that open in C:\\Windows\\System32."""

    def __init__(self, test, bits):
        self.test = test
        self.bits = bits
        self.root = test.enterContext(tempfile.TemporaryDirectory())
        self.env = support.wine_environment(os.path.join(self.root, "prefix"))
        if bits == 32:
            self.env["WINEARCH"] = "win32"
        self.loader = WINE64 if bits == 64 else "wine"
        # The registry views as reg names them: two on 64-bit Windows, one on 32-bit Windows; and as
        # tunelist's check names them.
        self.flags = {"64-bit": ["/reg:64"], "32-bit": ["/reg:32"]} if bits == 64 else {"one view": []}
        self.labels = {"64-bit": "64-bit view", "32-bit": "32-bit view"} if bits == 64 else {"one view": "Registry"}
        # One Wine server for all that the test runs, so that each command starts as fast as on Windows.
        quiet = {"env": self.env, "stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL, "check": True, "timeout": 300}
        os.makedirs(self.env["WINEPREFIX"])
        subprocess.run(["wineserver", "-p"], **quiet)
        test.addCleanup(subprocess.run, ["wineserver", "-k"], env=self.env)
        subprocess.run(["wineboot", "-i"], **quiet)
        self.drive = os.path.join(self.env["WINEPREFIX"], "drive_c")
        self.folder = self.unix(FOLDER)
        self.system32 = os.path.join(self.drive, "windows", "system32")
        with zipfile.ZipFile(PACKAGE) as archive:
            archive.extractall(self.folder)
        self.seen = set()  # every .reg file that the folder has held after a window of typed lines

    def unix(self, path):
        """Where a path on drive C: of this Windows is."""
        assert path.startswith("C:\\"), path
        return os.path.join(self.drive, *path[3:].split("\\"))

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

    def restore(self, name):
        """Puts a file of the ZIP back as the ZIP has it."""
        with zipfile.ZipFile(PACKAGE) as archive:
            self.write(name, archive.read(name))

    def files(self):
        """Every file in the folder, {name: bytes}."""
        return {name: self.read(name) for name in sorted(os.listdir(self.folder)) if os.path.isfile(self.path(name))}

    def copies(self):
        """The copies of the key in the folder, {name: bytes}."""
        return {name: data for name, data in self.files().items() if COPIES.fullmatch(name)}

    def folder_state(self):
        """What the folder holds, files and folders, to put back where Wine did not start a program."""
        return {name: self.read(name) if os.path.isfile(self.path(name)) else None for name in os.listdir(self.folder)}

    def put_folder(self, state):
        for name in os.listdir(self.folder):
            if name not in state:
                (os.remove if os.path.isfile(self.path(name)) else os.rmdir)(self.path(name))
        for name, data in state.items():
            if data is None:
                os.makedirs(self.path(name), exist_ok=True)
            elif not os.path.isfile(self.path(name)) or self.read(name) != data:
                self.write(name, data)

    def cmd(self, lines, loader=None, file_size=None):
        """Types the lines into a new cmd.exe window, which opens in C:\\Windows\\System32, one at a time as a
        user does, each once the prompt is back, and gives each line with what it showed and its status.

        Each line is followed by one that shows the status. A line that asks a question, or that runs for
        minutes, fails at once with what it shows. Under load Wine now and then fails to start a program at
        all, and cmd.exe then says that it does not know the command, and runs what follows || in the line:
        the folder is then put back as it was before the line, and the line typed again, as a user would; a
        command that really is unknown fails each time. file_size, where given, is the most that any program of
        the window may write to a file, as on a full disk."""
        def full_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write beyond the limit then fails, as on a full disk
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))

        def window():
            proc = subprocess.Popen([loader or self.loader, "cmd"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, env=self.env, cwd=self.system32,
                                    preexec_fn=full_disk if file_size else None)
            chunks = []
            reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read1(65536), b"")))
            reader.start()
            return proc, chunks, reader

        # Under load, Wine now and then starts a window that never shows its prompt: a new one is opened.
        for _ in range(3):
            proc, chunks, reader = window()
            since = time.monotonic()
            while not PROMPT_AT_END.search(b"".join(chunks).decode("latin-1")) and time.monotonic() - since < 30:
                time.sleep(0.05)
            if PROMPT_AT_END.search(b"".join(chunks).decode("latin-1")):
                break
            print("Wine opened a window that shows no prompt; opening another", flush=True)
            proc.kill()
            proc.wait()
            reader.join(TIMEOUT)
            proc.stdin.close()
            proc.stdout.close()

        def typed(line):
            """What the line shows once the prompt is back."""
            start = len(b"".join(chunks))
            proc.stdin.write(line.encode("ascii") + b"\r\n")
            proc.stdin.flush()
            since = time.monotonic()
            while True:
                shown = b"".join(chunks)[start:].decode("latin-1")
                if PROMPT_AT_END.search(shown):
                    return PROMPT_AT_END.sub("", shown).strip("\r\n")
                if ANSWER.search(shown):
                    self.test.fail(f"{line!r} waits for an answer: {shown[:300]!r}")
                if time.monotonic() - since > LINE_TIME or proc.poll() is not None:
                    self.test.fail(f"{line!r} has not ended in {LINE_TIME} s; it shows {shown[-300:]!r}")
                time.sleep(0.02)

        said = []
        try:
            for line in lines:
                for attempt in range(3):
                    before = self.folder_state()
                    text = typed(line)
                    status = int(STATUS.fullmatch(typed(PROBE))[1])
                    if status == 9009 and text.startswith("Can't recognize") and attempt < 2:
                        print(f"Wine did not start {line!r}: {text}; typing it again", flush=True)
                        self.put_folder(before)
                        continue
                    break
                said.append((line, text, status))
        finally:
            proc.stdin.close()
            try:
                proc.wait(TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            reader.join(5)
            if reader.is_alive():  # a program that the window started still runs: stop all, start afresh
                for how in ("-k", "-p"):
                    subprocess.run(["wineserver", how], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
                reader.join(TIMEOUT)
            proc.stdout.close()
            self.seen |= {name for name in os.listdir(self.folder) if name.endswith(".reg")}
        return said

    def cmd_ok(self, lines, **kwargs):
        """The same, for lines that must each end with status 0."""
        said = self.cmd(lines, **kwargs)
        for line, screen, status in said:
            self.test.assertEqual(status, 0, f"{line}: {screen}")
        return said

    def run(self, program, *args, data=None):
        """Starts one of Windows' programs, or one in C:\\, of the machine's own bitness, with no window. Under
        load Wine now and then fails to start it at all, and says so: it is started again, up to three
        times."""
        for _ in range(3):
            result = subprocess.run([self.loader, program, *args], input=data, capture_output=True, env=self.env,
                                    timeout=TIMEOUT)
            said = (result.stdout + result.stderr).decode("latin-1").strip()
            if "ShellExecuteEx failed" not in said:
                break
            print(f"Wine did not start {program}: {said}; starting it again", flush=True)
        return result

    def program(self, name, data, *args):
        """One of the ZIP's programs, run on data with no window."""
        return self.run(FOLDER + "\\" + name, *args, data=data)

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
        result = self.reg("import", FOLDER + "\\" + name, *view)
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

    def snapshot(self):
        """Each view's key as reg export writes it, to put back later; None where there is no key."""
        kept = {}
        for view, flags in self.flags.items():
            result = self.reg("export", GUIDE_KEY, FOLDER + "\\snapshot.reg", "/y", *flags)
            kept[view] = self.read("snapshot.reg") if result.returncode == 0 else None
            self.remove("snapshot.reg")
        return kept

    def each_view(self, values):
        """The same values in every view, as views() names them."""
        return {view: values for view in self.views()}

    @contextlib.contextmanager
    def held(self, name):
        """A file of the folder held open by another program, which shares it with none, while the block runs."""
        holder = os.path.join(self.root, "hold_file.exe")
        if not os.path.exists(holder):
            compiler = ("x86_64" if self.bits == 64 else "i686") + "-w64-mingw32-g++"
            support.need(compiler)
            subprocess.run([compiler, "-municode", "-static", "-O2", "-o", holder, HOLDER], check=True, timeout=300)
        proc = subprocess.Popen([self.loader, holder, FOLDER + "\\" + name], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=self.env)
        try:
            self.test.assertEqual(proc.stdout.readline(), b"holding\r\n")
            yield
        finally:
            proc.stdin.close()
            proc.wait(TIMEOUT)
            proc.stdout.close()


def need_32_bit_wine():
    """Wine's 32-bit half, for a 32-bit cmd.exe; where it is missing, the test is skipped, or fails on CI."""
    if not os.path.exists(support.WINE32):
        text = f"{support.WINE32} is missing: apt-get install -y {support.PACKAGES[support.WINE32]}"
        if os.environ.get("TUNEREG_REQUIRE_ALL") == "1":
            raise AssertionError(text)
        raise unittest.SkipTest(text)


def arch():
    return "x86" if support.pe_header(common.PROGRAM)["machine"] == support.ARCHES["x86"][2] else "x64"


class Following(unittest.TestCase):
    """What the tests that follow the guide on a Windows of Wine share."""

    maxDiff = None
    sections = set()  # the sections whose every command block the class must type

    @classmethod
    def setUpClass(cls):
        cls.guide = GuideText()
        cls.example = example()
        cls.followed = False

    @classmethod
    def tearDownClass(cls):
        # Every command of these sections has run, where the tests ran to their end.
        left = cls.guide.unused(cls.sections)
        if left and cls.followed:
            raise AssertionError(f"commands of the guide that no test ran: {left}")

    def setUp(self):
        if not PACKAGE:
            self.skipTest("needs a Windows ZIP")

    def assertViews(self, actual, expected, what=""):
        """Each view holds what it should: where one does not, say which view, and which values differ."""
        wrong = []
        for view in sorted(set(actual) | set(expected)):
            a, e = actual.get(view), expected.get(view)
            if a == e:
                continue
            if a is None or e is None:
                wrong.append(f"the {view} view has {'no key' if a is None else f'{len(a)} values'}, where it "
                             f"should have {'no key' if e is None else f'{len(e)} values'}")
                continue
            missing = sorted(set(e) - set(a), key=lambda n: (len(n), n))
            extra = sorted(set(a) - set(e), key=lambda n: (len(n), n))
            changed = [f"{n}: {a[n]} for {e[n]}" for n in sorted(set(a) & set(e), key=lambda n: (len(n), n))
                       if a[n] != e[n]]
            wrong.append(f"the {view} view misses {missing[:8]}, has besides {extra[:8]} and holds "
                         f"{changed[:8]} ({len(missing)}, {len(extra)} and {len(changed)} in all)")
        if wrong:
            self.fail(f"{what}: " + "; ".join(wrong))

    def assertFiles(self, actual, expected, what=""):
        """The same files, {name: bytes}, each the same bytes; a difference shows as names and sizes."""
        def summary(files):
            return {name: f"{len(data)} bytes, SHA-256 {hashlib.sha256(data).hexdigest()[:16]}" for name, data in files.items()}
        self.assertEqual(summary(actual), summary(expected), what)

    def check_shown(self, shown, actual):
        """Each line that the guide shows, other than "...", is a line of what was actually there."""
        lines = actual.replace("\r\n", "\n").split("\n")
        for line in shown:
            if line.strip() and line.strip() != "...":
                self.assertIn(line, lines)

    def steps(self, bits):
        """The blocks of "Setting your channels" and "Going back" for 64-bit or 32-bit Windows."""
        g = self.guide
        steps = {"convert": g.block("Setting your channels", 0), "check": g.block("Setting your channels", 2)}
        if bits == 64:
            steps.update({"keep and import": g.block("Setting your channels", 1),
                          "back to the last": g.block("Going back", 0),
                          "back to the first": g.block("Going back", 1),
                          "copy the old copies": g.block("The tunereg folder", 1)})
        else:
            steps.update({"copy the old copies": g.block("32-bit Windows", 0),
                          "keep and import": g.block("32-bit Windows", 1),
                          "back to the last": g.block("32-bit Windows", 2),
                          "back to the first": g.block("32-bit Windows", 3)})
        return steps

    def said_exact(self, windows, views, count):
        """What tunelist's check says of views that hold exactly a list of count channels."""
        said = ""
        for view, label in windows.labels.items():
            others = sorted(n for n in views[view] if not (re.fullmatch(r"[1-9]\d*", n) and int(n) <= 499))
            said += (f"{label}: exact. The key holds channels 1 to {count} as the list sets them.\r\n  "
                     + (f"It also holds {', '.join(chr(34) + n + chr(34) for n in others)}.\r\n" if others
                        else "It holds no other value.\r\n"))
        return said

    def check(self, windows, steps):
        """Step 5 typed: what the check said, and its status."""
        [*_, (line, screen, status)] = windows.cmd(steps["check"])
        self.assertEqual(line, "tunelist.exe /check < list.txt")
        return screen.replace("\n", "\r\n").replace("\r\r\n", "\r\n") + "\r\n", status

    def set_channels(self, windows, steps, mhz, twice=False, own_list=None):
        """Follows "Setting your channels" for a plan in MHz, each line typed once, or each twice in a row, each
        block in a new window; checks that step 5 says that every view is exact, and gives what each view
        holds then. own_list, where given, is a list in hexadecimal of one's own, set as the guide says."""
        convert = steps["convert"]
        if own_list is None:
            windows.write("mhz.txt", mhz_file(mhz))
            texts = hex_list(mhz)
        else:
            windows.write("list.txt", own_list)
            windows.remove("mhz.txt")
            convert = [line for line in convert if not line.startswith(("if exist list.txt", "tunelist.exe"))]
            texts = own_list.split()
        for block in (convert, steps["keep and import"]):
            windows.cmd_ok([line for line in block for _ in range(1 + twice)])
        views = windows.views()
        self.assertEqual(windows.read("autotune.reg"), output(*texts))
        self.assertEqual(windows.read("list.txt"), listing(texts, b"\r\n"))
        said, status = self.check(windows, steps)
        self.assertEqual((said, status), (self.said_exact(windows, views, len(texts)), 0))
        return views

    def go_back(self, windows, lines, **kwargs):
        windows.cmd_ok(lines, **kwargs)
        return windows.views()

    def full_views(self, windows, seed):
        return windows.set_views({view: full_key(seed + n) for n, view in enumerate(windows.flags, 1)})

    # The parts of the guide that each Windows follows.

    def which_zip(self, windows):
        [(_, shown, status)] = windows.cmd(self.guide.block("Which ZIP", 1))
        self.assertEqual((shown, status), ("AMD64" if windows.bits == 64 else "x86", 0))
        if windows.bits == 64:
            self.assertIn("AMD64 means 64-bit Windows", self.guide.texts["Which ZIP"])
            with self.subTest("a 32-bit cmd.exe on 64-bit Windows"):
                need_32_bit_wine()
                [(_, real, status)] = windows.cmd(self.guide.block("Which ZIP", 2), loader="wine")
                self.assertEqual((real, status), ("AMD64", 0))
        else:
            [(_, real, status)] = windows.cmd(self.guide.block("Which ZIP", 2))
            self.assertEqual((real, status), ("%PROCESSOR_ARCHITEW6432%", 0))
            self.assertIn(f"it shows the text {real} itself: take the x86 ZIP", self.guide.texts["Which ZIP"])

    def the_folder(self, windows):
        """The folder that the guide names is the one that its lines go to (where %ProgramFiles% is: every
        block of the tests types its own cd line)."""
        self.assertEqual(self.guide.block("The tunereg folder", 0, "shown"), [FOLDER])
        self.assertEqual(windows.folder, windows.unix(FOLDER))
        for title, line in self.guide.commands():
            if line.startswith("cd "):
                self.assertEqual(line, 'cd /d "%ProgramFiles%\\tunereg"', title)

    def quick_start(self, windows):
        """The quick start shows the list and the file of the example plan, and changes nothing, in the
        registry or in the folder."""
        before = self.full_views(windows, 0)
        files = windows.files()
        said = windows.cmd_ok(self.guide.block("Quick start", 0))
        [(_, listed, _), (_, made, _)] = said[1:]
        self.assertEqual(listed.replace("\r\n", "\n"), "\n".join(t.decode() for t in self.example))
        self.check_shown(self.guide.block("Quick start", 1, "shown"), listed)
        self.assertEqual(made + "\r\n", output(*self.example).decode())
        self.check_shown(self.guide.block("Quick start", 2, "shown"), made)
        self.assertViews(windows.views(), before, "after the quick start")
        self.assertFiles(windows.files(), files)

    def setting_over_a_full_key(self, windows, steps):
        """Each view starts full, with data of its own: its values 1 to 499, 500 and AutoTune. Plans A, B and C
        set in turn leave exactly their channels and the view's other values; going back gives exactly the
        state before the last run, also after a longer list, and the state before the first."""
        for name in windows.copies():
            windows.remove(name)
        original = self.full_views(windows, 0)
        for view, values in original.items():
            self.assertEqual(sorted(values or {}), sorted([str(n) for n in range(1, 501)] + ["AutoTune"]), view)
        if windows.bits == 64:
            self.assertNotEqual(original["64-bit"], original["32-bit"])
        # Before the steps were ever followed, going back has nothing to put back, and changes nothing.
        self.assertViews(self.go_back(windows, steps["back to the last"]), original, "going back with no copies")
        self.assertViews(self.go_back(windows, steps["back to the first"]), original, "going back with no copies")

        a, b, c = plan(12, "474"), plan(7, "602.25", "8.25"), plan(20, "810", "7.5")
        after = {name: {view: set_by(values, hex_list(mhz)) for view, values in original.items()}
                 for name, mhz in (("a", a), ("b", b), ("c", c))}
        self.assertViews(self.set_channels(windows, steps, a), after["a"], "after A")
        copies = windows.copies()
        self.assertEqual(sorted(copies), sorted(f"{kind}{suffix}.reg" for kind in ("original", "previous")
                                                for suffix in (("-64", "-32") if windows.bits == 64 else ("",))))
        self.assertEqual([name for name in windows.files() if NEW_COPIES.fullmatch(name)], [])
        originals = {name: data for name, data in copies.items() if name.startswith("original")}
        # Plan B, each line typed twice; then C, longer than B.
        self.assertViews(self.set_channels(windows, steps, b, twice=True), after["b"], "after B")
        self.assertViews(self.set_channels(windows, steps, c), after["c"], "after C")
        self.assertFiles({name: data for name, data in windows.copies().items() if name.startswith("original")},
                         originals)

        # Going back after the longer C must remove C's channels 8 to 20, which B did not have.
        self.assertViews(self.go_back(windows, steps["back to the last"]), after["b"], "back to the last after C")
        self.assertViews(self.go_back(windows, steps["back to the last"]), after["b"], "back to the last again")
        self.assertViews(self.go_back(windows, steps["back to the first"]), original, "back to the first")
        # Any number of runs later, the first state is still there to go back to.
        self.set_channels(windows, steps, a)
        self.assertViews(self.go_back(windows, steps["back to the last"]), original, "back to the last after A")
        self.assertViews(self.go_back(windows, steps["back to the first"]), original, "back to the first after A")
        self.assertFiles({name: data for name, data in windows.copies().items() if name.startswith("original")},
                         originals)

    def setting_where_there_was_no_key(self, windows, steps):
        """With no key at first, going back to before the first time leaves no values, after any runs."""
        for name in windows.copies():
            windows.remove(name)
        nothing = windows.set_views({})
        self.assertEqual(set(nothing.values()), {None})
        a, b = plan(12, "474"), plan(5, "730")
        self.assertViews(self.set_channels(windows, steps, a), windows.each_view(dwords(hex_list(a))), "after A")
        self.assertViews(self.set_channels(windows, steps, b), windows.each_view(dwords(hex_list(b))), "after B")
        self.assertViews(self.go_back(windows, steps["back to the last"]), windows.each_view(dwords(hex_list(a))),
                         "back to the last")
        left = self.go_back(windows, steps["back to the first"])
        for view, values in left.items():
            self.assertFalse(values, f"the {view} view holds {values}, where there was no key at first")

    def a_state_and_its_copies(self, windows, steps, seed):
        """A run over a full key, so that each view and each copy holds data of its own: the views and the
        copies then."""
        for name in windows.copies():
            windows.remove(name)
        self.full_views(windows, seed)
        self.set_channels(windows, steps, plan(9, "506"))
        return windows.views(), windows.copies()

    def nothing_changes_without_a_new_list(self, windows, steps):
        """No mhz.txt, a plan that tunelist refuses, or a full disk: whatever lines the user types after it,
        each view and each copy stays as it was, though an earlier list.txt and autotune.reg were there, no
        list.txt and no autotune.reg are left, and the screen says why."""
        state, copies = self.a_state_and_its_copies(windows, steps, 5)
        stale = output(*FREQS[:30])  # files that a run before made, of another list
        convert, keep = steps["convert"], steps["keep and import"]
        no_new_file = told(convert)
        cases = [  # what there is of the plan, how the lines are typed, and what the screen must show
            ("no mhz.txt", None, "in one window", {}, NO_FILE),
            ("no mhz.txt", None, "each block in a new window", {}, NO_FILE),
            ("a decimal comma, status 3", b"474\r\n471,25\r\n", "each block in a new window", {},
             re.compile('line 2 has a decimal comma: write a point, as in 471.25: "471,25"')),
            ("an empty line before a frequency, status 5", b"474\r\n\r\n482\r\n", "in one window", {},
             re.compile("line 2 is empty, but line 3 holds a frequency")),
            ("an empty plan, status 7", b"", "in one window", {}, re.compile("no line holds a frequency")),
            ("a full disk, status 2", mhz_file(plan(9, "506")), "in one window", {"file_size": 4},
             re.compile("cannot write the output")),
        ]
        for name, data, how, window, why in cases:
            with self.subTest(name, typed=how):
                windows.write("autotune.reg", stale)
                windows.write("list.txt", listing(FREQS[:30], b"\r\n"))
                windows.remove("mhz.txt")
                if data is not None:
                    windows.write("mhz.txt", data)
                if how == "in one window":
                    said = windows.cmd(convert + keep[1:], **window)
                else:
                    said = windows.cmd(convert, **window) + windows.cmd(keep)
                screens = {line: screen for line, screen, _ in said}
                conversion = [line for line in convert if line.startswith("tunelist.exe")][0]
                self.assertRegex(screens[conversion], why)
                screen = "\n".join(screen for _, screen, _ in said)
                self.assertIn(no_new_file, screen)
                self.assertIn(told(keep), screen)
                self.assertFalse(os.path.exists(windows.path("list.txt")))
                self.assertFalse(os.path.exists(windows.path("autotune.reg")))
                self.assertViews(windows.views(), state, name)
                self.assertFiles(windows.copies(), copies)

    def a_copy_that_cannot_be_written(self, windows, steps):
        """On a later use, a previous copy held open by another program: its line fails, and no view, no
        original copy and not the held copy changes; the screen says so. Once the copy is free, the same
        steps set the list."""
        state, copies = self.a_state_and_its_copies(windows, steps, 7)
        for held in [name for name in copies if name.startswith("previous")]:
            with self.subTest(held=held):
                # A previous copy of another view may be made already: the held one, and every original, stay.
                copies = windows.copies()
                windows.write("mhz.txt", mhz_file(plan(4, "730")))
                with windows.held(held):
                    windows.cmd_ok(steps["convert"])
                    said = windows.cmd(steps["keep and import"])
                [(line, screen, _)] = [entry for entry in said if f" {held} " in entry[0]]
                self.assertRegex(screen, re.compile("denied|sharing violation|used by another process", re.I), line)
                self.assertIn(told(steps["keep and import"]), "\n".join(screen for _, screen, _ in said))
                self.assertViews(windows.views(), state, f"with {held} held")
                now = windows.copies()
                self.assertFiles({held: now[held]}, {held: copies[held]})
                self.assertFiles({n: d for n, d in now.items() if n.startswith("original")},
                                 {n: d for n, d in copies.items() if n.startswith("original")})
        self.assertViews(self.set_channels(windows, steps, plan(4, "730")),
                         {view: set_by(values, hex_list(plan(4, "730"))) for view, values in state.items()},
                         "once the copies are free")

    def a_first_use_with_a_damaged_make_key(self, windows, steps):
        """No key at first, and a make-key.reg that makes none: no view gets the list, and no copy is left that
        is not a whole copy of an empty key. Once make-key.reg is mended, a run keeps the true original, and
        going back to before the first time leaves no values."""
        for name in list(windows.files()):
            if COPIES.fullmatch(name) or NEW_COPIES.fullmatch(name):
                windows.remove(name)
        windows.set_views({})
        damaged = {"no registry file": b"make the key\r\n", "a head and no key": HEAD.split(b"[")[0]}
        for name, data in damaged.items():
            with self.subTest(name):
                windows.write("make-key.reg", data)
                windows.write("mhz.txt", mhz_file(plan(12, "474")))
                windows.cmd_ok(steps["convert"])
                said = windows.cmd(steps["keep and import"])
                if name == "a head and no key":  # Wine's reg import says nothing of a file that is no registry file
                    [(line, screen, _), *_] = [entry for entry in said if " export " in entry[0]]
                    self.assertRegex(screen, re.compile("unable to find|error", re.I), line)
                self.assertIn(told(steps["keep and import"]), "\n".join(screen for _, screen, _ in said))
                self.assertEqual(set(windows.views().values()), {None})
                self.assertEqual([n for n in windows.files() if COPIES.fullmatch(n) or NEW_COPIES.fullmatch(n)], [])
        windows.restore("make-key.reg")
        self.assertViews(self.set_channels(windows, steps, plan(12, "474")),
                         windows.each_view(dwords(hex_list(plan(12, "474")))), "once make-key.reg is mended")
        for view, values in self.go_back(windows, steps["back to the first"]).items():
            self.assertFalse(values, f"the {view} view holds {values}, where there was no key at first")

    def going_back_with_damaged_copies(self, windows, steps):
        """Going back with a copy emptied, or replaced by text that is no registry file: that view stays as it
        was, and the screen says so; the other view goes back."""
        for name in windows.copies():
            windows.remove(name)
        original = self.full_views(windows, 9)
        previous = {view: set_by(values, hex_list(plan(9, "506"))) for view, values in original.items()}
        self.set_channels(windows, steps, plan(9, "506"))
        self.set_channels(windows, steps, plan(3, "602"))
        now, kept = windows.views(), windows.snapshot()
        targets = {"previous": previous, "original": original}
        for way, kind in (("back to the last", "previous"), ("back to the first", "original")):
            for name in (n for n in windows.copies() if n.startswith(kind)):
                view = {"-64": "64-bit", "-32": "32-bit"}.get(name[-7:-4], "one view")
                for damage, data in (("emptied", b""), ("not a registry file", b"channel 1: 474 MHz\r\n")):
                    with self.subTest(way, copy=name, damage=damage):
                        good = windows.read(name)
                        windows.write(name, data)
                        said = windows.cmd(steps[way])
                        windows.write(name, good)
                        # (Wine's md, rd and echo leave the status of the failed import: it tells nothing here.)
                        self.assertIn(f"stays as it was: there is no {name}, or it does not import",
                                      "\n".join(screen for _, screen, _ in said))
                        expected = {v: now[v] if v == view else targets[kind][v] for v in windows.flags}
                        views = windows.views()
                        self.assertViews({v: views[v] for v in windows.flags}, expected, f"going back with {name} {damage}")
                        windows.set_views(kept)

    def copying_the_old_copies(self, windows, steps):
        """The copies that an earlier version kept in C:\\tunereg, copied as the guide says (typed twice):
        going back then gives their states; a copy already in the new folder stays, and no new- file is left."""
        old = windows.unix("C:\\tunereg")
        os.makedirs(old)
        for name in windows.copies():
            windows.remove(name)
        states = {}
        for kind, seed in (("original", 30), ("previous", 40)):
            states[kind] = self.full_views(windows, seed)
            for flags in windows.flags.values():
                name = kind + ("-" + flags[0][-2:] if flags else "") + ".reg"
                self.assertEqual(windows.reg("export", GUIDE_KEY, "C:\\tunereg\\" + name, "/y", *flags).returncode, 0)
        kept = {name: read(os.path.join(old, name)) for name in os.listdir(old)}
        self.assertEqual(len(kept), 2 * len(windows.flags))
        self.full_views(windows, 50)
        windows.cmd_ok(steps["copy the old copies"])
        windows.cmd_ok(steps["copy the old copies"])  # typed again
        self.assertFiles(windows.copies(), kept)
        self.assertViews(self.go_back(windows, steps["back to the last"]), states["previous"], "back to the last")
        self.assertViews(self.go_back(windows, steps["back to the first"]), states["original"], "back to the first")
        # A copy in the new folder is never replaced by an old one.
        with open(os.path.join(old, min(kept)), "wb") as f:
            f.write(b"")
        windows.cmd_ok(steps["copy the old copies"])
        self.assertFiles(windows.copies(), kept)
        self.assertEqual([name for name in windows.files() if NEW_COPIES.fullmatch(name)], [])
        shutil.rmtree(old)

    def the_steps_and_their_failures(self, windows, steps):
        """What both Windows follow: the old folder's copies, runs in a row and going back, and every failure
        that the tests can make midway."""
        self.copying_the_old_copies(windows, steps)
        self.setting_over_a_full_key(windows, steps)
        self.setting_where_there_was_no_key(windows, steps)
        self.nothing_changes_without_a_new_list(windows, steps)
        self.a_copy_that_cannot_be_written(windows, steps)
        self.a_first_use_with_a_damaged_make_key(windows, steps)
        self.going_back_with_damaged_copies(windows, steps)

class Text(unittest.TestCase):
    """The guide's text, checked without Wine: the figures it gives, and the form of its lines."""

    @classmethod
    def setUpClass(cls):
        cls.guide = GuideText()
        cls.example = example()

    def test_the_example_list_and_the_worked_conversion(self):
        table = self.guide.block("The example list", 0, "shown")
        rows = [row.split() for row in table[1:]]
        for line, channel, mhz, unit, text in rows:
            self.assertEqual(channel, line)  # line n sets channel n
            self.assertEqual(unit, "MHz")
            self.assertEqual(text, "%08X" % (int(mhz) * 1000000))
            self.assertTrue(40 <= int(mhz) <= 1000)
        self.assertEqual([row[0] for row in rows], [str(n) for n in range(1, len(rows) + 1)])
        self.assertEqual([row[2] for row in rows], example_mhz())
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
        self.assertIn(f"So the line for {mhz} MHz is {digits}.", self.guide.texts["Making your own list"])

        # The number that the guide gives for a digit too few.
        digits, hz = re.search(r"([0-9A-F]+), a digit too few \(([\d,]+) Hz\)",
                               self.guide.texts["When values are missing or wrong"]).groups()
        self.assertEqual(len(digits), 7)
        self.assertEqual(int(digits, 16), int(hz.replace(",", "")))

    def test_guards_that_hold_under_both_cmd_exes(self):
        # Wine's cmd.exe runs the command after && or || whatever the status before it, Windows' only on
        # success or failure: a guard gives the same result under both only as "|| if errorlevel N ...",
        # with N at least 1 (the right side then runs only where the left one failed, under either).
        for title, line in self.guide.commands():
            with self.subTest(title, line=line):
                self.assertNotIn("&&", line)
                self.assertNotIn("&", line)
                for right in line.split("||")[1:]:
                    self.assertRegex(right, r"^ if errorlevel [1-9]\d* \S")

    def test_each_line_that_writes_a_copy_stops_the_steps_where_it_fails(self):
        # In step 4, every line that makes a copy or changes a view removes autotune.reg where it fails, so
        # that no later line changes anything; and no line changes a view before every copy is made.
        for title, index in (("Setting your channels", 1), ("32-bit Windows", 1)):
            lines = self.guide.block(title, index)
            with self.subTest(title):
                for line in lines[1:]:
                    if " echo " not in line:
                        self.assertRegex(line, r"^if exist autotune\.reg .* \|\| if errorlevel 1 del autotune\.reg$")
                changing = [n for n, line in enumerate(lines) if re.search(r" reg import (remove-channels|autotune)", line)]
                copying = [n for n, line in enumerate(lines) if re.search(r" (reg export|ren|move) ", line)]
                self.assertTrue(changing and copying, lines)
                self.assertLess(max(copying), min(changing), lines)
                # A copy is exported under its new- name, and named a copy only once every export is done.
                exported = [re.search(r" (\S+\.reg) /y", line)[1] for line in lines if " reg export " in line]
                named = [list(m.groups()) for line in lines for m in [re.search(r" (?:ren|move /y) (\S+) (\S+) \|\|", line)] if m]
                self.assertTrue(exported and all(name.startswith("new-") for name in exported), exported)
                self.assertEqual(sorted(named), sorted([name, name.removeprefix("new-")] for name in exported))
                self.assertLess(max(n for n, line in enumerate(lines) if " reg export " in line),
                                min(n for n, line in enumerate(lines) if re.search(r" (ren|move /y) ", line)))

    def test_the_reg_files_of_the_folder_are_named(self):
        # Every .reg file that the ZIP or the steps put in the folder is named, with what a double-click on it
        # does, and how to look at one without importing it.
        text = self.guide.texts["The .reg files in the folder"]
        steps = " ".join(" ".join(block) for title in ("Setting your channels", "Going back", "32-bit Windows",
                                                        "The tunereg folder") for block in self.guide.sections[title])
        names = set(re.findall(r"[\w-]+\.reg", steps)) | {"make-key.reg", "remove-channels-1-to-499.reg"}
        self.assertTrue({"new-previous-64.reg", "original.reg", "autotune.reg"} <= names, names)
        for name in sorted(names):
            with self.subTest(name):
                self.assertRegex(text, rf"(?<![\w-]){re.escape(name)}")
        self.assertIn("Notepad", text)
        self.assertIn('right-click it and choose "Edit"', text)


class Windows64(Following):
    """The guide followed on 64-bit Windows, in both views."""

    sections = {title for title in GuideText().sections if title != "32-bit Windows"}

    def test_following_the_guide(self):
        windows = Windows(self, 64)
        steps = self.steps(64)
        self.which_zip(windows)
        self.the_folder(windows)
        self.quick_start(windows)
        self.registry_views(windows)
        self.the_steps_and_their_failures(windows, steps)
        self.the_check_on_the_screen(windows, steps)
        self.refused_plans(windows, steps)
        self.lists_of_ones_own(windows, steps)
        self.double_clicks(windows, steps)
        self.converting(windows)
        self.the_figures_of_the_status_tables(windows)
        [(_, decimal_value, status)] = windows.cmd(self.guide.block("Making your own list", 1))
        self.assertEqual((decimal_value, status), ("482000000", 0))
        self.assertIn("prints 482000000", self.guide.texts["Making your own list"])
        # Every .reg file that the folder held is one that the guide names.
        text = self.guide.texts["The .reg files in the folder"]
        for name in sorted(windows.seen - {"state.reg", "snapshot.reg"}):
            self.assertRegex(text, rf"(?<![\w-]){re.escape(name)}", name)
        type(self).followed = True

    def registry_views(self, windows):
        """Which view each way of importing writes."""
        windows.set_views({})
        windows.write("autotune.reg", output(*self.example))
        one_view = {"64-bit": dwords(self.example), "32-bit": None, "Wow6432Node": None}
        path = FOLDER + "\\autotune.reg"
        for how, command in [("reg import", ["reg", "import", path]), ("a double-click", ["regedit", "/S", path]),
                             ("reg import /reg:64", ["reg", "import", path, "/reg:64"])]:
            with self.subTest(how):
                self.assertEqual(windows.run(*command).returncode, 0)
                self.assertViews(windows.views(), one_view, how)
                self.assertEqual(windows.reg("delete", GUIDE_KEY, "/f", "/reg:64").returncode, 0)
        windows.import_file("autotune.reg", "/reg:32")
        self.assertViews(windows.views(), {"64-bit": None, "32-bit": dwords(self.example),
                                           "Wow6432Node": dwords(self.example)}, "reg import /reg:32")
        windows.remove("autotune.reg")
        self.assertEqual(set(windows.set_views({}).values()), {None})

    def the_check_on_the_screen(self, windows, steps):
        """What the guide shows of the check is what it says: for the example set over a key with AutoTune,
        and with two differences in the 32-bit view only, which the check must find."""
        for name in windows.copies():
            windows.remove(name)
        tuned = HEAD + b'"AutoTune"=hex:01,00,00,00,fe,ff,10,27\r\n'
        windows.set_views({view: tuned for view in windows.flags})
        self.set_channels(windows, steps, example_mhz())
        said, status = self.check(windows, steps)
        self.assertEqual((said.replace("\r\n", "\n"), status),
                         ("\n".join(self.guide.block("Setting your channels", 3, "shown")) + "\n", 0))
        windows.write("state.reg", HEAD + b'"3"=dword:1d4410c0\r\n"13"=dword:21f98280\r\n')
        windows.import_file("state.reg", "/reg:32")
        windows.remove("state.reg")
        said, status = self.check(windows, steps)
        shown = self.guide.block("Setting your channels", 4, "shown")
        self.assertEqual(status, 1)
        self.assertTrue(said.replace("\r\n", "\n").endswith("\n".join(shown) + "\n"), said)
        self.assertTrue(said.startswith("64-bit view: exact."), said)

    def refused_plans(self, windows, steps):
        """The plans that "When values are missing or wrong" says tunelist refuses: refused before anything is
        imported, with the line and its text on the screen."""
        state, copies = self.a_state_and_its_copies(windows, steps, 11)
        text = self.guide.texts["When values are missing or wrong"]
        good = [m.encode() for m in plan(6, "474")]
        cases = [  # the words of the guide, the plan, the status and what the screen shows
            ("471,25 with a decimal comma", [b"471,25", *good[1:]], 3, "line 1 has a decimal comma"),
            ("474 000 with a blank inside", [b"474 000", *good[1:]], 3, "line 1 is not a frequency in MHz"),
            ("a frequency in hertz", [b"474000000", *good[1:]], 4, "line 1 is more than 4294.967295 MHz"),
            ("more than six decimals", [b"474.0000001", *good[1:]], 3, "line 1 has more than six decimals"),
            ("0", [*good[:2], b"0", *good[3:]], 4, "line 3 is 0 MHz"),
            ("an empty line between two frequencies", [*good[:2], b"", *good[2:]], 5, "line 3 is empty"),
            ("no frequency at all", [b"", b"  "], 7, "no line holds a frequency"),
            ("more than 499 frequencies", [m.encode() for m in plan(500, "50", "0.5")], 6, "line 500 is frequency 500"),
            ("a file saved as Unicode (UTF-16)", None, 8, "line 1 starts as a file saved as Unicode (UTF-16)"),
        ]
        convert = steps["convert"]
        conversion = [line for line in convert if line.startswith("tunelist.exe")][0]
        for words, lines, status, why in cases:
            with self.subTest(words):
                self.assertIn(words, text)
                data = listing(lines, b"\r\n") if lines is not None else mhz_file(plan(6, "474")).decode().encode("utf-16")
                windows.write("mhz.txt", data)
                said = windows.cmd(convert) + windows.cmd(steps["keep and import"])
                [(_, screen, _)] = [entry for entry in said if entry[0] == conversion]
                self.assertIn("tunelist: " + why, screen)
                result = windows.program("tunelist.exe", data)
                self.assertEqual((result.returncode, result.stdout), (status, b""))
                self.assertFalse(os.path.exists(windows.path("list.txt")))
                self.assertFalse(os.path.exists(windows.path("autotune.reg")))
                self.assertViews(windows.views(), state, words)
                self.assertFiles(windows.copies(), copies)
        # What Notepad may write before UTF-8 text is accepted.
        self.assertIn("A UTF-8 byte-order mark", text)
        windows.write("mhz.txt", b"\xef\xbb\xbf" + mhz_file(plan(6, "474")))
        windows.cmd_ok(convert)
        self.assertEqual(windows.read("list.txt"), listing(hex_list(plan(6, "474")), b"\r\n"))

    def lists_of_ones_own(self, windows, steps):
        """A list in hexadecimal of one's own, set as the guide says: the check names each line that is not eight
        hexadecimal digits, and each channel that the import then skipped or set to something else."""
        good = list(self.example)
        cases = [  # the list, and what the check says of its line
            ("a byte-order mark", b"\xef\xbb\xbf" + listing(good, b"\r\n"), 1, '"<EF><BB><BF>1C40AA80"'),
            ("a blank inside", listing([good[0][:4] + b" " + good[0][4:], *good[1:]], b"\r\n"), 1, '"1C40 AA80"'),
            ("not hexadecimal", listing([b"1C40AG80", *good[1:]], b"\r\n"), 1, '"1C40AG80"'),
            ("in decimal", listing([b"474000000", *good[1:]], b"\r\n"), 1, '"474000000"'),
            ("a digit too few", listing([b"1C40AA8", *good[1:]], b"\r\n"), 1, '"1C40AA8"'),
            ("UTF-16", listing(good, b"\r\n").decode().encode("utf-16"), 1, '"<FF><FE>1"'),
        ]
        convert = [line for line in steps["convert"] if not line.startswith(("if exist list.txt", "tunelist.exe"))]
        with self.subTest("an empty first line"):  # a file that would set no channel is never imported
            state = self.full_views(windows, 70)
            windows.write("list.txt", b"\r\n" + listing(good, b"\r\n"))
            said = windows.cmd(convert) + windows.cmd(steps["keep and import"])
            self.assertIn(told(steps["convert"]), "\n".join(screen for _, screen, _ in said))
            self.assertFalse(os.path.exists(windows.path("autotune.reg")))
            self.assertViews(windows.views(), state, "an empty first line")
        self.assertIn('leave out the two lines that make list.txt from mhz.txt (the one that starts with "if exist '
                      'list.txt" and the one that starts with "tunelist.exe")', self.guide.texts["Making your own list"])
        self.assertEqual(len(convert), len(steps["convert"]) - 2)
        for name, data, line, shown in cases:
            with self.subTest(name):
                windows.set_views({})
                windows.write("list.txt", data)
                windows.remove("mhz.txt")
                windows.cmd(convert)
                windows.cmd(steps["keep and import"])
                said, status = self.check(windows, steps)
                self.assertEqual(status, 1, said)
                self.assertIn(f"The list: line {line} is not eight hexadecimal digits, so channel {line} cannot be "
                              f"checked: {shown}", said)
                for label in windows.labels.values():
                    self.assertRegex(said, rf"{label}: \d+ differences? from the list\.\r\n  Channel {line} ")
        # A good list of one's own is exact.
        windows.set_views({})
        self.set_channels(windows, steps, None, own_list=listing(good, b"\r\n"))

    def double_clicks(self, windows, steps):
        """What the guide says that a double-click on each .reg file does, and its way back: going back to
        before the last time, then setting the channels again, puts back what was set last and keeps the
        copies."""
        for name in windows.copies():
            windows.remove(name)
        windows.set_views({view: full_key(60 + n) for n, view in enumerate(windows.flags, 1)})
        before_last = self.set_channels(windows, steps, plan(20, "474"))
        set_last = plan(5, "610")
        after = self.set_channels(windows, steps, set_last)
        copies = windows.copies()
        windows.write("mhz.txt", mhz_file(plan(3, "802")))
        windows.cmd_ok(steps["convert"])  # a newer autotune.reg, not set yet
        clicks = [  # the file, and what the 64-bit view then holds, from what it held
            ("remove-channels-1-to-499.reg", lambda held: set_by(held, [])),
            ("autotune.reg", lambda held: {**held, **dwords(hex_list(plan(3, "802")))}),
            ("previous-32.reg", lambda held: {**held, **before_last["32-bit"]}),  # a copy of the 32-bit view
            ("make-key.reg", lambda held: held),
        ]
        for name, effect in clicks:
            with self.subTest(name):
                self.assertEqual(windows.run("regedit", "/S", FOLDER + "\\" + name).returncode, 0)
                views = windows.views()
                self.assertViews({"64-bit": views["64-bit"], "32-bit": views["32-bit"]},
                                 {"64-bit": effect(after["64-bit"]), "32-bit": after["32-bit"]}, f"a double-click on {name}")
                self.go_back(windows, steps["back to the last"])
                self.assertViews(self.set_channels(windows, steps, set_last), after, f"undoing {name}")
                self.assertFiles(windows.copies(), copies)
                windows.write("mhz.txt", mhz_file(plan(3, "802")))
                windows.cmd_ok(steps["convert"])
        self.assertIn("previous-32.reg, new-original-32.reg and new-previous-32.reg: the same, but into the 64-bit "
                      "view", self.guide.texts["The .reg files in the folder"])

    def converting(self, windows):
        """The lines that look at a plan without writing any file: the list and the file on the screen, or the
        reason why tunelist refuses the plan and a file with no values."""
        lines = self.guide.block("Converting", 0)
        windows.write("mhz.txt", mhz_file(example_mhz()))
        for name in ("list.txt", "autotune.reg"):
            windows.remove(name)
        files = windows.files()
        [_, (_, listed, s1), (_, made, s2)] = windows.cmd(lines)
        self.assertEqual(listed.replace("\r\n", "\n"), "\n".join(t.decode() for t in self.example))
        self.assertEqual((made + "\r\n", s1, s2), (output(*self.example).decode(), 0, 0))
        windows.write("mhz.txt", b"474\r\n471,25\r\n")
        files = windows.files()
        [_, (_, listed, _), (_, made, _)] = windows.cmd(lines)
        self.assertIn('tunelist: line 2 has a decimal comma', listed)
        self.assertIn(HEAD.decode().strip(), made)
        self.assertNotIn("dword", made)
        self.assertFiles(windows.files(), files)

    def the_figures_of_the_status_tables(self, windows):
        """Each status that the guide lists is the program's, on the guide's own numbers."""
        tunelist = self.guide.statuses(1)
        self.assertEqual(sorted(tunelist), [0, 2, 3, 4, 5, 6, 7, 8, 9])
        most = int(re.search(r"more than (\d+) frequencies", tunelist[6])[1])
        longest = int(re.search(r"over (\d+) characters", tunelist[3])[1])
        highest = re.search(r"more than ([\d.]+) MHz", tunelist[4])[1]
        cases = [  # the plan, the arguments, the status
            (mhz_file(plan(most, "100", "1")), (), 0),
            (mhz_file(plan(most + 1, "100", "1")), (), 6),
            (b" " * (longest - 3) + b"474\r\n", (), 0),
            (b" " * (longest - 2) + b"474\r\n", (), 3),
            (b"471,25\r\n", (), 3),
            (highest.encode() + b"\r\n", (), 0),
            (str(decimal.Decimal(highest) + decimal.Decimal("0.000001")).encode() + b"\r\n", (), 4),
            (b"0\r\n", (), 4),
            (b"474\r\n\r\n482\r\n", (), 5),
            (b"\r\n", (), 7),
            ("474\r\n".encode("utf-16"), (), 8),
            (b"474\r\n", ("/x",), 9),
        ]
        for data, args, status in cases:
            with self.subTest(plan=data[:20], args=args):
                self.assertEqual(windows.program("tunelist.exe", data, *args).returncode, status)
        check = self.guide.texts["Converting"]
        self.assertIn('"tunelist.exe /check < list.txt" (step 5), ends with 0 when every view holds exactly the '
                      'list, 1 when one does not, and 2 when the registry could not be read', check)

        table = self.guide.statuses(2)
        self.assertEqual(sorted(table), [0, 1, 2, 3])
        most = int(re.search(r"holds (\d+) values", table[1])[1])
        self.assertIn(f"exactly {most} lines also ends with 1", table[1])
        longest = int(re.search(r"longer than (\d+) characters", table[3])[1])
        self.assertIn(f"first {longest} characters", table[3])
        # Setting the channels removes every value that a file of tunereg's can hold, and no more.
        self.assertIn(f"remove-channels-1-to-{most}.reg, from the ZIP, removes the values named 1 to {most},",
                      self.guide.texts["Setting your channels"])
        cases = [  # the list, the status, the file
            (FREQS[:most - 1], 0, output(*FREQS[:most - 1])),
            (FREQS[:most], 1, output(*FREQS[:most])),
            (FREQS[:most + 1], 1, output(*FREQS[:most])),
            ([b"A" * longest, FREQS[0]], 0, output(b"A" * longest, FREQS[0])),
            ([b"A" * (longest + 1), FREQS[0]], 3, output(b"A" * longest)),
        ]
        for texts, status, file in cases:
            with self.subTest(lines=len(texts), longest=max(map(len, texts))):
                result = windows.program("tunereg.exe", listing(texts, b"\r\n"))
                self.assertEqual((result.returncode, result.stdout), (status, file))


class Windows32(Following):
    """The guide followed on 32-bit Windows, in its one view, with the lines of "32-bit Windows"."""

    sections = {"32-bit Windows"}

    def test_following_the_guide(self):
        if arch() != "x86":
            self.skipTest("the 64-bit executables do not run on 32-bit Windows")
        need_32_bit_wine()
        windows = Windows(self, 32)
        steps = self.steps(32)
        self.which_zip(windows)
        self.quick_start(windows)
        self.the_steps_and_their_failures(windows, steps)
        type(self).followed = True


if __name__ == "__main__":
    common.main()
