#!/usr/bin/env python3
"""The guide for Windows users, README.txt in the ZIPs, followed as its reader would: the ZIP unpacked into
C:\\Program Files\\tunereg of a Windows of Wine's own (machine.py), the plan written in Documents and copied into
the folder, the scripts started as the guide says, and the guide's typed lines, read from it, typed into
cmd.exe as written, each block in a new window that opens in C:\\Windows\\System32. What the guide shows is
what the programs and scripts show, and every figure that it gives is checked against them. The scripts'
text, and the forms of cmd.exe that they use, are checked here too; what they do is test_scripts.py's.

Run with a Windows ZIP: `test_guide.py Text`, `test_guide.py Windows64` or `test_guide.py Windows32`;
common.py says which ZIP.
"""

import decimal
import os
import re
import unittest

import common
import machine
import support
from common import FREQS, HEAD, example, example_mhz, hex_list, listing, output
from machine import FOLDER, OnWindows, Windows, dwords, full_key, mhz_file, plan, set_by, verdict

GUIDE = os.path.join(support.ROOT, support.GUIDE)
HEBREW = os.path.join(support.ROOT, "windows", "README-he.txt")
SCRIPTS = {name: os.path.join(support.ROOT, "windows", source) for name, source in
           (("set-channels.cmd", "set-channels.cmd"), ("change-channels.cmd", "change-channels.cmd"),
            ("shared.cmd", "shared.cmd"), ("go-back.cmd", "go-back.cmd"))}

# What the guide's indented blocks are, by their first word: commands for cmd.exe, which the tests type;
# commands that cannot run here; and text that Windows or a program shows.
CMD_WORDS = {"cd", "tunereg.exe", "tunelist.exe", "echo", "set"}
SCRIPT_LINE = re.compile(r'"%ProgramFiles%\\tunereg\\[\w-]+\.cmd"')
NOT_RUNNABLE = {"Get-FileHash": "PowerShell", "&": "PowerShell",
                "certutil": "Wine's certutil is a stub that computes no checksum"}
SHOWN = re.compile(r"HKEY_|C:\\Program Files\\|Windows Registry Editor|Line |tunereg-|[\d.]+ MHz = |\d  |[0-9A-F]{8}$|"
                   r"\d\d-bit view: |TVAutoTune holds |\d+ channels, in MHz|Which of these are |tunelist: |Set and "
                   r"checked under |\S+\.reg, of the ")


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
        if word in CMD_WORDS or SCRIPT_LINE.match(block[0]):
            return "cmd"
        if word in NOT_RUNNABLE:
            return "not runnable"
        if SHOWN.match(block[0].strip()):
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

    def unused(self):
        """The command blocks that no test took."""
        return [(title, index) for (title, index), kind in self.kinds.items()
                if kind == "cmd" and (title, index) not in self.used]

    def statuses(self, title, index):
        """A table of exit statuses: {status: its text, on one line}."""
        rows = {}
        for line in self.block(title, index, "shown"):
            found = re.match(r"(\d+) +(.*)", line)
            if found:
                status = int(found[1])
                rows[status] = found[2]
            else:
                rows[status] += " " + line.strip()
        return rows


def script_text(name):
    with open(SCRIPTS[name], encoding="ascii") as f:
        return f.read()


def script_lines(name):
    """A script's lines that cmd.exe runs: no comments, no labels, no empty lines."""
    return [line for line in script_text(name).splitlines()
            if line.strip() and not line.startswith(("rem ", ":")) and line != "rem"]


class Text(unittest.TestCase):
    """The guide's and the scripts' text, checked without Wine: the figures that the guide gives, the forms of
    its lines, and the forms of cmd.exe that the scripts use."""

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
            self.assertEqual(text, "%08X" % int(decimal.Decimal(mhz) * 1000000))
            self.assertTrue(40 <= decimal.Decimal(mhz) <= 1002)
        self.assertEqual([row[0] for row in rows], [str(n) for n in range(1, len(rows) + 1)])
        self.assertEqual([row[2] for row in rows], example_mhz())
        self.assertEqual([row[4].encode() for row in rows], self.example)

        worked = " ".join(" ".join(self.guide.block("Making your own list", 1, "shown")).split())
        mhz, hz, terms, digits = re.fullmatch(r"([\d.]+) MHz = ([\d,]+) Hz = (.*?) = ([0-9A-F]{8}) \(.*\)",
                                              worked).groups()
        hz = int(hz.replace(",", ""))
        self.assertEqual(hz, int(decimal.Decimal(mhz) * 1000000))
        products = re.findall(r"(\d+) x ([\d,]+)", terms)
        self.assertEqual(sum(int(a) * int(b.replace(",", "")) for a, b in products), hz)
        self.assertEqual([int(b.replace(",", "")) for _, b in products], [16 ** k for k in range(7, -1, -1)])
        self.assertEqual("".join("%X" % int(a) for a, _ in products), digits)
        self.assertEqual(digits, "%08X" % hz)
        self.assertIn(f"So the line for {mhz} MHz is {digits}.", self.guide.texts["Making your own list"])

        # The number that the guide gives for a digit too few, and its example of a value in kHz.
        digits, hz = re.search(r"([0-9A-F]+), a digit too few \(([\d,]+) Hz\)",
                               self.guide.texts["When values are missing or wrong"]).groups()
        self.assertEqual(len(digits), 7)
        self.assertEqual(int(digits, 16), int(hz.replace(",", "")))
        khz, mhz = re.search(r'"(\d+), which is ([\d.]+) MHz read as kHz"', self.guide.texts["Making your own list"]).groups()
        self.assertEqual(decimal.Decimal(khz) / 1000, decimal.Decimal(mhz))

    def test_typed_lines_in_forms_that_hold_under_both_cmd_exes(self):
        # Wine's cmd.exe runs the command after && or || whatever the status before it, Windows' only on
        # success or failure: the lines that the guide has typed use neither, nor &.
        for title, line in self.guide.commands():
            with self.subTest(title, line=line):
                self.assertNotIn("&", line)
                self.assertNotIn("||", line)

    def test_the_scripts_use_only_forms_that_hold_under_both_cmd_exes(self):
        # Where Wine's cmd.exe and Windows' give other results, a form gives the same result under both only
        # as the scripts use it: no && or ||; no block in parentheses, where Wine's exit /b does not leave; an
        # exit /b always with its number; each call on a line of its own, with its status checked on the next;
        # an input that is there, checked with if exist before it is redirected; Windows' programs by their
        # full path. A difference names the script, the line and what is wrong with it.
        problems = []
        for name in SCRIPTS:
            lines = script_lines(name)
            for n, line in enumerate(lines):
                wrong = []
                if re.search(r"&&|\|\||(?<![\w%])&(?![\w%])|\|", line):
                    wrong.append("uses &&, || or a pipe")
                if line.rstrip().endswith("(") or line.strip() == ")":
                    wrong.append("opens or closes a block in parentheses")
                if "exit /b" in line and not re.search(r"exit /b (\d+|%status%)$", line):
                    wrong.append("ends with exit /b without its number")
                checked = r"if errorlevel [12] (goto \w+|exit /b 1)"
                if re.search(r"\bcall :", line) and (n + 1 == len(lines) or not re.fullmatch(checked, lines[n + 1])):
                    wrong.append(f"is a call whose next line does not check its status, but is {lines[n + 1]!r}")
                for program in ("reg", "find"):
                    if not line.startswith("echo ") and re.search(rf'(^|[\s"]){program}(\.exe)? ', line):
                        wrong.append(f"runs {program} by its name, not its full path")
                # The list that tunereg reads is the plan (checked), or the list.txt that tunelist just made.
                sources = {"%list%": ["%plan%", r"%here%\list.txt"]}
                before = "\n".join(lines[:n])
                for redirected in re.findall(r' < "([^"]+)"', line):
                    for source in sources.get(redirected, [redirected]):
                        if not re.search(rf'if not exist "{re.escape(source)}" (goto \w+|exit /b 1)', before):
                            wrong.append(f"reads {source} with no check before that it is there")
                problems += [f"{name}, line {line!r}: {w}" for w in wrong]
            text = script_text(name)
            if "%reg%" in text and r'set "reg=%SystemRoot%\System32\reg.exe"' not in text:
                problems.append(f"{name} does not run reg by its full path")
            if not text.isascii():
                problems.append(f"{name} is not plain ASCII")
        self.assertEqual(problems, [], "\n".join(problems))

    def test_the_order_of_the_status_checks(self):
        # An if errorlevel N is true for N and above, so the checks of one status come highest first: a go-back
        # that changed a view and did not bring it back (2), which Wine's reg cannot be made to do in every way,
        # must never be reported as one that changed nothing (1). A status that shared.cmd names, such as
        # %tunelist_table%, is its number there.
        named = dict(re.findall(r'set "(tunelist_\w+)=(\d+)"', script_text("shared.cmd")))
        for name, after, order in (("go-back.cmd", r"call :put_back ", ["2", "1"]),
                                   ("go-back.cmd", r'/ask "Put the key back', ["2", "1"]),
                                   ("set-channels.cmd", r'/check < "%list%"', ["10", "1"]),
                                   ("set-channels.cmd", r'/ask "Set these', ["2", "1"]),
                                   ("set-channels.cmd", r'/ask "Which of these', ["2", "1"]),
                                   ("set-channels.cmd", r'%way% < "%plan%"', ["11", "9", "3", "1"]),
                                   ("change-channels.cmd", r'/export "%plan%"', ["2", "1"])):
            lines = script_lines(name)
            seen = False
            for n, line in enumerate(lines):
                if after not in line:
                    continue
                seen = True
                checks = []
                for following in lines[n + 1:]:
                    found = re.fullmatch(r"if errorlevel (\d+|%(\w+)%) goto \w+", following)
                    if not found:
                        break
                    checks.append(named[found[2]] if found[2] else found[1])
                self.assertEqual(checks[:len(order)], order, f"{name}: the status checks after {line!r}")
                self.assertEqual(checks, sorted(checks, key=int, reverse=True),
                                 f"{name}: the status checks after {line!r} are not highest first")
            self.assertTrue(seen, f"{name} has no line with {after!r}")
        # The conversion: a plan that is read in more than one way (11 and 12) is refused, as the ways were asked
        # before; then the command line (9), a refused plan (3 and up) and a failure (1 and 2).
        self.assertIn('"%here%\\tunelist.exe" %way% < "%plan%" > "%here%\\list.txt"\nif errorlevel %tunelist_table% '
                      "goto refused\nif errorlevel %tunelist_usage% goto bad_way\nif errorlevel %tunelist_refused% goto "
                      "refused\nif errorlevel %tunelist_different% goto plan_not_converted\n", script_text("set-channels.cmd"))

    def test_each_output_is_removed_first_and_checked_after(self):
        # In Wine, a redirection that fails skips its command with ERRORLEVEL 0: so each file that a program
        # writes is removed first, checked to be gone, and checked to be there afterwards.
        # reg's own words, in reg-said.txt, are only shown where reg fails: what each step of reg made is checked
        # on its own (the copy by tunelist, the channels by the check at the end).
        lines = script_lines("set-channels.cmd")
        for n, line in enumerate(lines):
            for written in set(re.findall(r' > "([^"]+)"', line)) - {r"%here%\reg-said.txt"}:
                with self.subTest(written):
                    earlier, later = "\n".join(lines[:n]), "\n".join(lines[n + 1:n + 8])
                    self.assertIn(f'if exist "{written}" del "{written}"', earlier)
                    self.assertIn(f'if exist "{written}" goto ', earlier)
                    self.assertIn(f'if not exist "{written}" goto ', later)

    def test_the_status_tables_are_those_of_the_scripts(self):
        # The guide lists each script's statuses, as the script's comment does.
        for title, index, name, statuses in (("What set-channels.cmd does", 0, "set-channels.cmd", [0, 1, 2, 3, 4]),
                                             ("Going back", 1, "go-back.cmd", [0, 1, 2])):
            table = self.guide.statuses(title, index)
            self.assertEqual(sorted(table), statuses, title)
            text = " ".join(script_text(name).replace("rem ", "").split())
            for status in statuses:
                self.assertRegex(text, rf"[:;] {status} [a-z]", f"{name} does not name status {status}")
            self.assertEqual(sorted(set(int(s) for s in re.findall(r'set "status=(\d)"', script_text(name)))),
                             statuses, name)

    def test_the_reg_files_of_the_folder_are_named(self):
        # Every .reg file that the ZIP or the scripts put in the folder is named, with what a double-click on it
        # does, and how to look at one without importing it.
        text = self.guide.texts["The .reg files in the folder"]
        made = set()
        for name in SCRIPTS:
            for stem in re.findall(r"([\w-]*(?:original|previous)|autotune|make-key|no-key|remove-channels-1-to-499)"
                                   r"(%~1|%one%|%two%)?\.reg", script_text(name)):
                for suffix in ("-64", "-32", "") if stem[1] else ("",):
                    made.add(stem[0] + suffix + ".reg")
        made |= {"original-64.reg", "previous-32.reg", "original.reg", "previous.reg"}
        self.assertTrue({"new-previous-64.reg", "new-original.reg", "autotune.reg", "make-key.reg", "no-key.reg"} <= made,
                        made)
        for name in sorted(made):
            with self.subTest(name):
                self.assertRegex(text, rf"(?<![\w-]){re.escape(name)}")
        self.assertIn("Notepad", text)
        self.assertIn('right-click it and choose "Edit"', text)

    def test_the_hebrew_quick_start_is_the_guides(self):
        """README-he.txt, the guide's steps in Hebrew: UTF-8 with its mark, each Hebrew line begun with a
        right-to-left mark; the same eight steps; the same files, folders and questions, each of them the English
        guide's; and the same exit statuses, each with the start of the English guide's verdict for it."""
        with open(HEBREW, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "README-he.txt is not UTF-8 with its mark")
        lines = data[3:].decode("utf-8").splitlines()
        for line in lines:
            if re.search("[\u0590-\u05ff]", line):
                self.assertTrue(line.startswith("\u200f"), f"a Hebrew line without its right-to-left mark: {line!r}")
        hebrew = "\n".join(lines)
        steps = re.findall(r"(?m)^\u200f(\d)\. ", hebrew)
        english = re.findall(r"(?:^|\s)(\d)\. ", self.guide.texts["Setting your channels"])
        self.assertEqual(steps, english)
        guide = " ".join(self.guide.texts.values())
        names = set(re.findall(r"(?<![-\w])[A-Za-z0-9_][A-Za-z0-9_-]*\.(?:cmd|txt|zip)\b|C:\\Program Files\\tunereg|\"[A-Z][A-Za-z ]+\"",
                               hebrew))
        for name in sorted(names - {"README.txt"}):  # README.txt: the guide itself
            self.assertTrue(name in guide, f"README-he.txt names {name}, which the guide does not")
        for name in re.findall(r"[A-Za-z-]+\.cmd", self.guide.texts["Setting your channels"] + self.guide.texts["Going back"]):
            self.assertIn(name, names, f"README-he.txt does not name {name}")
        for question in re.findall(r"(?m)^    (.*\((?:Y/N|[\d/]+/N)\))$", hebrew):
            self.assertTrue(question in guide, f"the guide does not ask {question!r}")
        tables = []  # each table of README-he.txt: {status: the English verdict's start}
        for line in lines:
            found = re.match(r"    (\d)  (.*?)(?: \.\.\.)?$", line)
            if found and (not tables or int(found[1]) in tables[-1] or int(found[1]) == 0):
                tables.append({})
            if found:
                tables[-1][int(found[1])] = found[2]
        for (title, index), table in zip((("What set-channels.cmd does", 0), ("Going back", 1)), tables, strict=True):
            statuses = self.guide.statuses(title, index)
            self.assertEqual(sorted(table), sorted(statuses), f"README-he.txt's statuses for {title!r}")
            for status, start in table.items():
                self.assertTrue(statuses[status].startswith(start.rstrip(".").rstrip()),
                                f"README-he.txt's status {status} for {title!r}, {start!r}, is not the guide's: "
                                f"{statuses[status]!r}")

    def test_each_reason_that_the_guide_quotes_is_one_that_tunelist_gives(self):
        """The words of each reason that "Making your own list" quotes, its parts between "..." in order, are those
        of a message that tunelist gives for one of its tests' plans: a reason whose words change cannot leave the
        guide quoting the old ones."""
        import test_tunelist  # the tables of plans, each as its user writes it

        text = self.guide.texts["Making your own list"]
        reasons = text[text.index("What each reason asks of you:"):text.index("What tunelist does, by hand:")]
        quoted = set(re.findall(r'"([^"]+)"', reasons)) - set(self.guide.sections)  # not a section's title
        runs = ([(args, data, None) for _, args, data, *_ in test_tunelist.CASES + test_tunelist.PLANS]
                + [(("/column", str(column)), data, None) for _, column, data, *_ in test_tunelist.TABLES]
                + [((), data, env) for _, env, data, *_ in test_tunelist.LETTERS])
        said = {line for args, data, env in runs
                for line in test_tunelist.run(data, *args, env=env).stderr.decode("utf-8", "replace").splitlines()}
        # The guide quotes a reason as tunelist gives it for one line; for several, its words agree with them.
        plural = [("is", "are"), ("has", "have"), ("holds", "hold"), ("names", "name"), ("a channel", "channels"),
                  ("its frequency", "their frequencies"), ("its number", "their numbers")]
        missing = []
        for words in sorted(quoted):
            several = words
            for one, many in plural:
                several = re.sub(rf"\b{one}\b", many, several)
            patterns = [".*".join(re.escape(part.strip()) for part in form.split("...")) for form in (words, several)]
            if not any(re.search(pattern, line) for pattern in patterns for line in said):
                missing.append(words)
        self.assertEqual(missing, [], "the guide quotes tunelist as saying these, which no plan of the tests makes "
                                      "it say")

    def test_the_one_path_comes_first(self):
        titles = list(self.guide.sections)
        self.assertEqual(titles[1:3], ["Setting your channels", "What set-channels.cmd does"])
        steps = re.findall(r"(?:^|\s)(\d)\. ", self.guide.texts["Setting your channels"])
        self.assertEqual(steps, [str(n) for n in range(1, 9)])


def hebrew_shown():
    """What README-he.txt shows of the scripts, its indented English lines: the questions, and each status's
    verdict as it starts: {"questions": [...], "verdicts": [{status: start}, ...]}, a table for each script."""
    with open(HEBREW, encoding="utf-8-sig") as f:
        lines = f.read().splitlines()
    questions = [line.strip() for line in lines if re.fullmatch(r"    \S.*\((?:Y/N|[\d/]+/N)\)", line)]
    verdicts = []
    for line in lines:
        found = re.match(r"    (\d)  (.*?)(?: \.\.\.)?$", line)
        if found and (not verdicts or found[1] == "0"):
            verdicts.append({})
        if found:
            verdicts[-1][int(found[1])] = found[2]
    return {"questions": questions, "verdicts": verdicts}


class Following(OnWindows):
    """What the tests that follow the guide on a Windows of Wine's share."""

    @classmethod
    def setUpClass(cls):
        cls.guide = GuideText()
        cls.example = example()
        cls.hebrew = hebrew_shown()

    def check_shown(self, shown, actual):
        """Each line that the guide shows, other than "...", is a line of what was actually there."""
        lines = actual.replace("\r\n", "\n").split("\n")
        for line in shown:
            if line.strip() and line.strip() != "...":
                self.assertIn(line, lines)

    def which_zip(self, windows):
        [(_, shown, status)] = windows.cmd(self.guide.block("Which ZIP", 1))
        self.assertEqual((shown, status), ("AMD64" if windows.bits == 64 else "x86", 0))
        if windows.bits == 64:
            self.assertIn("AMD64 means 64-bit Windows", self.guide.texts["Which ZIP"])
            with self.subTest("a 32-bit cmd.exe on 64-bit Windows"):
                machine.need_32_bit_wine()
                [(_, real, status)] = windows.cmd(self.guide.block("Which ZIP", 2), loader="wine")
                self.assertEqual((real, status), ("AMD64", 0))
        else:
            [(_, real, status)] = windows.cmd(self.guide.block("Which ZIP", 2))
            self.assertEqual((real, status), ("%PROCESSOR_ARCHITEW6432%", 0))
            self.assertIn(f"it shows the text {real} itself: take the x86 ZIP", self.guide.texts["Which ZIP"])

    def the_folder(self, windows):
        """The folder that the guide names is the one that its lines go to (where %ProgramFiles% is)."""
        self.assertEqual(self.guide.block("The tunereg folder", 0, "shown"), [FOLDER])
        self.assertEqual(windows.folder, windows.unix(FOLDER))
        for title, line in self.guide.commands():
            if line.startswith("cd "):
                self.assertEqual(line, 'cd /d "%ProgramFiles%\\tunereg"', title)

    def quick_start(self, windows):
        """The quick start shows the list and the file of the example plan, and changes nothing, in the
        registry or in the folder."""
        before = windows.set_views({view: full_key(n) for n, view in enumerate(windows.flags, 1)})
        files = windows.files()
        said = windows.cmd_ok(self.guide.block("Quick start", 0))
        [(_, listed, _), (_, made, _)] = said[1:]
        self.assertEqual(listed.replace("\r\n", "\n"), "\n".join(t.decode() for t in self.example))
        self.check_shown(self.guide.block("Quick start", 1, "shown"), listed)
        self.assertEqual(made + "\r\n", output(*self.example).decode())
        self.check_shown(self.guide.block("Quick start", 2, "shown"), made)
        self.assertViews(windows.views(), before, "after the quick start")
        self.assertFiles(windows.files(), files, "after the quick start")

    def documents(self, windows):
        """The user's Documents folder, as %USERPROFILE% names it, and where it is."""
        [(_, screen, _)] = windows.cmd(["echo %USERPROFILE%"])
        profiles = re.findall(r"(?m)^[A-Z]:\\users\\[^\\\r\n]+$", screen)
        self.assertEqual(len(profiles), 1, f"echo %USERPROFILE% showed {screen!r}")
        documents = profiles[0] + "\\Documents"
        os.makedirs(windows.unix(documents), exist_ok=True)
        return documents, windows.unix(documents)

    def the_one_path(self, windows):
        """The steps of "Setting your channels": the example plan written in Documents as mhz.txt, copied into the
        folder, set-channels.cmd started as Explorer starts it with "Run as administrator": it shows the channels as
        step 6 shows them and asks, answered Y; the end of what it shows is what step 7 shows, the window waits for a
        key, and each view holds the plan."""
        for name in windows.copies():
            windows.remove(name)
        windows.set_views({})
        _, documents = self.documents(windows)
        with open(os.path.join(documents, "mhz.txt"), "wb") as f:
            f.write(mhz_file(example_mhz()))
        with open(os.path.join(documents, "mhz.txt"), "rb") as f:
            windows.write("mhz.txt", f.read())  # copied with Explorer
        line = r'C:\Windows\System32\cmd.exe /C "C:\Program Files\tunereg\set-channels.cmd" '
        screen, status, waited = windows.from_explorer("set-channels.cmd", line, answer="Y")
        self.assertTrue(waited and status == 0, screen)
        asked = self.guide.block("Setting your channels", 0, "shown")
        self.assertIn("\n".join(asked) + " ", screen, "the channels and the question are not as step 6 shows them")
        # As README-he.txt shows the question and the verdict.
        self.assertIn(self.hebrew["questions"][0] + " ", screen)
        self.assertTrue(verdict(screen.split(machine.PRESS_A_KEY)[0]).startswith(self.hebrew["verdicts"][0][0]), screen)
        shown = self.guide.block("Setting your channels", 2, "shown")
        if windows.bits == 64:
            end = screen.split(machine.PRESS_A_KEY)[0].rstrip("\n").split("\n")[-len(shown):]
            self.assertEqual(end, shown)
        else:
            self.assertEqual(verdict(screen.split(machine.PRESS_A_KEY)[0]),
                             f'Set and checked: the registry holds the channels of "{FOLDER}\\mhz.txt".')
        self.assertViews(windows.views(), windows.each_view(dwords(self.example)), "after the one path")

    def a_table_as_pasted(self, windows):
        """Steps 2 and 6 for a table pasted as it is, with its header, and for a plan of channels' centres: the
        table's one column of picture carriers, beside its sound carriers, is taken, and only the one question of
        step 6 asked; the plan of centres has the script show its ways and ask which, as step 6 shows the
        question, answered with the picture carriers' way; each view then holds the picture carriers."""
        windows.set_views({})
        picture, sound = plan(5, "175.25"), plan(5, "179.75")
        windows.write("mhz.txt", b"Channel\tVideo\tAudio\r\n" + b"".join(
            b"%d\t%s\t%s\r\n" % (n, p.encode(), a.encode()) for n, (p, a) in enumerate(zip(picture, sound), 7)))
        line = r'C:\Windows\System32\cmd.exe /C "C:\Program Files\tunereg\set-channels.cmd" '
        screen, status, waited = windows.from_explorer("set-channels.cmd", line, answers=["Y"])
        self.assertTrue(waited and status == 0, screen)
        self.assertNotIn("Which of these", screen)
        self.assertIn("tunelist reads your plan in one way only, which gives these channels:", screen)
        self.assertViews(windows.views(), windows.each_view(dwords(hex_list(picture))), "a table as pasted")
        self.assertIn("paste it into Notepad as it is", self.guide.texts["Setting your channels"])
        [question] = self.guide.block("Setting your channels", 1, "shown")
        centres = plan(5, "474")
        windows.write("mhz.txt", mhz_file(centres))
        screen, status, waited = windows.from_explorer("set-channels.cmd", line, answers=["1", "Y"])
        self.assertTrue(waited and status == 0, screen)
        self.assertIn(question + " ", screen)
        self.assertIn("An analog tuner tunes to the picture carrier of each", screen)
        self.assertIn("An analog tuner tunes to each channel's picture carrier.",
                      self.guide.texts["Setting your channels"])
        self.assertViews(windows.views(), windows.each_view(dwords(hex_list(plan(5, "471.25")))),
                         "a plan of centres, taken as its picture carriers")

    def starting_a_script(self, windows):
        """The lines of "Starting a script", typed in a window that opens in System32: the script alone, answered Y
        at its question, and with /y, asking nothing; a plan named by the full path that "Copy as path" gives, a
        table's column and a list of one's own, each where its line names it."""
        self.assertIn("& \"$env:ProgramFiles\\tunereg\\set-channels.cmd\"",
                      "\n".join(self.guide.block("Starting a script", 1, "not runnable")))
        windows.write("mhz.txt", mhz_file(plan(3, "471.25")))
        for index in (0, 2, 3, 4, 5):
            [typed] = self.guide.block("Starting a script", index)
            named = re.findall(r'"(C:\\[^"]+)"', typed)
            mhz = (plan(3, "471.25") if not named else plan(5, "111.25") if "/column" in typed else
                   plan(8, "647.25") if "/hex" in typed else plan(6, "303.25"))
            if named:  # the plan where the line names it, in a Documents of the name that the guide gives
                where = windows.unix(named[0])
                os.makedirs(os.path.dirname(where), exist_ok=True)
                with open(where, "wb") as f:
                    if "/column" in typed:
                        f.write(b"".join(b"%d\t%s MHz\r\n" % (n, m.encode()) for n, m in enumerate(mhz, 2)))
                    elif "/hex" in typed:
                        f.write(listing(hex_list(mhz), b"\r\n"))
                    else:
                        f.write(mhz_file(mhz))
            with self.subTest(typed):
                before = windows.views()
                [(_, screen, status)] = windows.cmd([typed], answers=[] if "/y" in typed else ["Y"])
                self.assertEqual(status, 0, screen)
                self.assertTrue(verdict(screen.replace("\r\n", "\n")).startswith("Set and checked: "), screen)
                self.assertNotIn(machine.PRESS_A_KEY, screen)
                self.assertViews(windows.views(), {v: set_by(values, hex_list(mhz)) for v, values in before.items()},
                                 typed)

    def going_back(self, windows):
        """Both ways back, as "Going back" shows them: the verdict of going back to before the last run is the
        one the guide shows."""
        for name in windows.copies():
            windows.remove(name)
        original = windows.set_views({view: full_key(40 + n) for n, view in enumerate(windows.flags, 1)})
        for mhz in (plan(12, "471.25"), plan(4, "607.25")):
            windows.write("mhz.txt", mhz_file(mhz))
            self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 0)
        screen, status = windows.script("go-back-previous.cmd", answers=["\u05db\u05df"])  # answered כן
        table = self.guide.statuses("Going back", 1)
        self.assertTrue(verdict(screen).startswith(self.hebrew["verdicts"][1][0]), screen)
        if windows.bits == 64:
            self.assertEqual(verdict(screen), table[0])
            self.assertIn(self.hebrew["questions"][-1], screen)
        self.assertViews(windows.views(), {v: set_by(values, hex_list(plan(12, "471.25"))) for v, values in original.items()},
                         "going back to before the last run")
        screen, status = windows.script("go-back-original.cmd", "/y")
        self.assertEqual(status, 0, screen)
        self.assertViews(windows.views(), original, "going back to before the first run")

    def the_old_folders_copies(self, windows):
        """The copies that an earlier version kept in C:\\tunereg, copied into the folder as the guide says:
        going back then gives their states."""
        for name in windows.copies():
            windows.remove(name)
        os.makedirs(windows.unix("C:\\tunereg"), exist_ok=True)
        states = {}
        names = []
        for kind, seed in (("original", 30), ("previous", 40)):
            states[kind] = windows.set_views({view: full_key(seed + n) for n, view in enumerate(windows.flags, 1)})
            for flags in windows.flags.values():
                name = kind + ("-" + flags[0][-2:] if flags else "") + ".reg"
                names.append(name)
                self.assertIn(name, self.guide.texts["The tunereg folder"])
                self.assertEqual(windows.reg("export", machine.GUIDE_KEY, "C:\\tunereg\\" + name, "/y", *flags)
                                 .returncode, 0)
        for name in names:  # as Explorer copies them
            with open(windows.unix("C:\\tunereg\\" + name), "rb") as f:
                windows.write(name, f.read())
        windows.set_views({view: full_key(50 + n) for n, view in enumerate(windows.flags, 1)})
        self.assertEqual(windows.script("go-back-previous.cmd", "/y")[1], 0)
        self.assertViews(windows.views(), states["previous"], "back to the old folder's previous copies")
        self.assertEqual(windows.script("go-back-original.cmd", "/y")[1], 0)
        self.assertViews(windows.views(), states["original"], "back to the old folder's original copies")

    def differences_and_checking_again(self, windows):
        """What "When values are missing or wrong" shows of the check is what it says, for two differences in
        the 32-bit view, which the check must find; its lines check again; and after a refused run, which leaves
        no list.txt, its other lines check against the plan and show what the key holds."""
        for name in windows.copies():
            windows.remove(name)
        windows.set_views({})
        windows.write("mhz.txt", mhz_file(example_mhz()))
        self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 0)
        windows.write("state.reg", HEAD + b'"3"=dword:1d4410c0\r\n"13"=dword:21f98280\r\n')
        windows.import_file("state.reg", "/reg:32")
        windows.remove("state.reg")
        [_, (_, said, status)] = windows.cmd(self.guide.block("When values are missing or wrong", 1))
        shown = self.guide.block("When values are missing or wrong", 0, "shown")
        self.assertEqual(status, 1)
        said = said.replace("\r\n", "\n")
        self.assertTrue(said.endswith("\n".join(shown)), said)
        self.assertTrue(said.startswith("64-bit view: exact."), said)
        # A refused run removes list.txt; the plan set last is then checked, and the key's plan shown.
        windows.reg("import", FOLDER + "\\remove-channels-1-to-499.reg", "/reg:32")
        windows.reg("import", FOLDER + "\\autotune.reg", "/reg:32")
        set_plan = windows.read("mhz.txt")
        windows.write("mhz.txt", b"474\r\n0\r\n")
        self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 1)
        self.assertFalse(os.path.exists(windows.path("list.txt")))
        windows.write("mhz.txt", set_plan)
        [_, (_, checked, status), (_, exported, exported_status)] = windows.cmd(
            self.guide.block("When values are missing or wrong", 2))
        self.assertEqual(status, 0, checked)
        self.assertTrue(checked.startswith("64-bit view: exact.") if windows.bits == 64 else checked, checked)
        self.assertEqual((exported.replace("\r\n", "\n"), exported_status), ("\n".join(example_mhz()), 0))
        self.assertIn("A run of set-channels.cmd whose plan tunelist refused removes list.txt",
                      self.guide.texts["When values are missing or wrong"])

    def changing_one_channel(self, windows):
        """"Changing one channel": change-channels.cmd started as Explorer starts it with "Run as administrator",
        the plan that the key holds opened in Notepad (a stand-in that saves it with one line changed), then shown
        and set after the question: only that channel changes, in every view, and the user's mhz.txt stays."""
        mhz = plan(10, "471.25", "8")
        windows.write("mhz.txt", mhz_file(plan(3, "847.25")))
        self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 0)
        windows.write("mhz.txt", mhz_file(mhz))
        self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 0)
        before = windows.views()
        changed = list(mhz)
        changed[4] = "506.5"
        opened = windows.notepad(mhz_file(changed))  # the one line, changed in Notepad
        line = r'C:\Windows\System32\cmd.exe /C "C:\Program Files\tunereg\change-channels.cmd" '
        screen, status, waited = windows.from_explorer("change-channels.cmd", line, answers=["Y"])
        self.assertTrue(waited and status == 0, screen)
        self.assertEqual(opened(), FOLDER + "\\key-mhz.txt")
        self.assertIn("  channel 5: 503.25 -> 506.5 MHz\nSet these 10 channels? (Y/N)", screen)
        self.assertIn("Note: mhz.txt in the tunereg folder still holds other channels", screen)
        self.assertIn("copy it over mhz.txt", self.guide.texts["Changing one channel"])
        self.assertViews(windows.views(), {v: {**values, "5": ("REG_DWORD", "0x%x" % int(hex_list(["506.5"])[0], 16))}
                                           for v, values in before.items()}, "one channel changed")
        self.assertEqual(windows.read("mhz.txt"), mhz_file(mhz), "the user's own plan was changed")
        for words in ("right-click change-channels.cmd", "key-mhz.txt", "Your own mhz.txt is never changed"):
            self.assertIn(words, self.guide.texts["Changing one channel"])

    def converting(self, windows):
        """The lines that look at a plan without writing any file: the list and the file on the screen, or why
        tunelist refuses the plan and a file with no values."""
        lines = self.guide.block("Converting", 0)
        windows.write("mhz.txt", mhz_file(example_mhz()))
        for name in ("list.txt", "autotune.reg"):
            windows.remove(name)
        files = windows.files()
        [_, (_, listed, s1), (_, made, s2), (_, shown, s3)] = windows.cmd(lines)
        self.assertEqual(listed.replace("\r\n", "\n"), "\n".join(t.decode() for t in self.example))
        self.assertEqual((made + "\r\n", s1, s2), (output(*self.example).decode(), 0, 0))
        self.assertEqual((shown.replace("\r\n", "\n"), s3),
                         ("\n".join(self.guide.block("Setting your channels", 0, "shown")[:-1]), 0))
        windows.write("mhz.txt", b"474\r\n0\r\n")
        files = windows.files()
        [_, (_, listed, _), (_, made, _), _] = windows.cmd(lines)
        self.assertIn("tunelist: line 2 is 0 MHz, which is no frequency", listed)
        self.assertIn(HEAD.decode().strip(), made)
        self.assertNotIn("dword", made)
        self.assertFiles(windows.files(), files, "after converting")
        [(_, hexadecimal, status)] = windows.cmd(self.guide.block("Making your own list", 2))
        self.assertEqual((hexadecimal, status), ("471250000", 0))
        self.assertIn("prints 471250000", self.guide.texts["Making your own list"])

    def the_figures_of_the_status_tables(self, windows):
        """Each status that the guide lists for the programs is the program's, on the guide's own numbers."""
        tunelist = self.guide.statuses("Converting", 1)
        self.assertEqual(sorted(tunelist), [0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12])
        most = int(re.search(r"more than (\d+) frequencies", tunelist[6])[1])
        longest = int(re.search(r"over (\d+) characters", tunelist[3])[1])
        closest = re.search(r"lies less than\s+(\d+) MHz from another frequency", tunelist[3])[1]
        lowest, highest = re.search(r"below (\d+) MHz or above (\d+) MHz", tunelist[4]).groups()
        cases = [  # the plan, the arguments, the status
            (mhz_file([m + " !" for m in plan(most, "45", "1.875")]), (), 0),  # each meant close to the next
            (mhz_file([m + " !" for m in plan(most + 1, "45", "1.875")]), (), 6),
            (mhz_file(plan(3, "45", str(decimal.Decimal(closest) - decimal.Decimal("0.000001")))), (), 3),
            (mhz_file(plan(3, "45", closest)), (), 0),
            (b" " * (longest - 6) + b"471.25\r\n", (), 0),
            (b" " * (longest - 5) + b"471.25\r\n", (), 3),
            (b"474.5\r\n471,25\r\n", (), 3),
            (b"474\r\nUHF\r\n482\r\n", (), 3),
            (b"21\t474\r\n22\t482\r\n", (), 11),
            (b"474\r\n482\r\n", (), 12),
            (b"474\r\n482\r\n", ("/pictures",), 0),
            (b"2\t474\r\n", ("/column", "3"), 3),
            (lowest.encode() + b"\r\n" + highest.encode() + b"\r\n", (), 0),
            (str(decimal.Decimal(lowest) - decimal.Decimal("0.000001")).encode() + b"\r\n", (), 4),
            (str(decimal.Decimal(highest) + decimal.Decimal("0.000001")).encode() + b"\r\n", (), 4),
            (b"0\r\n", (), 4),
            (b"474\r\n\r\n482\r\n", (), 5),
            (b"\r\n", (), 7),
            ("471.25\r\n".encode("utf-16-le"), (), 8),  # UTF-16 without its mark
            ("471.25\r\n".encode("utf-16"), (), 0),  # with its mark, as Notepad saves it
            (b"474\r\n", ("/x",), 9),
            (b"474\r\n", ("/show",), 9),
            (b"0\r\n471,25\r\n", (), 4),  # several refused lines: the status of the first
            (b"", ("/?",), 0),
        ]
        self.assertIn("Where it refuses several lines, its status is that of the first.", self.guide.texts["Converting"])
        for data, args, status in cases:
            with self.subTest(plan=data[:20], args=args):
                self.assertEqual(windows.program("tunelist.exe", data, *args).returncode, status)
        table = self.guide.statuses("Converting", 2)
        self.assertEqual(sorted(table), [0, 1, 2, 3])
        most = int(re.search(r"holds (\d+) values", table[1])[1])
        self.assertIn(f"exactly {most} lines also ends with 1", table[1])
        longest = int(re.search(r"longer than (\d+) characters", table[3])[1])
        self.assertIn(f"first {longest} characters", table[3])
        # Setting the channels removes every value that a file of tunereg's can hold, and no more.
        self.assertIn(f"removes the values named 1 to {most}, and only those (remove-channels-1-to-{most}.reg",
                      self.guide.texts["What set-channels.cmd does"])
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

    def double_clicks(self, windows):
        """What the guide says that a double-click on each .reg file does, and its way back: go-back-previous.cmd,
        then set-channels.cmd with the plan set last, puts back what was set last and keeps the copies."""
        for name in windows.copies():
            windows.remove(name)
        windows.set_views({view: full_key(60 + n) for n, view in enumerate(windows.flags, 1)})
        set_last = plan(5, "607.25")
        runs = []
        for mhz in (plan(20, "471.25"), set_last):
            windows.write("mhz.txt", mhz_file(mhz))
            self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 0)
            runs.append(windows.views())
        before_last, after = runs
        copies = windows.copies()
        windows.write("autotune.reg", output(*hex_list(plan(3, "799.25"))))  # a newer file, not set
        clicks = [  # the file, and what the 64-bit view then holds, from what it held
            ("remove-channels-1-to-499.reg", lambda held: set_by(held, [])),
            ("autotune.reg", lambda held: {**held, **dwords(hex_list(plan(3, "799.25")))}),
            ("previous-32.reg", lambda held: {**held, **before_last["32-bit"]}),  # a copy of the 32-bit view
            ("make-key.reg", lambda held: held),
        ]
        for name, effect in clicks:
            with self.subTest(name):
                self.assertEqual(windows.run("regedit", "/S", FOLDER + "\\" + name).returncode, 0)
                views = windows.views()
                self.assertViews({"64-bit": views["64-bit"], "32-bit": views["32-bit"]},
                                 {"64-bit": effect(after["64-bit"]), "32-bit": after["32-bit"]},
                                 f"a double-click on {name}")
                self.assertEqual(windows.script("go-back-previous.cmd", "/y")[1], 0)
                windows.write("mhz.txt", mhz_file(set_last))
                self.assertEqual(windows.script("set-channels.cmd", "/y")[1], 0)
                self.assertViews(windows.views(), after, f"undoing {name}")
                self.assertFiles(windows.copies(), copies, f"undoing {name}")
                windows.write("autotune.reg", output(*hex_list(plan(3, "799.25"))))
        self.assertIn("previous-32.reg, new-original-32.reg and new-previous-32.reg: the same, but into the 64-bit "
                      "view", self.guide.texts["The .reg files in the folder"])


class Windows64(Following):
    """The guide followed on 64-bit Windows, in both views."""

    def test_following_the_guide(self):
        windows = Windows(self, 64)
        self.which_zip(windows)
        self.the_folder(windows)
        self.quick_start(windows)
        self.the_one_path(windows)
        self.a_table_as_pasted(windows)
        self.starting_a_script(windows)
        self.going_back(windows)
        self.the_old_folders_copies(windows)
        self.differences_and_checking_again(windows)
        self.changing_one_channel(windows)
        self.converting(windows)
        self.the_figures_of_the_status_tables(windows)
        self.double_clicks(windows)
        # Every typed block has run, and every .reg file that the folder held is one that the guide names.
        self.assertEqual(self.guide.unused(), [])
        text = self.guide.texts["The .reg files in the folder"]
        for name in sorted(windows.seen - {"state.reg", "snapshot.reg"}):
            self.assertRegex(text, rf"(?<![\w-]){re.escape(name)}", name)


class Windows32(Following):
    """The guide followed on 32-bit Windows, in its one view, with the 32-bit ZIP."""

    def test_following_the_guide(self):
        machine.need_32_bit_wine()
        windows = Windows(self, 32)
        self.which_zip(windows)
        self.quick_start(windows)
        self.the_one_path(windows)
        self.going_back(windows)
        self.the_old_folders_copies(windows)
        self.changing_one_channel(windows)


if __name__ == "__main__":
    common.main()
