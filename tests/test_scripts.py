#!/usr/bin/env python3
"""The scripts of the ZIP, set-channels.cmd, go-back-previous.cmd and go-back-original.cmd, run exactly as
shipped and as their users start them: typed by their full path in a new cmd.exe window that opens in
C:\\Windows\\System32, answered at their question, and started as Explorer starts them. Each runs on a Windows of
Wine's own (machine.py), on 64-bit Windows with both registry views and on 32-bit Windows with its one view. What
each run leaves in each view and in the folder, what it says at its end and its exit status are compared with what
it promises, also where it stops midway, and after every run the folder holds nothing that a run should not leave.

Run with a Windows ZIP: `test_scripts.py Windows64`, `test_scripts.py WithoutRights` or
`test_scripts.py Windows32`; common.py says which ZIP.

Wine's reg export ends with 0 on a file that it cut short, as on a full disk: the copy's check by tunelist is what
stops the run then, and a full disk is tried for the copies that way. Steps that fail midway, once a view has
changed, are made to fail by another program that holds the file that the next step reads, from the moment the
view holds what the step before wrote.
"""

import decimal
import os
import re
import unittest
import zipfile

import common
import machine
from common import FREQS, HEAD, PACKAGE, hex_list, listing, output
from machine import (COPIES, FOLDER, NEW_COPIES, PRESS_A_KEY, OnWindows, Windows, dwords, full_key, mhz_file, plan,
                     set_by, verdict)

PLAN = FOLDER + "\\mhz.txt"  # the plan that set-channels.cmd reads where it is given none

# The first line of what each script prints at its end.
NOT_CHANGED = "No channel was changed: "
NOTHING_CHANGED = "Nothing was changed: "
NOT_ANSWERED = "No channel was changed: no answer was Y or N."
ANSWERED_N = "No channel was changed: the answer was N."
# The answers that a user types for Y and for N: in either case, as words, in Hebrew, and the letters that the keys Y
# and N type on a Hebrew keyboard.
YES = ["Y", "y", "yes", "YES", " Yes ", "\u05db\u05df", "\u05d8"]
NO = ["N", "n", "no", "NO", "\u05dc\u05d0", "\u05de"]
OTHER_SPACE = "Set and checked under TS972-1, but a TV program keeps its fine-tuning under another tuning space:"
AUTOTUNE = b'"AutoTune"=hex:01,00,00,00,fe,ff,10,27'
SCRIPTS = ("set-channels.cmd", "change-channels.cmd", "go-back-previous.cmd", "go-back-original.cmd")
KEY_PLAN = FOLDER + "\\key-mhz.txt"  # the plan that change-channels.cmd writes and sets


def set_and_checked(windows, plan_path=PLAN):
    if windows.bits == 64:
        return f'Set and checked: both registry views hold the channels of "{plan_path}".'
    return f'Set and checked: the registry holds the channels of "{plan_path}".'


def in_mhz(text):
    """A frequency in MHz as tunelist writes it, with no more decimals than it needs: 660.00 as 660."""
    fixed = f"{decimal.Decimal(text):f}"
    return fixed.rstrip("0").rstrip(".") if "." in fixed else fixed


def table(*columns, header=("Channel", "Name", "Video (MHz)", "Audio (MHz)")):
    """A table as a browser copies it from a page: a header, then a row a channel, its cells between tabs; each
    column a list of frequencies, or of other cells."""
    rows = ["\t".join(header)] + ["\t".join(cells) for cells in zip(*columns)]
    return "".join(row + "\r\n" for row in rows).encode()


def back(windows, kind):
    before = "the last" if kind == "previous" else "the first"
    if windows.bits == 64:
        return f"Back: both registry views hold the key as it was before {before} run of set-channels.cmd."
    return f"Back: the registry holds the key as it was before {before} run of set-channels.cmd."


def said_exact(windows, views, count):
    """What tunelist's check says of views that hold exactly a list of count channels, with the key alone
    under TVAutoTune."""
    said = ""
    for view, label in windows.labels.items():
        values = views[view]
        others = sorted(n for n in values if not (re.fullmatch(r"[1-9]\d*", n) and int(n) <= 499))
        said += (f"{label}: exact. The key holds channels 1 to {count} as the list sets them.\n  "
                 + (f"It also holds {', '.join(chr(34) + n + chr(34) for n in others)}.\n" if others
                    else "It holds no other value.\n")
                 + f'  TVAutoTune holds "TS972-1" ({"with" if "AutoTune" in values else "no"} AutoTune).\n')
    return said


def copy_names(windows, kind):
    """The copies of one kind that a script keeps, one for each view."""
    return [f"{kind}{suffix}.reg" for suffix in (("-64", "-32") if windows.bits == 64 else ("",))]


def zip_names():
    with zipfile.ZipFile(PACKAGE) as archive:
        return {name.split("/")[0] for name in archive.namelist()}


class Scripts(OnWindows):
    """What the scripts do on either Windows."""

    def assertClean(self, windows, what, plans=("mhz.txt",)):
        """The folder holds the ZIP's files, the plans, list.txt, autotune.reg and the named copies, and nothing
        that a run leaves behind, such as a trial folder, a new- or old- copy or columns.txt."""
        allowed = zip_names() | {"list.txt", "autotune.reg", "key-mhz.txt", *plans}
        left = sorted(n for n in os.listdir(windows.folder) if n not in allowed and not COPIES.fullmatch(n))
        if left:
            self.fail(f"after {what}, the tunereg folder holds {', '.join(left)}, which no run should leave")

    def shown_channels(self, windows, texts):
        """What set-channels.cmd shows of a list before it asks: what tunelist /show shows."""
        result = windows.program("tunelist.exe", listing(texts, b"\r\n"), "/show")
        return result.stdout.decode().replace("\r\n", "\n")

    def set_channels(self, windows, mhz, expected=None, args=(), answer="Y", marked=False, answers=None):
        """set-channels.cmd for a plan in MHz, written as the folder's mhz.txt, answered Y at its question (or
        with /y in args, asked none; or given answers, typed in turn, the last one yes): it must show the
        channels, say that they are set and checked, end with 0, and leave what expected gives in each view (by
        default the plan's channels over what each view held). Gives what each view holds then."""
        before = windows.views()
        windows.write("mhz.txt", mhz_file([m + " !" for m in mhz] if marked else mhz))
        texts = hex_list(mhz)
        answers = answers if answers is not None else [answer] if answer else []
        screen, status = windows.script("set-channels.cmd", *args, answers=answers)
        self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
        self.assertIn(self.shown_channels(windows, texts), screen)
        if answer:
            self.assertIn(f"Set these {len(texts)} channel{'s' if len(texts) > 1 else ''}? (Y/N)", screen)
        views = windows.views()
        self.assertIn(said_exact(windows, views, len(texts)), screen)
        self.assertEqual(windows.read("list.txt"), listing(texts, b"\r\n"))
        self.assertEqual(windows.read("autotune.reg"), output(*texts))
        if expected is None:
            expected = {view: set_by(values, texts) for view, values in before.items()}
        self.assertViews(views, expected, "after set-channels.cmd")
        self.assertNotIn("The operation completed successfully", screen, "reg's own words are shown")
        self.assertClean(windows, "set-channels.cmd")
        self.screen = screen
        return views

    def go_back(self, windows, kind, expected, what, args=(), answer="Y", changes=None):
        """A go-back answered Y (or with /y, asked nothing): before its question it names each copy, with what
        putting it back changes in its view (each view's lines of changes, where given); it ends with 0, leaves
        what expected gives in each view, and keeps the copies. Gives what it showed."""
        copies = windows.copies()
        screen, status = windows.script(f"go-back-{kind}.cmd", *args, answers=[answer] if answer else [])
        self.assertEqual((verdict(screen), status), (back(windows, kind), 0), screen)
        for n, (name, view) in enumerate(zip(copy_names(windows, kind), windows.labels.values())):
            view = "registry" if windows.bits == 32 else view
            self.assertRegex(screen, rf"\n{re.escape(name)}, of the {view}, made [^\n]+:\n")
            if changes is not None:
                self.assertIn(f"{name}, of the {view}, made ", screen)
                shown = screen.split(f"{name}, of the {view}, made ")[1].split("\n", 1)[1]
                self.assertEqual(shown[:len(changes[n])], changes[n], f"{what}: what {name} changes")
        if answer:
            held = "these copies hold" if windows.bits == 64 else "this copy holds"
            self.assertIn(f"Put the key back as {held} it? (Y/N)", screen)
        self.assertNotIn("The operation completed successfully", screen, "reg's own words are shown")
        self.assertViews(windows.views(), expected, what)
        self.assertFiles(windows.copies(), copies, f"{what}: the copies")
        self.assertClean(windows, what)
        return screen

    def refused(self, windows, script, *args, why, starts=NOT_CHANGED, answers=(), **kwargs):
        """A run that changes nothing: no view and no copy; it ends with 1, and its screen says why: the words of
        why, or for a pattern, what matches it."""
        views, copies = windows.views(), windows.copies()
        screen, status = windows.script(script, *args, answers=list(answers), **kwargs)
        self.assertEqual((verdict(screen)[:len(starts)], status), (starts, 1), screen)
        if isinstance(why, re.Pattern):
            self.assertRegex(screen, why)
        else:
            self.assertIn(why, screen, f"the screen does not say {why!r}")
        self.assertViews(windows.views(), views, f"{script} {' '.join(args)}")
        self.assertFiles(windows.copies(), copies, f"{script} {' '.join(args)}")
        self.assertClean(windows, f"{script} {' '.join(args)}", plans=("mhz.txt", "table.txt"))
        return screen

    def full_views(self, windows, seed):
        return windows.set_views({view: full_key(seed + n) for n, view in enumerate(windows.flags, 1)})

    def no_copies(self, windows):
        for name in list(windows.files()):
            if COPIES.fullmatch(name) or NEW_COPIES.fullmatch(name):
                windows.remove(name)

    def every_group(self, windows):
        """The groups of runs below, in turn."""
        self.plans_in_a_row_and_back(windows)
        self.where_there_was_no_key(windows)
        self.the_questions(windows)
        self.the_most_channels(windows)
        self.plans_that_change_nothing(windows)
        self.a_file_of_the_zip_missing(windows)
        self.other_folders(windows)
        self.a_copy_held_open(windows)
        self.a_file_of_an_earlier_run_held_open(windows)
        self.a_copy_cut_short_at_export(windows)
        self.a_damaged_make_key(windows)
        self.an_import_that_fails(windows)
        self.damaged_copies(windows)
        self.going_back_midway(windows)
        self.plans_elsewhere(windows)
        self.other_tuning_spaces(windows)
        self.exported_and_set_again(windows)
        self.tables_from_explorer(windows)
        self.changing_channels(windows)
        self.from_explorer(windows)
        self.a_32_bit_window(windows)

    # The groups of runs, each on a state that it makes itself.

    def plans_in_a_row_and_back(self, windows):
        """Each view starts full, with data of its own: its values 1 to 499, 500 and AutoTune. Plans A, B (longer)
        and C (shorter) set in turn leave exactly their channels and the view's other values; going back gives
        exactly the state before the last run, again and again, and the state before the first."""
        self.no_copies(windows)
        original = self.full_views(windows, 0)
        if windows.bits == 64:
            self.assertNotEqual(original["64-bit"], original["32-bit"])
        for kind in ("previous", "original"):  # before the first run there is nothing to go back to
            self.refused(windows, f"go-back-{kind}.cmd", why=f"there is no {copy_names(windows, kind)[0]} in",
                         starts=NOTHING_CHANGED)
        a, b, c = plan(12, "471.25"), plan(20, "602.25", "8.25"), plan(7, "807.25", "7.5")
        after = {name: {view: set_by(values, hex_list(mhz)) for view, values in original.items()}
                 for name, mhz in (("a", a), ("b", b), ("c", c))}
        self.set_channels(windows, a, expected=after["a"])
        copies = windows.copies()
        self.assertEqual(sorted(copies), sorted(copy_names(windows, "original") + copy_names(windows, "previous")))
        originals = {name: data for name, data in copies.items() if name.startswith("original")}
        self.set_channels(windows, b, expected=after["b"])
        self.set_channels(windows, c, expected=after["c"], args=("/y",), answer=None)
        self.assertFiles({n: d for n, d in windows.copies().items() if n.startswith("original")}, originals,
                         "the original copies after three runs")
        # Going back after the shorter C must bring back B's channels 8 to 20, and says so first.
        views = len(windows.flags)
        screen = self.go_back(windows, "previous", after["b"], "back to before the last run, after C",
                              changes=[f"  channel 1: {in_mhz(c[0])} -> {in_mhz(b[0])} MHz\n"] * views)
        self.assertIn(f"\n  channel 8: {in_mhz(b[7])} MHz, put back\n", screen)
        self.go_back(windows, "previous", after["b"], "back to before the last run, again", args=("/y",), answer=None)
        self.go_back(windows, "original", original, "back to before the first run")
        self.set_channels(windows, a, expected=after["a"])
        self.go_back(windows, "previous", original, "back to before the last run, after A")
        self.go_back(windows, "original", original, "back to before the first run, after A")
        self.assertFiles({n: d for n, d in windows.copies().items() if n.startswith("original")}, originals,
                         "the original copies after going back")

    def where_there_was_no_key(self, windows):
        """With no key at first, the copies are copies of no key, which say so; going back to one removes the key
        again, so that the view holds none, as it did: in every view, and where only one view held none."""
        self.no_copies(windows)
        empty = windows.set_views({})
        self.assertEqual(set(empty.values()), {None})
        a, b = plan(12, "471.25"), plan(5, "727.25")
        self.set_channels(windows, a, expected=windows.each_view(dwords(hex_list(a))))
        for name in copy_names(windows, "original") + copy_names(windows, "previous"):
            self.assertIn(b"; A copy of no key: the registry view held no TV tuner's key", windows.read(name),
                          f"{name} does not say that it is a copy of no key")
        self.set_channels(windows, b, expected=windows.each_view(dwords(hex_list(b))))
        self.go_back(windows, "previous", windows.each_view(dwords(hex_list(a))), "back to before the last run")
        views = len(windows.flags)
        self.go_back(windows, "original", empty, "back to before the first run",
                     changes=["  no key: going back removes the key, with its 12 channels\n"] * views)
        self.go_back(windows, "original", empty, "back to no key, again",
                     changes=["  no key, as the copy is of none: nothing changes\n"] * views)
        if windows.bits == 64:
            with self.subTest("only the 32-bit view held no key"):
                self.no_copies(windows)
                first = windows.set_views({"64-bit": HEAD + AUTOTUNE + b"\r\n"})
                self.assertIsNone(first["32-bit"])
                self.set_channels(windows, a, expected={"64-bit": set_by(first["64-bit"], hex_list(a)),
                                                        "32-bit": dwords(hex_list(a)),
                                                        "Wow6432Node": dwords(hex_list(a))})
                self.go_back(windows, "original", first, "back to the key in one view and none in the other",
                             changes=[f"  channel 1: {in_mhz(a[0])} MHz, removed\n",
                                      "  no key: going back removes the key, with its 12 channels\n"])

    def the_questions(self, windows):
        """Y and N are read as a user types them: in either letter case, as words, in Hebrew, and as the letters
        that the keys Y and N type on a Hebrew keyboard. Any other answer asks again, three times in all; N, three
        other answers, or standard input that ends change nothing, in the registry or among the copies; an answer
        is text, never a command; /y, anywhere on the command line, asks nothing."""
        state, _ = self.a_state_and_its_copies(windows, 11)
        kept = windows.snapshot()
        mhz = plan(6, "607.25")
        expected = {v: set_by(values, hex_list(mhz)) for v, values in state.items()}
        for answers in [[y] for y in YES] + [["maybe", "Y"], ["", "x", "\u05d8"]]:
            with self.subTest(answers=answers):
                windows.set_views(kept)
                self.set_channels(windows, mhz, expected=expected, answers=answers)
                screen = self.screen
                self.assertEqual(screen.count("Set these 6 channels? (Y/N)"), len(answers), screen)
                if len(answers) > 1:
                    self.assertIn("Answer Y or N.", screen)
        windows.set_views(kept)
        windows.write("mhz.txt", mhz_file(mhz))
        for answer in NO:
            with self.subTest(answer=answer):
                for script, said in (("set-channels.cmd", ANSWERED_N),
                                     ("go-back-previous.cmd", "Nothing was changed: the answer was N.")):
                    self.refused(windows, script, why=said, answers=[answer], starts=said)
        for script, said in (("set-channels.cmd", NOT_ANSWERED),
                             ("go-back-previous.cmd", "Nothing was changed: no answer was Y or N.")):
            with self.subTest("three answers that are neither", script=script):
                screen = self.refused(windows, script, why=said, answers=["maybe", "ok", 'y" & echo broken'],
                                      starts=said)
                self.assertNotIn("\nbroken", screen)
                self.assertEqual(screen.count("Answer Y or N."), 2, screen)
        for script, said in (("set-channels.cmd", NOT_ANSWERED), ("go-back-original.cmd", "Nothing was changed: no "
                                                                                          "answer was Y or N.")):
            with self.subTest("no answer", script=script):  # standard input at its end: asked once, not again
                views, copies = windows.views(), windows.copies()
                screen, status, _ = windows.from_explorer(script, None)
                self.assertEqual((verdict(screen), status), (said, 1), screen)
                self.assertEqual(len(machine.QUESTION.findall(screen)), 1, screen)
                self.assertViews(windows.views(), views, f"{script} with no answer")
                self.assertFiles(windows.copies(), copies, f"{script} with no answer")
                self.assertClean(windows, f"{script} with no answer")
        with self.subTest("going back, answered in Hebrew"):
            windows.set_views(kept)
            self.set_channels(windows, mhz, expected=expected, args=("/y",), answer=None)
            self.go_back(windows, "previous", state, "back, answered \u05db\u05df", answer="\u05db\u05df")
        with self.subTest("/y after the plan"):
            self.set_channels(windows, mhz, args=(f'"{PLAN}"', "/Y"), answer=None, expected=expected)

    def the_most_channels(self, windows):
        """A plan of exactly 499 channels, for which tunereg ends with 1, the most that it sets: no failure. They lie
        closer than channels do, and each line says with its ! that it is meant so."""
        self.full_views(windows, 3)
        most = plan(499, "45", "1.875")
        views = self.set_channels(windows, most, marked=True)
        for values in views.values():
            self.assertEqual(values["499"], ("REG_DWORD", "0x%x" % int(hex_list(most)[-1], 16)))

    def a_state_and_its_copies(self, windows, seed):
        """A run over a full key, so that each view and each copy holds data of its own: the views and the
        copies then."""
        self.no_copies(windows)
        self.full_views(windows, seed)
        self.set_channels(windows, plan(9, "503.25"))
        return windows.views(), windows.copies()

    def plans_that_change_nothing(self, windows):
        """No plan, plans that tunelist refuses, a bad command line and a full disk, with a list.txt and an
        autotune.reg of an earlier run in the folder: no view and no copy changes, no list.txt and no
        autotune.reg is left, and the screen says why."""
        state, copies = self.a_state_and_its_copies(windows, 5)
        cases = [  # the plan, the arguments, what the screen shows, and the most that a file may take
            ("no mhz.txt", None, (), f'there is no file "{re.escape(PLAN)}"', None),
            ("no such plan", b"474\r\n", ("nothing.txt",),
             "(?i)" + re.escape(r'there is no file "C:\windows\system32\nothing.txt"'), None),
            ("a decimal comma among points", b"474.5\r\n471,25\r\n", (), "line 2 has a decimal comma.*\n  line 2: 471,25\n"
             r"(.*\n)*No channel was changed: tunelist refuses the plan", None),
            ("an empty line between frequencies", b"474\r\n\r\n482\r\n", (), "line 2 is empty, between two frequencies",
             None),
            ("a channel number", b"474\r\n21\r\n", (), "line 2 is below 40 MHz", None),
            ("channel numbers from 40 up", b"40\r\n41\r\n", (), "lines 1 and 2 hold whole numbers one apart", None),
            ("an empty plan", b"", (), "no line holds a frequency", None),
            ("no column 3", b"2\t474\r\n", (PLAN, "/column", "3"), "line 1 has no column 3: it has 2 cells", None),
            ("column 0", b"2\t474\r\n", (PLAN, "/column", "0"), "the command line is not understood", None),
            ("two plans", b"474\r\n", (PLAN, "other.txt"), "the command line is not understood", None),
            ("a full disk", mhz_file(plan(9, "503.25")), (), "cannot write the output(.*\n)*.*could not read the plan or "
             "write list.txt", 4),
        ]
        for name, data, args, why, file_size in cases:
            with self.subTest(name):
                windows.write("autotune.reg", output(*FREQS[:30]))
                windows.write("list.txt", listing(FREQS[:30], b"\r\n"))
                windows.remove("mhz.txt")
                if data is not None:
                    windows.write("mhz.txt", data)
                views, files = windows.views(), windows.files()
                screen, status = windows.script("set-channels.cmd", *[f'"{a}"' if " " in a else a for a in args],
                                                file_size=file_size)
                self.assertEqual((verdict(screen)[:len(NOT_CHANGED)], status), (NOT_CHANGED, 1), screen)
                self.assertRegex(screen, why)
                self.assertViews(windows.views(), state, name)
                self.assertFiles(windows.copies(), copies, name)
                self.assertClean(windows, name)
                if name in ("no mhz.txt", "no such plan", "two plans"):  # stopped before it converts: nothing goes
                    self.assertFiles(windows.files(), files, name)
                else:  # the files of the earlier run are gone, and the conversion left none
                    self.assertFalse(os.path.exists(windows.path("list.txt")), f"{name}: list.txt is left")
                    self.assertFalse(os.path.exists(windows.path("autotune.reg")), f"{name}: autotune.reg is left")

    def a_file_of_the_zip_missing(self, windows):
        """Each file of the ZIP that a script needs missing in turn, as an antivirus program may take one: nothing
        changes, and the verdict names the file; and each copy that a go-back needs missing in turn."""
        self.a_state_and_its_copies(windows, 15)
        for name in ("tunelist.exe", "tunereg.exe", "make-key.reg", "remove-channels-1-to-499.reg", "shared.cmd",
                     "set-channels.cmd"):
            with self.subTest(missing=name):
                windows.remove(name)
                try:
                    # Each script that needs the file says so: set-channels.cmd, change-channels.cmd, which sets
                    # the plan with set-channels.cmd, and the go-backs, which check the copies with tunelist.
                    needs = {"tunelist.exe": SCRIPTS, "shared.cmd": SCRIPTS, "set-channels.cmd": ["change-channels.cmd"]}
                    for script in needs.get(name, ["set-channels.cmd"]):
                        folder = f'the folder "{FOLDER}"' if name == "shared.cmd" else f'the tunereg folder, "{FOLDER}",'
                        self.refused(windows, script, starts=NOTHING_CHANGED if script.startswith("go-back") else
                                     NOT_CHANGED, why=(f"{folder} has no {name}, a file of the ZIP"))
                finally:
                    windows.restore(name)
        for kind in ("previous", "original"):
            for name in copy_names(windows, kind):
                with self.subTest(missing=name):
                    kept = windows.read(name)
                    windows.remove(name)
                    self.refused(windows, f"go-back-{kind}.cmd", starts=NOTHING_CHANGED,
                                 why=(f'there is no {name} in "{FOLDER}"'))
                    windows.write(name, kept)

    def other_folders(self, windows):
        """Unpacked where Extract All puts it, Downloads, viewed inside the ZIP from Explorer's Temp folder, or in
        Program Files (x86): every script changes nothing there, keeps no copy there, and its verdict names the
        folder and the way to the tunereg folder; nor does the command line of a go-back take another word than
        /y."""
        self.a_state_and_its_copies(windows, 17)
        name = os.path.basename(PACKAGE)[:-4]
        [(_, profile, _)] = windows.cmd(["echo %USERPROFILE%"])
        folders = [(profile + "\\Downloads\\" + name, "runs only from"),
                   (profile + "\\Temp\\Temp1_" + name + ".zip", "was started inside the ZIP")]
        if windows.bits == 64:
            folders.append((r"C:\Program Files (x86)\tunereg", "runs only from"))
        for folder, why in folders:
            where = windows.unpack(folder)
            with open(os.path.join(where, "mhz.txt"), "wb") as f:
                f.write(mhz_file(plan(3, "471.25")))
            for script in SCRIPTS:
                with self.subTest(folder=folder, script=script):
                    files = sorted(os.listdir(where))
                    starts = NOTHING_CHANGED if script.startswith("go-back") else NOT_CHANGED
                    screen = self.refused(windows, script, "/y", folder=folder, starts=starts,
                                          why=re.compile(re.escape(f'{script} {why}') + r".*" + re.escape(f'"{folder}"')))
                    # Nothing names a plan before the folder is known to be the tunereg folder.
                    self.assertNotIn("mhz.txt", screen, f"{script} in {folder} names a plan")
                    if why == "runs only from":
                        self.assertIn(f'{script} runs only from "{FOLDER}", and this one is in "{folder}".', screen)
                    self.assertIn(f'unpack it into "{FOLDER}"' if "ZIP" in why else f'Unpack the ZIP into "{FOLDER}"',
                                  screen)
                    self.assertEqual(sorted(os.listdir(where)), files, f"{script} changed {folder}")
        with self.subTest("the tunereg folder by its short name"):
            # Typed by its short (8.3) name, the tunereg folder is still the one in Program Files.
            [(_, short, _)] = windows.cmd([f'for %f in ("{FOLDER}") do @echo %~sf'])
            self.assertNotEqual(short, FOLDER)
            windows.write("mhz.txt", mhz_file(plan(3, "471.25")))
            screen, status = windows.script("set-channels.cmd", "/y", folder=short)
            self.assertEqual((verdict(screen), status), (set_and_checked(windows, short + "\\mhz.txt"), 0), screen)
            screen, status = windows.script("go-back-previous.cmd", "/y", folder=short)
            self.assertEqual((verdict(screen), status), (back(windows, "previous"), 0), screen)
            self.assertClean(windows, "the scripts by the folder's short name")
        for args in (["original"], ["/y", "previous"], ["/n"]):
            with self.subTest(args=args):
                self.refused(windows, "go-back-previous.cmd", *args, starts=NOTHING_CHANGED,
                             why="takes nothing on its command line but /y")

    def a_file_of_an_earlier_run_held_open(self, windows):
        """A file that an earlier run left, such as one whose window was closed at its question, held open by
        another program: the run cannot remove it, so it could not tell its own file from the earlier one. No
        channel changes, the verdict says so; once the file is free, the plan is set. The plan is a table, so that
        the run takes its picture carriers' column, as named."""
        state, _ = self.a_state_and_its_copies(windows, 17)
        args = (f'"{PLAN}"', "/column", "2", "/y")
        table = b"".join(b"E%d\t%s\t%s\r\n" % (n, picture, sound) for n, picture, sound in (
            (21, b"471.25", b"476.75"), (22, b"479.25", b"484.75"), (23, b"487.25", b"492.75")))
        windows.write("mhz.txt", table)
        earlier = {"ways.txt": b"1\t/column 3\tthe sound carriers of an earlier plan\r\n2\t/as-written\tits "
                               b"frequencies as written\r\n",
                   "way.txt": b"/column 3\r\n", "list.txt": b"1C16B450\r\n", "autotune.reg": b"stale\r\n",
                   "reg-said.txt": b"The operation completed successfully.\r\n"}
        for name, data in earlier.items():
            with self.subTest(held=name):
                windows.write(name, data)
                copies = windows.copies()
                with windows.held(name):
                    screen, status = windows.script("set-channels.cmd", *args)
                self.assertEqual((verdict(screen), status), (
                    "No channel was changed: a file of an earlier run, such as list.txt or autotune.reg, cannot be "
                    "removed from", 1), screen)
                self.assertIn(f'"{FOLDER}". Close any program that has it open, and run the script again.', screen)
                self.assertViews(windows.views(), state, f"with {name} held")
                self.assertFiles(windows.copies(), copies, f"with {name} held")
                windows.remove(name)
        screen, status = windows.script("set-channels.cmd", *args)
        self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
        self.assertClean(windows, "set-channels.cmd once the files of an earlier run are free")

    def a_copy_held_open(self, windows):
        """A previous copy held open by another program, in each view: no channel and no copy changes, and the
        screen says so. Once the copy is free, the same plan is set."""
        state, _ = self.a_state_and_its_copies(windows, 7)
        windows.write("mhz.txt", mhz_file(plan(4, "727.25")))
        for held in copy_names(windows, "previous"):
            with self.subTest(held=held):
                copies = windows.copies()
                with windows.held(held):
                    screen, status = windows.script("set-channels.cmd", "/y")
                self.assertEqual((verdict(screen), status), (
                    "No channel was changed: a copy of the key could not be made, checked or named. The lines above "
                    "say why.", 1), screen)
                self.assertRegex(screen, re.compile("denied|sharing violation|used by another process", re.I))
                self.assertViews(windows.views(), state, f"with {held} held")
                # Every copy stays as it was, not only the one held: the copies of each run go together.
                self.assertFiles(windows.copies(), copies, f"with {held} held")
                self.assertClean(windows, f"set-channels.cmd with {held} held")
        with self.subTest("a previous copy left aside by a run that was stopped"):
            # The next run gives it its name back first, also where that run stops too.
            copies = windows.copies()
            aside = copy_names(windows, "previous")[0]
            windows.write("old-" + aside, windows.read(aside))
            windows.remove(aside)
            windows.write("make-key.reg", b"make the key\r\n")
            screen, status = windows.script("set-channels.cmd", "/y")
            windows.restore("make-key.reg")
            self.assertEqual((verdict(screen)[:len(NOT_CHANGED)], status), (NOT_CHANGED, 1), screen)
            self.assertFiles(windows.copies(), copies, "after a run that found a copy aside")
            self.assertClean(windows, "a run that found a copy aside")
        self.set_channels(windows, plan(4, "727.25"),
                          expected={view: set_by(values, hex_list(plan(4, "727.25"))) for view, values in state.items()})

    def a_copy_cut_short_at_export(self, windows):
        """reg export cut short, as on a full disk: the copy is not whole, and the run stops before any change,
        with no copy named and none left behind; so on the first run, and on a later one."""
        for first in (True, False):
            with self.subTest("the first run" if first else "a later run"):
                self.a_state_and_its_copies(windows, 19)
                if first:
                    self.no_copies(windows)
                state, copies = self.full_views(windows, 23), windows.copies()  # a key whose copy is long
                windows.write("mhz.txt", mhz_file(plan(5, "471.25")))
                screen, status = windows.script("set-channels.cmd", "/y", file_size=8192)
                self.assertEqual((verdict(screen), status), (
                    "No channel was changed: a copy of the key could not be made, checked or named. The lines above "
                    "say why.", 1), screen)
                self.assertIn("tunelist: the copy is not whole: it ends", screen)
                self.assertViews(windows.views(), state, "a copy cut short")
                self.assertFiles(windows.copies(), copies, "a copy cut short")
                self.assertClean(windows, "a copy cut short")

    def a_damaged_make_key(self, windows):
        """No key at first, and a make-key.reg that does not import: no view gets the list, and no copy is left.
        A make-key.reg that makes no key changes nothing either: the copies are of no key, and the channels are
        set all the same. Once make-key.reg is mended, going back to the original copies removes the key."""
        self.no_copies(windows)
        empty = windows.set_views({})
        windows.write("make-key.reg", b"make the key\r\n")
        windows.write("mhz.txt", mhz_file(plan(12, "471.25")))
        screen, status = windows.script("set-channels.cmd", "/y")
        self.assertEqual((verdict(screen)[:len(NOT_CHANGED)], status), (NOT_CHANGED, 1), screen)
        self.assertEqual(set(windows.views().values()), {None}, screen)
        self.assertEqual([n for n in windows.files() if COPIES.fullmatch(n) or NEW_COPIES.fullmatch(n)], [])
        self.assertClean(windows, "set-channels.cmd with a make-key.reg that does not import")
        windows.write("make-key.reg", HEAD.split(b"[")[0])
        self.set_channels(windows, plan(12, "471.25"), expected=windows.each_view(dwords(hex_list(plan(12, "471.25")))))
        windows.restore("make-key.reg")
        self.go_back(windows, "original", empty, "back to before the first run")

    def an_import_that_fails(self, windows):
        """An import that fails after the copies are made: the verdict names the view that was changed and the way
        back, which then gives the state before the run. In the first view, a removal file that does not import; in
        the second, an autotune.reg that another program holds from the moment the first view holds the plan."""
        state, _ = self.a_state_and_its_copies(windows, 13)
        windows.write("remove-channels-1-to-499.reg", b"not a registry file\r\n")
        windows.write("mhz.txt", mhz_file(plan(3, "599.25")))
        screen, status = windows.script("set-channels.cmd", "/y")
        first = "64-bit view" if windows.bits == 64 else "registry"
        self.assertEqual((verdict(screen), status), (f"The {first} was changed, but not set: reg could not import a "
                                                     "file. The lines above say why.", 2), screen)
        self.assertIn("Run go-back-previous.cmd to put each view back as it was before this run.", screen)
        windows.restore("remove-channels-1-to-499.reg")
        self.go_back(windows, "previous", state, "back after an import that failed")
        if windows.bits == 32:
            return
        mhz = plan(3, "615.25")
        windows.write("mhz.txt", mhz_file(mhz))
        with windows.held("autotune.reg", until=("64-bit", "1", hex_list(mhz)[0].decode())):
            screen, status = windows.script("set-channels.cmd", "/y")
        self.assertEqual((verdict(screen), status), ("The 32-bit view was changed, but not set: reg could not import a "
                                                     "file. The lines above say why.", 2), screen)
        self.assertViews(windows.views(), {"64-bit": set_by(state["64-bit"], hex_list(mhz)),
                                           "32-bit": set_by(state["32-bit"], []),
                                           "Wow6432Node": set_by(state["32-bit"], [])}, "the second view's import failed")
        self.go_back(windows, "previous", state, "back after the second view's import failed")

    def damaged_copies(self, windows):
        """Going back with a copy that is not whole, as a full disk or a copy that was stopped leaves it, or that
        holds more than the key, or another key: nothing changes, the verdict names the copy and says whether the
        other copies can go back instead; and set-channels.cmd still sets the channels."""
        self.no_copies(windows)
        self.full_views(windows, 9)
        self.set_channels(windows, plan(9, "503.25"), args=("/y",), answer=None)
        self.set_channels(windows, plan(3, "599.25"), args=("/y",), answer=None)
        other = {"previous": "original", "original": "previous"}
        for kind in ("previous", "original"):
            for name in copy_names(windows, kind):
                good = windows.read(name)
                text = good.decode("utf-16")
                cut = text.index('"3"=')  # the copies hold channels 1 to 9, or to 499
                damages = [
                    ("emptied", b""),
                    ("not a registry file", b"channel 1: 474 MHz\r\n"),
                    ("cut in the middle of a line", good[:2 + 2 * (cut + 8)]),
                    ("cut at a line's end", good[:2 + 2 * cut]),
                    ("with a second key", (text + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"x\"=dword:00000001\r\n\r\n")
                     .encode("utf-16")),
                    ("of another key", text.replace("TS972-1]", "TS1-0]").encode("utf-16")),
                ]
                for damage, data in damages:
                    with self.subTest(copy=name, damage=damage):
                        windows.write(name, data)
                        try:
                            screen = self.refused(windows, f"go-back-{kind}.cmd", "/y", starts=NOTHING_CHANGED,
                                                  why=f"Nothing was changed: {name} is not a whole copy of the key: "
                                                      "the line above says what is wrong.")
                        finally:  # the next round starts with the copy whole, whatever this one found
                            windows.write(name, good)
                        self.assertRegex(screen, r"tunelist: the copy is not (whole|a copy of the TV tuner's key alone)")
                        self.assertIn(f"The {other[kind]} copies are whole: go-back-{other[kind]}.cmd puts the key "
                                      "back as they hold it.", screen)
                # Neither way back is offered where a copy of the other kind is cut short too, in either view; and
                # set-channels.cmd still sets.
                for other_name in copy_names(windows, other[kind]):
                    with self.subTest(copy=name, damage=f"{other_name} cut short too"):
                        other_good = windows.read(other_name)
                        good = windows.read(name)
                        windows.write(name, good[:len(good) // 2])
                        windows.write(other_name, other_good[:len(other_good) // 2])
                        try:
                            self.refused(windows, f"go-back-{kind}.cmd", "/y", starts=NOTHING_CHANGED,
                                         why=f"No {other[kind]} copy is whole either.")
                            views = windows.views()
                            self.set_channels(windows, plan(3, "599.25"), args=("/y",), answer=None,
                                              expected={v: set_by(values, hex_list(plan(3, "599.25")))
                                                        for v, values in views.items()})
                        finally:  # the originals stay as they were; the previous ones are made anew
                            for copy_name, data in ((name, good), (other_name, other_good)):
                                if copy_name.startswith("original"):
                                    windows.write(copy_name, data)

    def going_back_midway(self, windows):
        """A go-back that fails once a view has changed: the copy of a view held by another program from the
        moment its key is removed, which leaves the view changed but not back; and on 64-bit Windows, the copy of
        the 32-bit view held once the 64-bit view holds its copy's channels, which leaves only the 64-bit view
        back. Each verdict says so, and going back again gives the state of the copies."""
        state, _ = self.a_state_and_its_copies(windows, 21)
        self.set_channels(windows, plan(4, "743.25"))
        first = copy_names(windows, "previous")[0]
        view = "64-bit" if windows.bits == 64 else "one view"
        with windows.held(first, until=(view, None, "none")):
            screen, status = windows.script("go-back-previous.cmd", "/y")
        label = "64-bit view" if windows.bits == 64 else "registry"
        self.assertEqual((verdict(screen), status), (f"The {label} was changed, but is not back: reg could not remove "
                                                     f"the key or import {first}.", 2), screen)
        self.assertIsNone(windows.views()[view], "the key is there after it was removed")
        self.go_back(windows, "previous", state, "back, after a go-back that stopped midway")
        if windows.bits == 64:
            self.set_channels(windows, plan(4, "743.25"))
            now = windows.views()
            channel_1 = state["64-bit"]["1"][1][2:]
            with windows.held("previous-32.reg", until=("64-bit", "1", channel_1)):
                screen, status = windows.script("go-back-previous.cmd", "/y")
            self.assertEqual((verdict(screen), status), ("Only the 64-bit view is back: previous-32.reg does not import, "
                                                         "and the 32-bit view stays as it was.", 2), screen)
            views = windows.views()
            self.assertViews({v: views[v] for v in windows.flags}, {"64-bit": state["64-bit"], "32-bit": now["32-bit"]},
                             "only the 64-bit view back")
            self.go_back(windows, "previous", state, "back, after only the 64-bit view went back")

    def plans_elsewhere(self, windows):
        """A plan in another folder, with blanks in the names of both; a name without a folder, which is in the
        window's folder, as for every Windows command; a table by column; and a list in hexadecimal hertz of
        one's own."""
        documents = windows.unix(r"C:\users\Public\Documents\TV plans")
        os.makedirs(documents, exist_ok=True)
        elsewhere = r"C:\users\Public\Documents\TV plans\cable plan.txt"
        with open(os.path.join(documents, "cable plan.txt"), "wb") as f:
            f.write(mhz_file(plan(6, "303.25")))
        windows.write("mhz.txt", mhz_file(plan(3, "471.25")))  # not the one named
        before = windows.views()
        screen, status = windows.script("set-channels.cmd", f'"{elsewhere}"', answers=["Y"])
        self.assertEqual((verdict(screen), status), (set_and_checked(windows, elsewhere), 0), screen)
        self.assertViews(windows.views(), {v: set_by(values, hex_list(plan(6, "303.25"))) for v, values in before.items()},
                         "a plan in another folder")
        # A plan named by a path from the window's folder.
        screen, status = windows.script("set-channels.cmd", r'"TV plans\cable plan.txt"', "/y",
                                        cwd=windows.unix(r"C:\users\Public\Documents"))
        self.assertEqual((verdict(screen), status), (set_and_checked(windows, elsewhere), 0), screen)
        # A name without a folder is in the window's folder, not in the tunereg folder.
        with open(os.path.join(documents, "mhz.txt"), "wb") as f:
            f.write(mhz_file(plan(8, "511.25")))
        own_plan = r"C:\users\Public\Documents\TV plans\mhz.txt"
        screen, status = windows.script("set-channels.cmd", "mhz.txt", "/y", cwd=documents)
        self.assertEqual((verdict(screen), status), (set_and_checked(windows, own_plan), 0), screen)
        self.assertViews(windows.views(), {v: set_by(values, hex_list(plan(8, "511.25"))) for v, values in before.items()},
                         "a plan named without its folder, from the window's folder")
        # A table's column.
        windows.write("table.txt", b"".join(b"%d\t%s MHz\tx\r\n" % (n, m.encode()) for n, m in enumerate(plan(5, "111.25"), 2)))
        screen, status = windows.script("set-channels.cmd", f'"{FOLDER}\\table.txt"', "/column", "2", "/y")
        self.assertEqual((verdict(screen), status), (set_and_checked(windows, FOLDER + "\\table.txt"), 0), screen)
        self.assertViews(windows.views(), {v: set_by(values, hex_list(plan(5, "111.25"))) for v, values in before.items()},
                         "a table's second column")
        windows.remove("table.txt")
        # A list of one's own: set and checked as it stands, and its bad lines named by the check.
        own = os.path.join(documents, "own list.txt")
        own_path = r"C:\users\Public\Documents\TV plans\own list.txt"
        with open(own, "wb") as f:
            f.write(listing(hex_list(plan(8, "647.25")), b"\r\n"))
        screen, status = windows.script("set-channels.cmd", "/hex", f'"{own_path}"', answers=["Y"])
        self.assertEqual((verdict(screen), status), (set_and_checked(windows, own_path), 0), screen)
        self.assertViews(windows.views(), {v: set_by(values, hex_list(plan(8, "647.25"))) for v, values in before.items()},
                         "a list of one's own")
        with open(own, "wb") as f:
            f.write(b"1C40AA8\r\n" + listing(hex_list(plan(2, "479.25")), b"\r\n"))
        screen, status = windows.script("set-channels.cmd", "/hex", f'"{own_path}"', "/y")
        self.assertEqual((verdict(screen), status), ("The channels were imported, but the check above finds that a "
                                                     "view does not hold them exactly.", 3), screen)
        self.assertIn('The list: line 1 is not eight hexadecimal digits, so channel 1 cannot be checked: "1C40AA8"',
                      screen)
        with open(own, "wb") as f:
            f.write(b"\r\n" + listing(hex_list(plan(2, "479.25")), b"\r\n"))
        self.refused(windows, "set-channels.cmd", "/hex", f'"{own_path}"', why="sets no channel: its first line is empty")
        self.assertClean(windows, "plans elsewhere")

    def other_tuning_spaces(self, windows):
        """A TV program that keeps its fine-tuning under another tuning space, where TS972-1 holds none, in each
        view: the channels are set and checked, and the verdict names that tuning space and its view, says what
        its name means, and gives the steps in order, with a status of its own. Where TS972-1 holds AutoTune too,
        the verdict is the usual one. Another tuning space that holds channel values only gets a note under it."""
        self.no_copies(windows)
        windows.set_views({})
        mhz = plan(6, "527.25")
        label = {"64-bit": "64-bit view", "32-bit": "32-bit view", "one view": "registry"}
        for view in windows.flags:
            with self.subTest(view=view):
                windows.set_space(view, "TS1-0", [AUTOTUNE])
                windows.write("mhz.txt", mhz_file(mhz))
                try:
                    screen, status = windows.script("set-channels.cmd", "/y")
                finally:
                    windows.set_space(view, "TS1-0", None)
                self.assertEqual((verdict(screen), status), (OTHER_SPACE, 4), screen)
                end = screen[screen.rindex(OTHER_SPACE):] + "\n"
                for line in (f'  "TS1-0" in the {label[view]}: country code 1, antenna input; a TV program keeps '
                             "its fine-tuning there (AutoTune).",
                             "  1. In your TV program, set the country to Israel and the input to cable.",
                             "  2. Let it scan for channels.",
                             '  3. Check again, in a cmd.exe window opened with "Run as administrator":',
                             f'       "{FOLDER}\\tunelist.exe" /check < "{FOLDER}\\list.txt"'):
                    self.assertIn("\n" + line + "\n", end)
                self.assertViews(windows.views(), windows.each_view(dwords(hex_list(mhz))),
                                 f"with a tuning space in the {view} view")
                self.assertClean(windows, f"a tuning space in the {view} view")
        with self.subTest("TS972-1 holds AutoTune too"):
            for view in windows.flags:
                windows.set_space(view, "TS1-0", [AUTOTUNE])
            windows.set_views({view: HEAD + AUTOTUNE + b"\r\n" for view in windows.flags})
            try:
                screen, status = windows.script("set-channels.cmd", "/y")
            finally:
                for view in windows.flags:
                    windows.set_space(view, "TS1-0", None)
            self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
            self.assertIn('TVAutoTune holds "TS1-0" (with AutoTune) and "TS972-1" (with AutoTune).', screen)
        with self.subTest("a difference and another tuning space"):
            # The difference is the verdict, not the other tuning space: the channels are not set as the list has it.
            view = list(windows.flags)[0]
            documents = windows.unix(r"C:\users\Public\Documents")
            os.makedirs(documents, exist_ok=True)
            with open(os.path.join(documents, "own.txt"), "wb") as f:
                f.write(b"1C40AA8\r\n" + listing(hex_list(mhz[:2]), b"\r\n"))
            windows.set_space(view, "TS1-0", [AUTOTUNE])
            try:
                screen, status = windows.script("set-channels.cmd", "/hex", r'"C:\users\Public\Documents\own.txt"',
                                                "/y")
            finally:
                windows.set_space(view, "TS1-0", None)
            self.assertEqual((verdict(screen), status), ("The channels were imported, but the check above finds that a "
                                                         "view does not hold them exactly.", 3), screen)
        with self.subTest("another tuning space with channel values only"):
            view = list(windows.flags)[-1]
            windows.set_space(view, "TS1-0", [b'"%d"=dword:%s' % (n, t) for n, t in enumerate(hex_list(mhz), 1)])
            try:
                screen, status = windows.script("set-channels.cmd", "/y")
            finally:
                windows.set_space(view, "TS1-0", None)
            self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
            self.assertIn("\nNote: another tuning space holds channel values, where a TV program may have tuned:\n"
                          f'  "TS1-0" in the {label[view]}: country code 1, antenna input; it holds 6 channel values but '
                          "no fine-tuning: a TV program may have tuned there.\n", screen)

    def exported_and_set_again(self, windows):
        """tunelist /export, typed as its /? has it, writes the plan that the key holds into a file, and set again,
        it sets exactly the same channels, in every view."""
        mhz = ["471.25", "55.25", "863.750001", "1002", "40", "175.25"]
        self.set_channels(windows, mhz, args=("/y",), answer=None)
        views = windows.views()
        windows.remove("mhz.txt")
        [_, (_, said, status)] = windows.cmd([f'cd /d "{FOLDER}"', "tunelist.exe /export mhz.txt"])
        self.assertEqual((status, said.split("\r\n")[0]), (0, f'The plan that the key holds, 6 channels, is in "{PLAN}".'),
                         said)
        self.assertEqual(windows.read("mhz.txt"), b"".join(m.encode() + b"\r\n" for m in mhz))
        screen, status = windows.script("set-channels.cmd", "/y")
        self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
        self.assertViews(windows.views(), views, "the exported plan, set again")

    def tables_from_explorer(self, windows):
        """Plans that tunelist can read in more than one way, started as Explorer starts the script. A table with one
        column of picture carriers, beside its sound carriers or not, is read so, and the one question asked. A plan
        of channels' centres, or a table of two columns of no published plan, has the script show each way with
        what it holds and say that an analog tuner needs the picture carriers, then ask which, then show the
        channels and ask again. Nothing on the screen asks for an option or a command line. Every other answer
        changes nothing; /y takes no way and names the command line to type, which then sets the channels; a way
        typed on the command line asks none."""
        line = r'C:\Windows\System32\cmd.exe /C "C:\Program Files\tunereg\set-channels.cmd" '
        state, copies = self.a_state_and_its_copies(windows, 23)
        numbers = [str(n) for n in range(21, 27)]
        picture, sound, centres = plan(6, "471.25"), plan(6, "477.75"), plan(6, "474")
        own_a, own_b = plan(6, "470.5", "8.5"), plan(6, "475.5", "8.5")
        names = ["Kan 11", "Keshet 12", "Reshet 13", "Now 14", "i24", "Knesset"]
        one = table(numbers, names, picture, header=("Channel", "Name", "MHz"))
        two = table(numbers, names, picture, sound)
        own = table(numbers, names, own_a, own_b, header=("Channel", "Name", "A", "B"))
        after = {key: {v: set_by(values, hex_list(mhz)) for v, values in state.items()}
                 for key, mhz in (("picture", picture), ("centres", centres), ("a", own_a), ("b", own_b))}
        kept = windows.snapshot()
        tuner = ("tunelist can read your plan in these ways. An analog tuner tunes to the picture carrier of each\n"
                 "channel: take the way that gives the picture carriers of your channels.\n")
        centre_ways = tuner + ("  1: the picture carriers of CCIR channels E21 to E26 (6 channels, 471.25, 479.25, 487.25 "
                               "... 511.25 MHz)\n"
                               "  2: the frequencies as written, the centres of CCIR channels E21 to E26 (6 channels, "
                               "474, 482, 490 ... 514 MHz)\n"
                               "Which of these are your channels? (1/2/N) ")
        own_ways = tuner + ('  3: column 3 ("A"), frequencies of no published plan (6 channels, 470.5, 479, 487.5 ... '
                            '513 MHz)\n'
                            '  4: column 4 ("B"), frequencies of no published plan (6 channels, 475.5, 484, 492.5 ... '
                            '518 MHz)\n'
                            "Which of these are your channels? (3/4/N) ")
        no_way = NOT_CHANGED + "no answer was the number of one of the ways."

        def run(data, answers, args=()):
            windows.write("mhz.txt", data)
            windows.set_views(kept)
            screen, status, waited = windows.from_explorer("set-channels.cmd", line, answers=answers, args=args)
            self.assertTrue(waited, f"the script did not wait for a key at its end: {screen[-300:]}")
            screen = screen.split(PRESS_A_KEY)[0]
            self.assertNotRegex(screen, r"/column|/pictures|/as-written|command line",
                                "started from Explorer, the script asks for an option")
            self.assertClean(windows, f"a plan answered {answers}")
            return screen, status

        for name, data in (("one column gives a list", one), ("a picture and a sound carrier", two)):
            with self.subTest(name):
                screen, status = run(data, ["Y"])
                self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
                self.assertIn("tunelist reads your plan in one way only, which gives these channels:\n"
                              + self.shown_channels(windows, hex_list(picture)), screen)
                self.assertNotIn("Which of these", screen)
                self.assertViews(windows.views(), after["picture"], name)
        for data, ways, answers, taken, said in (
                (mhz_file(centres), centre_ways, ["1", "Y"], "picture", None),
                (mhz_file(centres), centre_ways, ["2", "y"], "centres", None),
                (mhz_file(centres), centre_ways, ["x", "1", "\u05d8"], "picture", None),
                (mhz_file(centres), centre_ways, ["1", "N"], None, ANSWERED_N),
                (mhz_file(centres), centre_ways, ["N"], None, NOT_CHANGED + "the answer was N, none of the ways."),
                (mhz_file(centres), centre_ways, ["5", "x", "1 & echo broken"], None, no_way),
                (own, own_ways, ["4", "Y"], "b", None),
                (own, own_ways, ["3", "Y"], "a", None),
                (own, own_ways, ["1", "2", "5"], None, no_way)):
            with self.subTest("more than one way", answers=answers, ways=ways[len(tuner):][:40]):
                screen, status = run(data, answers)
                self.assertIn(ways, screen)
                self.assertNotIn("\nbroken", screen)
                if taken:
                    self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
                    self.assertIn("The channels of the way that you chose:\n"
                                  + self.shown_channels(windows, hex_list({"picture": picture, "centres": centres,
                                                                           "a": own_a, "b": own_b}[taken])), screen)
                    self.assertViews(windows.views(), after[taken], f"answered {answers}")
                else:
                    self.assertEqual((verdict(screen), status), (said, 1), screen)
                    self.assertViews(windows.views(), state, f"answered {answers}")
        with self.subTest("no answer at all"):
            windows.write("mhz.txt", mhz_file(centres))
            windows.set_views(kept)
            screen, status, _ = windows.from_explorer("set-channels.cmd", None)
            self.assertEqual((verdict(screen), status), (no_way, 1), screen)
            self.assertViews(windows.views(), state, "ways with no answer")
        with self.subTest("/y and no way"):
            windows.write("mhz.txt", mhz_file(centres))
            windows.set_views(kept)
            typed = f'"{FOLDER}\\set-channels.cmd" "{PLAN}" /pictures /y'
            screen = self.refused(windows, "set-channels.cmd", "/y", why=(
                "No channel was changed: tunelist reads this plan only in a way that is named, and /y asks "
                "nothing, so\nthe script takes none. What tunelist says of it:\n"))
            self.assertIn("  /pictures: the picture carriers of CCIR channels E21 to E26", screen)
            self.assertIn("Name the way of your channels on the command line, such as:\n  " + typed, screen)
            # The command line as the screen gives it sets the picture carriers.
            [(_, screen, status)] = windows.cmd([typed])
            screen = screen.replace("\r\n", "\n")
            self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
            self.assertViews(windows.views(), after["picture"], "the command line that /y named")
        with self.subTest("a way typed"):
            for data, args, taken in ((own, ("mhz.txt", "/column", "4"), "b"), (mhz_file(centres), ("mhz.txt",
                                      "/as-written"), "centres"), (mhz_file(centres), ("mhz.txt", "/pictures", "ccir"),
                                                                   "picture")):
                windows.write("mhz.txt", data)
                windows.set_views(kept)
                screen, status = windows.script("set-channels.cmd", *args, answers=["Y"], cwd=windows.folder)
                self.assertEqual((verdict(screen), status), (set_and_checked(windows, PLAN), 0), screen)
                self.assertNotIn("Which of these", screen)
                self.assertViews(windows.views(), after[taken], f"set-channels.cmd {' '.join(args)}")
        windows.remove("mhz.txt")

    def changing_channels(self, windows):
        """change-channels.cmd, started as Explorer starts it: the plan that the key holds, in key-mhz.txt, opened in
        Notepad (a stand-in that saves it changed), then set as set-channels.cmd sets it, after showing only the
        channels that change and its question; then a note says that mhz.txt still holds the old plan, and which
        file to keep. Where the key holds no plan that can be changed (views that differ), or the plan cannot be
        written whole, nothing is written, opened or set, and the user's own plan stays as it was."""
        line = r'C:\Windows\System32\cmd.exe /C "C:\Program Files\tunereg\change-channels.cmd" '
        mhz = plan(6, "471.25")
        self.set_channels(windows, mhz, args=("/y",), answer=None)
        users_plan = windows.read("mhz.txt")
        note = ("Note: mhz.txt in the tunereg folder still holds other channels, and set-channels.cmd started on its "
                "own\nsets mhz.txt: it would undo this change. To keep the change, copy key-mhz.txt over mhz.txt, as "
                "the\nguide's \"Changing one channel\" says.\n")
        for name, changed, shown in (
                ("one channel changed", mhz[:2] + ["491.25"] + mhz[3:], "  channel 3: 487.25 -> 491.25 MHz\n"),
                ("one added and one changed", mhz[:5] + ["519.25", "527.25"],
                 "  channel 6: 511.25 -> 519.25 MHz\n  channel 7: 527.25 MHz, added\n"),
                ("one removed", mhz[:5], "  channel 6: 511.25 MHz, removed\n")):
            with self.subTest(name):
                self.set_channels(windows, mhz, args=("/y",), answer=None)
                windows.write("mhz.txt", users_plan)
                opened = windows.notepad(mhz_file(changed))
                before = windows.views()
                full, status, waited = windows.from_explorer("change-channels.cmd", line, answers=["Y"])
                screen = full.split(PRESS_A_KEY)[0]
                self.assertTrue(waited, f"change-channels.cmd did not wait for a key at its end: {full[-300:]}")
                self.assertEqual(full.count(PRESS_A_KEY), 1, f"change-channels.cmd did not wait once at its end: {full}")
                self.assertEqual((verdict(screen), status), (set_and_checked(windows, KEY_PLAN), 0), screen)
                self.assertEqual(opened(), KEY_PLAN, "Notepad was not given key-mhz.txt")
                views = "The channels that change, in both views:\n" if windows.bits == 64 else "The channels that change:\n"
                self.assertIn(views + shown + f"Set these {len(changed)} channels? (Y/N)", screen)
                self.assertIn(note, screen)
                self.assertViews(windows.views(), {v: set_by(values, hex_list(changed)) for v, values in before.items()},
                                 f"after change-channels.cmd, {name}")
                self.assertEqual((windows.read("mhz.txt"), windows.read("key-mhz.txt")), (users_plan, mhz_file(changed)))
                self.assertClean(windows, "change-channels.cmd")
        with self.subTest("nothing changed in Notepad"):
            windows.write("mhz.txt", mhz_file(mhz[:5]))
            opened = windows.notepad(None)
            views = windows.views()
            full, status, _ = windows.from_explorer("change-channels.cmd", line)
            self.assertEqual((verdict(full.split(PRESS_A_KEY)[0]), status),
                             (f'No channel was changed: "{KEY_PLAN}" sets the channels that the key holds already.', 1),
                             full)
            self.assertViews(windows.views(), views, "change-channels.cmd with nothing changed")
            windows.write("mhz.txt", users_plan)
        with self.subTest("mhz.txt set again: no note"):
            changed = mhz[:2] + ["491.25"] + mhz[3:]
            windows.write("mhz.txt", mhz_file(changed))
            self.set_channels(windows, changed, args=("/y",), answer=None)
            opened = windows.notepad(mhz_file(mhz))
            windows.write("mhz.txt", mhz_file(mhz))
            full, status, _ = windows.from_explorer("change-channels.cmd", line, answers=["Y"])
            self.assertEqual((verdict(full.split(PRESS_A_KEY)[0]), status), (set_and_checked(windows, KEY_PLAN), 0), full)
            self.assertNotIn("Note: mhz.txt", full)
        key_plan = windows.read("key-mhz.txt")
        with self.subTest("the plan's file cut short, as on a full disk"):
            views, opened = windows.views(), windows.notepad(mhz_file(mhz))
            screen, status, _ = windows.from_explorer("change-channels.cmd", line, file_size=10)
            self.assertEqual((verdict(screen.split(PRESS_A_KEY)[0]), status),
                             (f'No channel was changed: tunelist could not read the key or write "{KEY_PLAN}". The '
                              "lines above say why.", 1), screen)
            self.assertIn("tunelist: cannot write the plan", screen)
            self.assertIsNone(opened(), "Notepad was started for a plan that was not written whole")
            self.assertViews(windows.views(), views, "change-channels.cmd where the plan is cut short")
            self.assertEqual(windows.read("key-mhz.txt"), key_plan, "key-mhz.txt changed where it was cut short")
            self.assertClean(windows, "change-channels.cmd with a plan cut short")
        with self.subTest("the plan cannot be written"):
            # A folder in the way of the file that the export writes first: tunelist cannot write the plan.
            blocked = os.path.join(windows.folder, "key-mhz.txt.new")
            os.mkdir(blocked)
            try:
                views, opened = windows.views(), windows.notepad(mhz_file(mhz))
                screen, status, _ = windows.from_explorer("change-channels.cmd", line)
            finally:
                os.rmdir(blocked)
            self.assertEqual((verdict(screen.split(PRESS_A_KEY)[0]), status),
                             (f'No channel was changed: tunelist could not read the key or write "{KEY_PLAN}". The '
                              "lines above say why.", 1), screen)
            self.assertIn("tunelist: cannot write the plan", screen)
            self.assertIsNone(opened(), "Notepad was started for a plan that was not written")
            self.assertViews(windows.views(), views, "change-channels.cmd where the plan cannot be written")
            self.assertEqual(windows.read("key-mhz.txt"), key_plan, "key-mhz.txt changed where it was not written")
        with self.subTest("no Notepad"):
            # Notepad is a feature that Windows 11 lets a user remove.
            os.remove(os.path.join(windows.system32, "notepad.exe"))
            try:
                views = windows.views()
                screen, status, _ = windows.from_explorer("change-channels.cmd", line)
            finally:
                opened = windows.notepad(None)
            self.assertEqual(status, 1, screen)
            self.assertRegex(verdict(screen.split(PRESS_A_KEY)[0]),
                             r'(?i)^No channel was changed: this Windows has no "C:\\windows\\system32\\notepad\.exe" '
                             r"to change the plan in\.$")
            self.assertViews(windows.views(), views, "change-channels.cmd without Notepad")
            self.assertEqual(windows.read("key-mhz.txt"), key_plan, "key-mhz.txt written where Notepad is missing")
        if windows.bits == 64:
            with self.subTest("views that differ"):
                windows.import_data(HEAD + b'"3"=dword:1d4410c0\r\n', ["/reg:32"])
                views, copies = windows.views(), windows.copies()
                opened = windows.notepad(mhz_file(mhz))
                screen, status, _ = windows.from_explorer("change-channels.cmd", line)
                self.assertEqual((verdict(screen.split(PRESS_A_KEY)[0]), status),
                                 ("No channel was changed: the key holds no plan that can be changed: the line above "
                                  "says why.", 1), screen)
                self.assertIn("tunelist: the views differ: channel 3 is 487.25 MHz in the 64-bit view and 491 MHz in "
                              "the 32-bit view", screen)
                self.assertIsNone(opened(), "Notepad was started for a plan that was not written")
                self.assertViews(windows.views(), views, "change-channels.cmd with views that differ")
                self.assertFiles(windows.copies(), copies, "change-channels.cmd with views that differ")
                self.assertEqual((windows.read("mhz.txt"), windows.read("key-mhz.txt")), (users_plan, key_plan),
                                 "a plan changed where the export was refused")

    def a_32_bit_window(self, windows):
        """On 64-bit Windows, the scripts typed into the 32-bit cmd.exe, the one in SysWOW64 that a 32-bit program
        starts: they still set both views, keep 64-bit Windows' copies, and put both views back."""
        if windows.bits != 64:
            return
        with self.subTest("the 32-bit cmd.exe"):
            machine.need_32_bit_wine()
            [(_, architecture, _)] = windows.cmd(["echo %PROCESSOR_ARCHITECTURE% %PROCESSOR_ARCHITEW6432%"],
                                                 loader="wine")
            self.assertEqual(architecture, "x86 AMD64", "the window is not the 32-bit cmd.exe of 64-bit Windows")
            self.no_copies(windows)
            state = self.full_views(windows, 31)
            mhz = plan(5, "535.25")
            windows.write("mhz.txt", mhz_file(mhz))
            screen, status = windows.script("set-channels.cmd", "/y", loader="wine")
            self.assertEqual((verdict(screen), status), (set_and_checked(windows), 0), screen)
            self.assertViews(windows.views(), {v: set_by(values, hex_list(mhz)) for v, values in state.items()},
                             "set from the 32-bit cmd.exe")
            self.assertEqual(sorted(windows.copies()),
                             sorted(copy_names(windows, "original") + copy_names(windows, "previous")))
            screen, status = windows.script("go-back-previous.cmd", "/y", loader="wine")
            self.assertEqual((verdict(screen), status), (back(windows, "previous"), 0), screen)
            self.assertViews(windows.views(), state, "put back from the 32-bit cmd.exe")
            self.assertClean(windows, "the scripts in the 32-bit cmd.exe")

    def from_explorer(self, windows):
        """Started as Explorer starts a script, with "Open" or "Run as administrator", it asks, and the window waits
        for a key at the end, so that the verdict can be read; typed in a window, the script never waits (the
        window's lines fail where one does)."""
        windows.write("mhz.txt", mhz_file(plan(12, "471.25")))
        lines = {"open": r'C:\Windows\system32\cmd.exe /c ""C:\Program Files\tunereg\{}" "',
                 "run as administrator": r'C:\Windows\System32\cmd.exe /C "C:\Program Files\tunereg\{}" '}
        for how, line in lines.items():
            for script, said in (("set-channels.cmd", set_and_checked(windows)), ("go-back-previous.cmd",
                                                                                 back(windows, "previous"))):
                with self.subTest(how, script=script):
                    screen, status, waited = windows.from_explorer(script, line.format(script), answer="Y")
                    self.assertTrue(waited, f"{script}, started as Explorer starts it, did not wait for a key at its "
                                            f"end: {screen[-300:]}")
                    self.assertEqual(status, 0, screen)
                    self.assertEqual(verdict(screen.split(PRESS_A_KEY)[0]), said, screen)
                    self.assertClean(windows, f"{script} started from Explorer")


class Windows64(Scripts):
    """The scripts on 64-bit Windows, in both views."""

    def test_the_scripts(self):
        windows = Windows(self, 64)
        self.every_group(windows)


class WithoutRights(Scripts):
    """The scripts on 64-bit Windows in a window without administrator rights."""

    def test_without_administrator_rights(self):
        """Wine as an account that may not change the tunereg folder, as a window without administrator
        rights may not: each script changes nothing, no view and no file, and says to run it as administrator."""
        if os.geteuid() != 0:
            self.skipTest("needs root, to run Wine as another account")
        windows = Windows(self, 64, unprivileged=True)
        state = self.full_views(windows, 20)
        windows.write("mhz.txt", mhz_file(plan(12, "471.25")))
        windows.write("previous-64.reg", b"")  # copies, as a run before may have left them
        windows.write("previous-32.reg", b"")
        files = windows.files()
        for script, starts in (("set-channels.cmd", NOT_CHANGED), ("go-back-previous.cmd", NOTHING_CHANGED)):
            with self.subTest(script):
                screen, status = windows.script(script, "/y")
                self.assertEqual((verdict(screen)[:len(starts)], status), (starts, 1), screen)
                self.assertIn(f'Run it as administrator: right-click {script} and choose "Run as administrator".',
                              screen)
                self.assertRegex(screen, re.compile("access denied", re.I))  # what md says
                self.assertViews(windows.views(), state, f"{script} without administrator rights")
                self.assertFiles(windows.files(), files, f"{script} without administrator rights")
                self.assertEqual(sorted(os.listdir(windows.folder)), sorted([*files, "examples"]))


class Windows32(Scripts):
    """The scripts on 32-bit Windows, in its one view, with the 32-bit ZIP."""

    def test_the_scripts(self):
        machine.need_32_bit_wine()
        windows = Windows(self, 32)
        self.every_group(windows)


if __name__ == "__main__":
    common.main()
