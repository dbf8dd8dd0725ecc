#!/usr/bin/env python3
"""Set-up and checks around the tests: the other builds, Wine's server, the Windows executable's imports.

  support.py build PRESET         configure and build a preset of the project (the source folder is the
                                  working directory)
  support.py wine-start PREFIX    make a Wine prefix and keep one Wine server running for the test run
  support.py wine-stop PREFIX     stop that server
  support.py imports EXE          fail if the Windows executable imports a DLL that is not Windows' own
  support.py package PRESET       build the ZIP for users from a preset's build and check what it holds
  support.py check TOOL ARG...    run a checking tool, such as clang-tidy, on the sources

A tool that is missing makes the step report as skipped (exit status 77) and name the package that
brings it, unless TUNEREG_REQUIRE_ALL=1, as on CI, where a missing tool is an error.
"""

import glob
import os
import shutil
import subprocess
import sys
import zipfile

SKIPPED = 77

# The tool each step needs, and the Debian package that brings it.
PACKAGES = {
    "x86_64-w64-mingw32-g++": "g++-mingw-w64-x86-64",
    "x86_64-w64-mingw32-objdump": "binutils-mingw-w64-x86-64",
    "wine": "wine wine64",
    "valgrind": "valgrind",
    "clang-tidy": "clang-tidy",
    "cppcheck": "cppcheck",
    "clang-format": "clang-format",
}

# What a stock 64-bit Windows has: the kernel and the C run time.
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll"}


def need(tool):
    if shutil.which(tool):
        return
    skip_or_fail(f"{tool} is missing: apt-get install -y {PACKAGES[tool]}")


def skip_or_fail(text):
    if os.environ.get("TUNEREG_REQUIRE_ALL") == "1":
        sys.exit(f"error: {text}")
    print(f"skipped: {text}")
    sys.exit(SKIPPED)


def need_file(path):
    if not os.path.exists(path):
        skip_or_fail(f"{path} was not built")


def run(*args, **kwargs):
    print("+", " ".join(args), flush=True)
    subprocess.run(args, check=True, **kwargs)


def wine_environment(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)  # no window may open
    return env


def build(preset):
    if preset == "windows":
        need("x86_64-w64-mingw32-g++")
    run("cmake", "--preset", preset)
    run("cmake", "--build", "--preset", preset)


def wine_start(prefix):
    need("wine")
    env = wine_environment(prefix)
    os.makedirs(prefix, exist_ok=True)
    # Wine's server and services outlive this step: they must not hold its output open, or the test
    # runner would wait for them.
    with open(prefix + ".log", "ab") as log:
        quiet = {"env": env, "stdin": subprocess.DEVNULL, "stdout": log, "stderr": log}
        run("wineserver", "-p", **quiet)
        run("wineboot", "-i", **quiet)
    print("Wine's messages are in", prefix + ".log")


def wine_stop(prefix):
    need("wine")
    run("wineserver", "-k", env=wine_environment(prefix))


def imports(exe):
    need("x86_64-w64-mingw32-objdump")
    need_file(exe)
    table = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], check=True, capture_output=True, text=True)
    dlls = [line.split(":", 1)[1].strip() for line in table.stdout.splitlines() if "DLL Name:" in line]
    print(exe, "imports", ", ".join(dlls))
    foreign = [dll for dll in dlls if dll.lower() not in WINDOWS_DLLS]
    if not dlls or foreign:
        sys.exit(f"error: {exe} imports {', '.join(foreign) or 'no DLL at all'}")


def package(preset):
    need_file(f"build/{preset}/tunereg.exe")
    run("cpack", "--preset", preset)
    zips = glob.glob(f"build/{preset}/tunereg-*.zip")
    if len(zips) != 1:
        sys.exit(f"error: cpack made {zips or 'no ZIP'}")
    names = sorted(name for name in zipfile.ZipFile(zips[0]).namelist() if not name.endswith("/"))
    print(zips[0], "holds", ", ".join(names))
    wanted = sorted(["tunereg.exe", "README.md", "LICENSE", "examples/frequencies.txt"])
    if names != wanted:
        sys.exit(f"error: the ZIP should hold {', '.join(wanted)}")


def check(tool, *args):
    need(tool)
    run(tool, *args)


def main():
    steps = {"build": build, "wine-start": wine_start, "wine-stop": wine_stop, "imports": imports, "package": package,
             "check": check}
    if len(sys.argv) < 3 or sys.argv[1] not in steps:
        sys.exit(__doc__)
    try:
        steps[sys.argv[1]](*sys.argv[2:])
    except subprocess.CalledProcessError as error:
        sys.exit(f"error: {error}")


if __name__ == "__main__":
    main()
