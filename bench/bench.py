#!/usr/bin/env python3
"""Builds the release programs and measures them side by side with what they compete with.

For a 499-line list and for endless input it prints, for tunereg,
- wall time as a ratio to cat (the floor for a process that copies the list; on endless input, head -n 499,
  since cat would never end) and to an awk program that writes the same file, timed with hyperfine in
  rounds whose order alternates;
- user-space instructions, counted by valgrind's callgrind (the same count on a busy machine);
- peak resident memory for 1 line, 499 lines and endless input;
and for tunelist, on the largest plan that it accepts, 321 channels 3 MHz apart from 40 to 1000 MHz, one a line,
and on a table of as many rows and four columns, whose every column it tries: its wall time as a ratio to
tunereg's on the 499-line list, in the same rounds, its instructions on each against tunereg's, on half of
each (the cost grows with the plan, no faster), and its peak memory for 1 line, the 321 lines and endless input
(which it refuses at its 10,000th line).

Usage: bench/bench.py [--rounds N] [--runs N]
Needs hyperfine, valgrind and gdb: apt-get install -y hyperfine valgrind gdb
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "release", "tunereg")
TUNELIST = os.path.join(ROOT, "build", "release", "tunelist")

AWK = r"""BEGIN { printf "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1]\r\n" }
NR == 500 || $0 == "" { exit }
{ printf "\"%d\"=dword:%s\r\n", NR, $0 }"""

TARGET_INSTRUCTIONS = 800_000
TARGET_RATIO_TO_CAT = 1.1
# tunelist reads what each of its columns holds against the channels of every plan that it knows: it may take half
# as many instructions again as tunereg on its list, no more.
TARGET_TUNELIST = 1.5
PAGE_KIB = 4  # a list shorter than the 8 KiB input buffer leaves some of its pages untouched


CHANNELS = 321  # 3 MHz apart, the closest that TV channels lie: as many as the band of 40 to 1002 MHz holds


def plan_lines(count):
    """A plan of count channels, 3 MHz apart from 40 MHz, one a line."""
    return ["%d\n" % (40 + 3 * i) for i in range(count)]


def table_lines(count):
    """A table of count rows as a web page's copy has it: a header, then a channel's number, its picture, sound
    and centre frequencies between tabs."""
    return ["Channel\tPicture\tSound\tCentre\n"] + ["%d\t%d.25\t%d.75\t%d\n" % (i + 1, 40 + 3 * i, 41 + 3 * i, 42 + 3 * i)
                                                  for i in range(count)]


def sh(*args, **kwargs):
    return subprocess.run(args, check=True, **kwargs)


def build():
    sh("cmake", "--preset", "release", cwd=ROOT, stdout=subprocess.DEVNULL)
    sh("cmake", "--build", "--preset", "release", cwd=ROOT, stdout=subprocess.DEVNULL)


def timings(commands, rounds, runs):
    """Mean wall time of each command, one figure a round; the order of the commands alternates by round."""
    names = list(commands)
    means = {name: [] for name in names}
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "round.json")
        for r in range(rounds):
            order = names if r % 2 == 0 else names[::-1]
            sh("hyperfine", "--style", "none", "--warmup", "5", "--runs", str(runs), "--ignore-failure",
               "--export-json", report, *[commands[name] for name in order], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(report) as f:
                for name, result in zip(order, json.load(f)["results"]):
                    means[name].append(result["mean"])
    return means


def ratio(means, name, base):
    """The median over the rounds of name's time divided by base's time in the same round."""
    return statistics.median(a / b for a, b in zip(means[name], means[base]))


def instructions(before="", after="", program=PROGRAM):
    """User-space instructions of one run of a program, as callgrind counts them; before and after are
    what the shell line puts around the run, such as a pipe into it or a redirection of its input."""
    with tempfile.TemporaryDirectory() as folder:
        out_file = os.path.join(folder, "callgrind.out")
        line = f"valgrind --tool=callgrind --callgrind-out-file={out_file} {program} > /dev/null"
        result = subprocess.run(["bash", "-c", before + line + after], capture_output=True, text=True)
        return int(re.search(r"Collected : (\d+)", result.stderr)[1])


def peak_memory(list_file, program=PROGRAM):
    """Peak resident memory of one run in KiB, with standard input from a file or FIFO: the process's own
    high-water mark, read by gdb as the process exits. (GNU time's figure would count the pages of the
    process that starts the program too, which are more than this small program's own.)"""
    result = subprocess.run(["gdb", "-q", "-batch", "-ex", "catch syscall exit_group",
                             "-ex", f"run < {list_file} > /dev/null", "-ex", "info proc status", program],
                            capture_output=True, text=True)
    return int(re.search(r"VmHWM:\s*(\d+) kB", result.stdout)[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=10, help="rounds of hyperfine (default 10)")
    parser.add_argument("--runs", type=int, default=30, help="runs of each command in a round (default 30)")
    options = parser.parse_args()
    for tool in ("hyperfine", "valgrind", "gdb", "awk", "cmake", "yes"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: apt-get install -y hyperfine valgrind gdb")

    build()
    folder = tempfile.mkdtemp(prefix="tunereg-bench-")
    list_file = os.path.join(folder, "list.txt")
    one_file = os.path.join(folder, "one.txt")
    awk_file = os.path.join(folder, "tunereg.awk")
    with open(list_file, "w") as f:
        f.writelines("%08X\n" % (40000000 + 1900000 * i) for i in range(499))
    with open(one_file, "w") as f:
        f.write("1C40AA80\n")
    with open(awk_file, "w") as f:
        f.write(AWK)
    out = os.path.join(folder, "out")
    # tunelist's plans: the largest that it accepts, and a table of as many rows, each also at half its size.
    files = {}
    for name, lines in (("plan", plan_lines(CHANNELS)), ("half plan", plan_lines(CHANNELS // 2)),
                        ("table", table_lines(CHANNELS)), ("half table", table_lines(CHANNELS // 2)),
                        ("one", plan_lines(1))):
        files[name] = os.path.join(folder, name.replace(" ", "-") + ".txt")
        with open(files[name], "w") as f:
            f.writelines(lines)
    with open(files["plan"]) as f:
        converted = subprocess.run([TUNELIST], stdin=f, capture_output=True)
    if converted.returncode != 0 or converted.stdout.count(b"\n") != CHANNELS:
        sys.exit(f"tunelist does not convert the plan of {CHANNELS} channels: {converted.stderr[:300]!r}")
    with open(files["table"]) as f:
        refused = subprocess.run([TUNELIST], stdin=f, capture_output=True)
    if refused.returncode != 11 or b"/column 2" not in refused.stderr:
        sys.exit(f"tunelist does not name the columns of the table: {refused.stderr[:300]!r}")

    # The awk program is a fair competitor only if it writes the same file.
    subprocess.run(["bash", "-c", f"{PROGRAM} < {list_file} > {out}.1"])
    subprocess.run(["bash", "-c", f"awk -f {awk_file} < {list_file} > {out}.2"])
    with open(out + ".1", "rb") as a, open(out + ".2", "rb") as b:
        if a.read() != b.read():
            sys.exit("the awk program does not write the same file as tunereg")

    endless = "yes 00073B90"
    print(f"tunereg benchmark: {options.rounds} rounds of {options.runs} runs, order alternating\n")
    listed = timings({"cat": f"cat < {list_file} > {out}",
                      "tunereg": f"{PROGRAM} < {list_file} > {out}",
                      "awk": f"awk -f {awk_file} < {list_file} > {out}",
                      "tunelist": f"{TUNELIST} < {files['plan']} > {out}",
                      "tunelist, table": f"{TUNELIST} < {files['table']} > {out} 2>&1"}, options.rounds, options.runs)
    unending = timings({"head": f"{endless} | head -n 499 > {out}",
                        "tunereg": f"{endless} | {PROGRAM} > {out}",
                        "awk": f"{endless} | awk -f {awk_file} > {out}"}, options.rounds, options.runs)

    count_list = instructions(after=f" < {list_file}")
    count_endless = instructions(before=f"{endless} | ")
    memory_one = peak_memory(one_file)
    memory_list = peak_memory(list_file)
    fifo = os.path.join(folder, "endless")
    os.mkfifo(fifo)
    yes = subprocess.Popen(["bash", "-c", f"{endless} > {fifo}"], stderr=subprocess.DEVNULL)
    memory_endless = peak_memory(fifo)
    yes.wait()
    counts = {name: instructions(after=f" < {path}", program=TUNELIST) for name, path in files.items()}
    tunelist_memory = [peak_memory(files["one"], TUNELIST), peak_memory(files["plan"], TUNELIST),
                       peak_memory(files["table"], TUNELIST)]
    yes = subprocess.Popen(["bash", "-c", f"yes 474.25 > {fifo}"], stderr=subprocess.DEVNULL)
    tunelist_memory.append(peak_memory(fifo, TUNELIST))
    yes.wait()

    to_cat = ratio(listed, "tunereg", "cat")
    ms = 1000 * statistics.median(listed["tunereg"])
    print("wall time (median of the rounds' ratios)")
    print(f"  499-line list   tunereg {ms:.2f} ms: {to_cat:.2f}x cat, "
          f"{ratio(listed, 'tunereg', 'awk'):.2f}x awk")
    ms = 1000 * statistics.median(unending["tunereg"])
    print(f"  endless input   tunereg {ms:.2f} ms: {ratio(unending, 'tunereg', 'head'):.2f}x head -n 499, "
          f"{ratio(unending, 'tunereg', 'awk'):.2f}x awk")
    print("user-space instructions (callgrind)")
    print(f"  499-line list   {count_list:,}")
    print(f"  endless input   {count_endless:,}")
    print("peak resident memory")
    print(f"  1 line {memory_one} KiB, 499 lines {memory_list} KiB, endless input {memory_endless} KiB")
    print(f"tunelist on {CHANNELS} channels 3 MHz apart, against tunereg on the 499-line list")
    for name, label in (("plan", "a plan"), ("table", "a table")):
        ms = 1000 * statistics.median(listed["tunelist" if name == "plan" else "tunelist, table"])
        key = "tunelist" if name == "plan" else "tunelist, table"
        print(f"  {label:<8}  wall time {ms:.2f} ms: {ratio(listed, key, 'tunereg'):.2f}x tunereg; instructions "
              f"{counts[name]:,} ({counts[name] / count_list:.2f}x tunereg's), at half its size "
              f"{counts['half ' + name]:,}")
    print(f"  peak memory     1 line {tunelist_memory[0]} KiB, the plan {tunelist_memory[1]} KiB, the table "
          f"{tunelist_memory[2]} KiB, endless input {tunelist_memory[3]} KiB")

    memories = (memory_one, memory_list, memory_endless)
    verdicts = [
        (count_list <= TARGET_INSTRUCTIONS, f"at most {TARGET_INSTRUCTIONS:,} instructions for the 499-line list"),
        (to_cat <= TARGET_RATIO_TO_CAT, f"within {TARGET_RATIO_TO_CAT}x of cat"),
        (max(memories) - min(memories) <= PAGE_KIB, "the same peak memory for all three inputs, to a page"),
        (counts["plan"] <= TARGET_TUNELIST * count_list,
         f"tunelist takes at most {TARGET_TUNELIST}x tunereg's instructions on its list, on the plan"),
        (counts["table"] <= TARGET_TUNELIST * count_list,
         f"tunelist takes at most {TARGET_TUNELIST}x tunereg's instructions on its list, on the table, each column "
         "tried and classed"),
        (all(counts[name] - counts["one"] <= 2.1 * (counts["half " + name] - counts["one"]) for name in ("plan", "table")),
         "tunelist's cost grows no faster than its plan: twice the plan, twice the instructions"),
    ]
    print("targets")
    for met, text in verdicts:
        print(f"  {'met   ' if met else 'MISSED'} {text}")
    shutil.rmtree(folder)
    return 0 if all(met for met, _ in verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
