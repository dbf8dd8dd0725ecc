#!/usr/bin/env python3
"""Mutation testing, run by hand: makes one change at a time to the programs' rules and to the scripts' guards,
in a scratch copy of the source, builds it, and runs the tests that should notice. A mutant that every test
passes lives: either a test is missing, or the change cannot matter, which its note in the report must say.

  tools/mutate.py --list                  the mutants, one a line, by number
  tools/mutate.py [--only WORDS] [--jobs N] [--keep]
                                          runs them (those whose line holds WORDS), and reports each that lives

The mutants:
- in tunereg's and tunelist's sources, each comparison (< and <=, > and >=, == and !=, each into the other),
  each entry of an order table (the statuses that worse() ranks), and each status constant that a refusal or a
  check ends with (its number one more);
- in the scripts, each guard: an "if errorlevel", "if exist" or "if not exist" line, left out, and each
  "if exist" turned into "if not exist" and back.
A source mutant runs the native tests of its program, and those under Wine where only Windows compiles it; a
script mutant runs the tests of the scripts and the guide under Wine, on the 64-bit ZIP. A scratch build of the
source takes a minute, the Wine tests some minutes each: the whole run takes hours.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = ["src/tunereg.cpp", "src/tunelist.h", "src/text.h", "src/text.cpp", "src/plan.cpp", "src/shape.cpp",
           "src/cells.cpp", "src/rules.cpp", "src/meaning.cpp", "src/ways.cpp", "src/refusals.cpp", "src/convert.cpp",
           "src/channels.cpp", "src/list.cpp", "src/check.cpp", "src/registry.cpp", "src/copy.cpp", "src/ask.cpp"]
SCRIPTS = ["windows/set-channels.cmd", "windows/change-channels.cmd", "windows/go-back.cmd", "windows/shared.cmd"]
COMPARISONS = [("<=", "<"), (">=", ">"), ("==", "!="), ("!=", "=="), ("<", "<="), (">", ">=")]
# The tests that each kind of mutant runs: CTest name patterns.
NATIVE = r"^native\.(Cases|Delivery|Endless|Faults|tunelist\.)"
WINDOWS_SOURCE = r"^(native\.tunelist\.|wine-x64\.(Check|tunelist\.Copies))"
WINDOWS_SCRIPT = r"^wine-x64\.(Scripts|Guide)\.Windows64|^guide\.Text"
# The scripts' questions, whose reading of a pipe only Windows compiles.
QUESTIONS = r"^(native|wine-x64)\.tunelist\.Questions"
# The longest that the tests of a mutant may take, in seconds, several times what they take on the source.
TEST_TIME = {NATIVE: 300, WINDOWS_SOURCE: 900, WINDOWS_SCRIPT: 5400, QUESTIONS: 600}


def source_mutants(path):
    """Each comparison of a source's code, outside its comments, strings and includes, made its neighbour; each
    status constant one more; each entry of an order table moved to the end."""
    mutants = []
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines):
        code = re.sub(r'//.*|"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', lambda m: " " * len(m[0]), line)
        if code.lstrip().startswith("#") or "template" in code:
            continue
        taken = set()
        for old, new in COMPARISONS:
            for found in re.finditer(rf"(?<![<>=!&|-]){re.escape(old)}(?![<>=])", code):
                if found.start() in taken or code[found.start() - 1:found.start()] == "<" and old == "<":
                    continue
                if old in "<>" and re.search(r"\w<\w|<\w+>|std::|static_cast|reinterpret_cast", code):
                    continue  # a template's angle brackets, not a comparison
                taken.add(found.start())
                mutants.append((path, n, line[:found.start()] + new + line[found.end():], f"{old} made {new}"))
        status = re.match(r"(\s*constexpr int status_\w+ = )(\d+);", line)
        if status:
            mutants.append((path, n, f"{status[1]}{int(status[2]) + 1};", "a status one more"))
        order = re.match(r"(\s*constexpr int order\[\] = \{)([^}]*)(\};)", line)
        if order:
            items = [i.strip() for i in order[2].split(",")]
            for k in range(len(items) - 1):
                moved = items[:k] + items[k + 1:] + [items[k]]
                mutants.append((path, n, f"{order[1]}{', '.join(moved)}{order[3]}", f"{items[k]} ranked last"))
    return mutants


def script_mutants(path):
    """Each guard of a script left out, and each if exist turned into if not exist, and back."""
    mutants = []
    with open(os.path.join(ROOT, path), encoding="ascii") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines):
        if line.startswith("rem") or not re.match(r"(if defined \w+ )?if (not )?(errorlevel|exist) ", line):
            continue
        mutants.append((path, n, "rem " + line, "guard left out"))
        flipped = re.sub(r"if (not )?exist", lambda m: "if exist" if m[1] else "if not exist", line, count=1)
        if flipped != line:
            mutants.append((path, n, flipped, "exist made its opposite"))
    return mutants


def all_mutants():
    return [m for path in SOURCES for m in source_mutants(path)] + [m for path in SCRIPTS for m in script_mutants(path)]


def tests_for(path):
    if path.startswith("windows/"):
        return WINDOWS_SCRIPT
    if path == "src/ask.cpp":
        return QUESTIONS
    return WINDOWS_SOURCE if path in ("src/check.cpp", "src/registry.cpp") else NATIVE


def run(command, cwd, log, limit=None):
    """Runs a command, its output into the log; its status, or None where it ran past limit seconds, as a mutant
    that makes a program loop forever does: then all that it started is stopped."""
    with open(log, "a") as f:
        f.write(f"$ {' '.join(command)}\n")
        f.flush()
        proc = subprocess.Popen(command, cwd=cwd, stdout=f, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            return proc.wait(limit)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return None


def try_mutant(scratch, mutant, jobs):
    """Builds the scratch copy with the mutant and runs its tests: True where a test fails (the mutant is
    killed), False where all pass, None where it does not build (a mutant that cannot be, also killed)."""
    path, n, changed, _ = mutant
    target = os.path.join(scratch, path)
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    lines[n] = changed
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    log = os.path.join(scratch, "mutant.log")
    open(log, "w").close()
    try:
        if run(["cmake", "--build", "--preset", "release", "-j", str(jobs)], scratch, log) != 0:
            return None
        # A mutant that makes a program hang is noticed: its tests would end by their time limits.
        limit = TEST_TIME[tests_for(path)]
        return run(["ctest", "--preset", "release", "-j", str(jobs), "-R", tests_for(path)], scratch, log, limit) != 0
    finally:
        shutil.copyfile(os.path.join(ROOT, path), target)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="list the mutants and run none")
    parser.add_argument("--only", help="run only the mutants whose file, line or change holds these words")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--keep", action="store_true", help="keep the scratch copy, to read a mutant's log")
    args = parser.parse_args()
    mutants = all_mutants()
    chosen = [(k, m) for k, m in enumerate(mutants, 1)
              if not args.only or args.only in f"{m[0]}:{m[1] + 1}: {m[2].strip()} ({m[3]})"]
    if args.list:
        for k, (path, n, changed, what) in chosen:
            print(f"{k}: {path}:{n + 1}: {what}: {changed.strip()}")
        return 0
    scratch = tempfile.mkdtemp(prefix="tunereg-mutants-")
    files = subprocess.run(["git", "ls-files"], cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    for name in files:
        os.makedirs(os.path.dirname(os.path.join(scratch, name)) or scratch, exist_ok=True)
        shutil.copy2(os.path.join(ROOT, name), os.path.join(scratch, name))
    subprocess.run(["cmake", "--preset", "release"], cwd=scratch, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release", "-j", str(args.jobs)], cwd=scratch, check=True,
                   stdout=subprocess.DEVNULL)
    lived = []
    for k, mutant in chosen:
        killed = try_mutant(scratch, mutant, args.jobs)
        said = "does not build" if killed is None else "killed" if killed else "LIVES"
        path, n, changed, what = mutant
        print(f"{k}: {path}:{n + 1}: {what}: {said}", flush=True)
        if killed is False:
            lived.append(f"{k}: {path}:{n + 1}: {what}: {changed.strip()}")
    print(f"\n{len(chosen) - len(lived)} of {len(chosen)} mutants killed; these live:")
    print("\n".join(lived) or "none")
    if args.keep:
        print(f"the scratch copy: {scratch}")
    else:
        shutil.rmtree(scratch)
    return 1 if lived else 0


if __name__ == "__main__":
    sys.exit(main())
