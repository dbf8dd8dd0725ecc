#!/usr/bin/env python3
"""Set-up and checks around the tests: the other builds, Wine's server, the Windows executables and ZIPs.

  support.py build PRESET           configure and build a preset of the project (the source folder is the
                                    working directory)
  support.py wine-start PREFIX      make a Wine prefix and keep one Wine server running for the test run
  support.py wine-stop PREFIX       stop that server
  support.py executable DIR ARCH    check the header and imports of each Windows executable in a folder: the
                                    machine that ARCH (x64 or x86) names, Windows 7 or earlier as the least
                                    Windows version, no DLL that is not Windows' own
  support.py package PRESET VERSION build the ZIP for users from a preset's build and check what it holds
  support.py install BUILD          install a native build into a new folder and check the layout
  support.py reproducible ARCH...   build and package the source twice elsewhere and compare the results
  support.py check TOOL ARG...      run a checking tool, such as clang-tidy, on the sources
  support.py check-windows ARCH BUILD SOURCE...
                                    run clang-tidy on the sources as a Windows build compiles them, with the
                                    headers of its MinGW-w64 compiler
  support.py missing                name each tool of the tests that is missing here, and its package

A tool that is missing makes the step report as skipped (exit status 77) and name the package that
brings it, unless TUNEREG_REQUIRE_ALL=1, as on CI, where a missing tool is an error.
"""

import glob
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

SKIPPED = 77
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

WINE32 = "/usr/lib/wine/wine"  # Wine's loader for 32-bit programs

# The tool each step needs, and the Debian package that brings it.
PACKAGES = {
    "x86_64-w64-mingw32-g++": "g++-mingw-w64-x86-64",
    "x86_64-w64-mingw32-objdump": "binutils-mingw-w64-x86-64",
    "x86_64-w64-mingw32-windres": "binutils-mingw-w64-x86-64",
    "i686-w64-mingw32-g++": "g++-mingw-w64-i686",
    "i686-w64-mingw32-objdump": "binutils-mingw-w64-i686",
    "i686-w64-mingw32-windres": "binutils-mingw-w64-i686",
    "wine": "wine wine64",
    WINE32: "wine32:i386 (first: dpkg --add-architecture i386 && apt-get update); then delete the Wine prefix",
    "valgrind": "valgrind",
    "faketime": "faketime",
    "clang-tidy": "clang-tidy",
    "cppcheck": "cppcheck",
    "clang-format": "clang-format",
}

# Each Windows build: its preset, the prefix of its MinGW-w64 tools and the machine in its PE header.
ARCHES = {
    "x64": ("windows-x64", "x86_64-w64-mingw32-", 0x8664),
    "x86": ("windows-x86", "i686-w64-mingw32-", 0x14C),
}

# What a stock Windows has: the kernel and the C run time, and of them the functions that the executables
# call, each of which Windows 7 (and every Windows since XP) has. A new one must be checked against
# Windows 7's documentation before it is added here.
WINDOWS_7 = (6, 1)
WINDOWS_7_IMPORTS = {
    "kernel32.dll": """DeleteCriticalSection EnterCriticalSection FreeLibrary GetConsoleMode GetCurrentProcess
        GetFullPathNameA GetLastError GetModuleHandleA GetModuleHandleW GetProcAddress GetStartupInfoA GetStdHandle
        InitializeCriticalSection IsDBCSLeadByteEx IsWow64Process LeaveCriticalSection LoadLibraryA MoveFileExA
        MultiByteToWideChar ReadConsoleW ReadFile SetUnhandledExceptionFilter Sleep TlsGetValue VirtualProtect
        VirtualQuery
        WideCharToMultiByte WriteConsoleW __C_specific_handler""".split(),
    "msvcrt.dll": """___lc_codepage_func ___mb_cur_max_func __getmainargs __initenv __iob_func __mb_cur_max
        __p__acmdln __p__commode __p__fmode __set_app_type __setusermatherr _acmdln _amsg_exit _cexit _commode
        _errno _fileno _fmode _initterm _iob _lock _onexit _setmode _unlock abort atoi calloc exit fclose feof
        ferror fflush fgets fopen fprintf fputc fputs fread free fwrite getc localeconv malloc memchr memcmp memcpy
        memmove memset puts remove setlocale signal strchr strcmp strcspn strerror strlen strncmp strspn strstr
        strtol strtoul ungetc vfprintf wcslen""".split(),
    # tunelist's check reads the registry.
    "advapi32.dll": "RegCloseKey RegEnumKeyExA RegEnumValueA RegOpenKeyExA RegQueryValueExA".split(),
}
# The executables that each Windows ZIP holds.
EXECUTABLES = ["tunereg.exe", "tunelist.exe"]

# Header flags: the image can be moved (ASLR), anywhere in 64 bits, and its data is never run (DEP); and,
# in the COFF header, that its base relocations were removed.
DYNAMIC_BASE, NX_COMPAT, HIGH_ENTROPY_VA = 0x40, 0x100, 0x20
RELOCS_STRIPPED = 0x1

# The guide for Windows users, README.txt in the ZIPs, and the README of the source.
GUIDE = "windows/README.txt"
DOCUMENTS = ["README.md", GUIDE]

# What each ZIP holds: the file in the ZIP, and the source file that it is made of with CR LF line ends.
PACKAGE_TEXTS = {"README.txt": GUIDE, "README-he.txt": "windows/README-he.txt", "LICENSE.txt": "LICENSE", "make-key.reg": "windows/make-key.reg",
                 "no-key.reg": "windows/no-key.reg",
                 "examples/mhz.txt": "examples/mhz.txt", "set-channels.cmd": "windows/set-channels.cmd",
                 "change-channels.cmd": "windows/change-channels.cmd", "shared.cmd": "windows/shared.cmd",
                 "go-back-previous.cmd": "windows/go-back.cmd", "go-back-original.cmd": "windows/go-back.cmd"}
# The texts in the user's own letters, UTF-8 with its mark; every other text is plain ASCII.
UTF8_TEXTS = {"README-he.txt"}


def is_utf8(data):
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


# The import file that removes the values 1 to 499 (all that tunereg writes): make-key.reg, then a line each.
REMOVE_CHANNELS = "remove-channels-1-to-499.reg"


def need(tool):
    if shutil.which(tool):
        return
    skip_or_fail(f"{tool} is missing: apt-get install -y {PACKAGES[tool]}")


def missing():
    """Names each tool of the tests that is missing, with the package that brings it."""
    for tool, package in PACKAGES.items():
        if not shutil.which(tool):
            print(f"  {tool}: apt-get install -y {package}")


def skip_or_fail(text):
    if os.environ.get("TUNEREG_REQUIRE_ALL") == "1":
        sys.exit(f"error: {text}")
    print(f"skipped: {text}")
    sys.exit(SKIPPED)


def need_file(path):
    if not os.path.exists(path):
        skip_or_fail(f"{path} was not built")


def fail(text):
    sys.exit(f"error: {text}")


def run(*args, **kwargs):
    print("+", " ".join(args), flush=True)
    subprocess.run(args, check=True, **kwargs)


def output(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def wine_environment(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)  # no window may open
    return env


def pe_header(path):
    """The fields of a Windows executable's COFF and optional headers that the checks read."""
    with open(path, "rb") as f:
        data = f.read(4096)
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        fail(f"{path} is not a Windows executable")
    machine, _, _, symbols_at, symbols, _, characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24  # after the signature and the COFF header
    (magic,) = struct.unpack_from("<H", data, optional)
    major, minor = struct.unpack_from("<HH", data, optional + 48)
    subsystem, dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
    directories = optional + (112 if magic == 0x20B else 96)  # PE32+ or PE32
    _, relocations = struct.unpack_from("<II", data, directories + 5 * 8)  # the base relocation table
    return {"machine": machine, "subsystem": subsystem, "version": (major, minor), "symbols_at": symbols_at,
            "symbols": symbols, "characteristics": characteristics, "dll_characteristics": dll_characteristics,
            "relocations": relocations}


def need_wine_for(exe):
    need("wine")
    if pe_header(exe)["machine"] == ARCHES["x86"][2]:
        need(WINE32)


def build(preset, source=ROOT, env=None, clock=()):
    """Configures and builds a preset; clock, where given, is a command line that runs each step at a
    faked time."""
    for windows_preset, tools, _ in ARCHES.values():
        if preset == windows_preset:
            need(tools + "g++")
    run(*clock, "cmake", "--preset", preset, cwd=source, env=env, stdout=subprocess.DEVNULL)
    run(*clock, "cmake", "--build", "--preset", preset, cwd=source, env=env)


def wine_start(prefix):
    need("wine")
    env = wine_environment(prefix)
    if os.path.exists(WINE32) and os.path.isdir(prefix) and not os.path.isdir(os.path.join(prefix, "drive_c/windows/syswow64")):
        # Made before Wine's 32-bit half was installed, such a prefix would start no program at all.
        print("making the Wine prefix anew: it has no 32-bit Windows folder")
        shutil.rmtree(prefix)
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


def executable(folder, arch):
    for name in EXECUTABLES:
        check_executable(os.path.join(folder, name), arch)


def check_executable(exe, arch):
    _, tools, wanted_machine = ARCHES[arch]
    need(tools + "objdump")
    need_file(exe)
    header = pe_header(exe)
    machine, subsystem, version = header["machine"], header["subsystem"], header["version"]
    print(f"{exe}: machine {machine:#x}, subsystem {subsystem}, version {version[0]}.{version[1]}, "
          f"DllCharacteristics {header['dll_characteristics']:#06x}, {header['symbols']} symbols, "
          f"{header['relocations']} bytes of base relocations")
    if machine != wanted_machine:
        fail(f"{exe} is for the machine {machine:#x}, not {wanted_machine:#x} ({arch})")
    if subsystem != 3:
        fail(f"{exe} is not a console program (subsystem {subsystem})")
    if version > WINDOWS_7:
        fail(f"{exe} needs Windows {version[0]}.{version[1]}: Windows 7 (6.1) would not start it")
    if header["symbols_at"] or header["symbols"]:
        fail(f"{exe} keeps a symbol table of {header['symbols']} symbols")
    # Windows loads the program at a random address (ASLR) and runs no code from its data (DEP) only if
    # the header asks for it, and can move it only where the base relocations are kept.
    wanted = DYNAMIC_BASE | NX_COMPAT | (HIGH_ENTROPY_VA if arch == "x64" else 0)
    if header["dll_characteristics"] & wanted != wanted:
        fail(f"{exe} has DllCharacteristics {header['dll_characteristics']:#06x}, without all of {wanted:#06x}")
    if header["characteristics"] & RELOCS_STRIPPED or not header["relocations"]:
        fail(f"{exe} has no base relocations: Windows cannot load it at another address")
    imports = {}  # DLL: the functions taken from it
    dll = None
    for line in output(tools + "objdump", "-p", exe).splitlines():
        if "DLL Name:" in line:
            dll = line.split(":", 1)[1].strip()
            imports[dll] = []
        elif dll and re.fullmatch(r"\s+[0-9a-f]+\s+\d+\s+\S+", line):
            imports[dll].append(line.split()[-1])
        elif not line.strip():
            dll = None
    print(exe, "imports", ", ".join(imports))
    foreign = [dll for dll in imports if dll.lower() not in WINDOWS_7_IMPORTS]
    if not imports or foreign:
        fail(f"{exe} imports {', '.join(foreign) or 'no DLL at all'}")
    for dll, functions in imports.items():
        unknown = sorted(set(functions) - set(WINDOWS_7_IMPORTS[dll.lower()]))
        if not functions or unknown:
            fail(f"{exe} takes from {dll} {', '.join(unknown) or 'no function'}, not checked against Windows 7")


def version_resource(exe, tools):
    """The version resource as windres shows it: the binary FILEVERSION and PRODUCTVERSION, the texts, the
    names of the string blocks and the translations (language and code page) that it declares."""
    rc = output(tools + "windres", "--input-format", "coff", "--output-format", "rc", "--input", exe)
    fields = {m[1]: tuple(int(n) for n in m[2].split(",")) for m in re.finditer(r"^ (FILEVERSION|PRODUCTVERSION) ([\d, ]+)$", rc, re.M)}
    texts = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', rc))
    blocks = [name.upper() for name in re.findall(r'BLOCK "([0-9A-Fa-f]{8})"', rc)]
    translation = re.search(r'VALUE "Translation",((?:\s*0x[0-9a-fA-F]+,\s*\d+,?)+)', rc)
    numbers = [int(n, 0) for n in re.findall(r"0x[0-9a-fA-F]+|\d+", translation[1])] if translation else []
    translations = [f"{language:04X}{code_page:04X}" for language, code_page in zip(numbers[::2], numbers[1::2])]
    return fields, texts, blocks, translations


def check_package_exe(exe, tools, version):
    name = os.path.basename(exe)
    sections = re.findall(r"^\s*\d+\s+(\S+)", output(tools + "objdump", "-h", exe), re.M)
    print(f"{name}: sections", ", ".join(sections))
    if not sections or any(section.startswith(".debug") for section in sections):
        fail(f"{name} keeps its debug sections")
    fields, texts, blocks, translations = version_resource(exe, tools)
    print(f"{name}: version resource", fields, texts, "string blocks", blocks, "translations", translations)
    # Explorer shows the texts of the string block that the translation names, and no text without one.
    if not blocks or blocks != translations:
        fail(f"the version resource's translations {translations} do not name its string blocks {blocks}")
    numbers = tuple(int(n) for n in version.split(".")) + (0,)
    wanted = {"FileVersion": version, "ProductVersion": version, "ProductName": "tunereg",
              "OriginalFilename": name, "InternalName": name.removesuffix(".exe")}
    if fields != {"FILEVERSION": numbers, "PRODUCTVERSION": numbers}:
        fail(f"{name}'s version resource gives {fields}, not {version}")
    for field, text in wanted.items():
        if texts.get(field) != text:
            fail(f"{name}'s version resource's {field} is {texts.get(field)!r}, not {text!r}")
    for field in ("FileDescription", "LegalCopyright"):
        if not texts.get(field):
            fail(f"{name}'s version resource has no {field}")


def check_documents(version, release_time):
    """Every version, ZIP name and date that the documents show is this release's."""
    release_date = time.strftime("%Y-%m-%d", time.gmtime(release_time))
    for document in DOCUMENTS:
        with open(os.path.join(ROOT, document), encoding="utf-8") as f:
            text = f.read()
        versions = re.findall(r"(?<![\d.])\d{1,2}\.\d{1,2}\.\d+(?![\d.])", text)  # not 474.000.000, a number
        zips = re.findall(r"tunereg-([^\s`]*?)-windows-x(?:64|86)\.zip", text)
        dates = re.findall(r"(?<!\d)\d{4}-\d\d-\d\d(?!\d)", text)
        print(f"{document} shows the versions {sorted(set(versions))}, the ZIPs of {sorted(set(zips))} and the "
              f"dates {sorted(set(dates))}")
        if not versions or set(versions + zips) != {version}:
            fail(f"{document} shows other versions than {version}: {sorted(set(versions + zips))}")
        if set(dates) - {release_date}:
            fail(f"{document} shows other dates than the release date {release_date}: {sorted(set(dates))}")


def package(preset, version, release_time):
    release_time = int(release_time)
    check_documents(version, release_time)
    arch = preset.removeprefix("windows-")
    _, tools, _ = ARCHES[arch]
    need(tools + "objdump")
    need(tools + "windres")
    folder = os.path.join(ROOT, "build", preset)
    for exe in EXECUTABLES:
        need_file(os.path.join(folder, exe))
    name = f"tunereg-{version}-{preset}.zip"
    for old in glob.glob(os.path.join(folder, "tunereg-*.zip*")):
        os.remove(old)
    run("cpack", "--preset", preset, cwd=ROOT)
    made = sorted(os.path.basename(path) for path in glob.glob(os.path.join(folder, "tunereg-*.zip*")))
    if made != [name, name + ".sha256"]:
        fail(f"cpack made {made}, not {name} and {name}.sha256")
    path = os.path.join(folder, name)
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(path + ".sha256") as f:
        if f.read() != f"{digest}  {name}\n":
            fail(f"{name}.sha256 does not hold the ZIP's SHA-256, {digest}")

    with zipfile.ZipFile(path) as archive, tempfile.TemporaryDirectory() as temp:
        names = sorted(n for n in archive.namelist() if not n.endswith("/"))
        print(name, "holds", ", ".join(names))
        wanted = sorted([*EXECUTABLES, REMOVE_CHANNELS, *PACKAGE_TEXTS])
        if names != wanted:
            fail(f"the ZIP should hold {', '.join(wanted)}")
        removal = archive.read("make-key.reg") + b"".join(b'"%d"=-\r\n' % n for n in range(1, 500))
        if archive.read(REMOVE_CHANNELS) != removal:
            fail(f"{REMOVE_CHANNELS} is not make-key.reg and a line that removes each of the values 1 to 499")
        for text, source in PACKAGE_TEXTS.items():
            with open(os.path.join(ROOT, source), "rb") as f:
                original = f.read()
            data = archive.read(text)
            if data.count(b"\r\n") != data.count(b"\n") or data.count(b"\r\n") != data.count(b"\r"):
                fail(f"{text} has line ends other than CR LF")
            if data != original.replace(b"\n", b"\r\n"):
                shipped, wanted = data.split(b"\r\n"), original.split(b"\n")
                line = next((n for n, (a, b) in enumerate(zip(shipped, wanted)) if a != b), min(len(shipped), len(wanted)))
                fail(f"{text} is not {source} with CR LF line ends: its line {line + 1} is "
                     f"{shipped[line] if line < len(shipped) else 'missing'!r}, where {source} has "
                     f"{wanted[line] if line < len(wanted) else 'none'!r}")
            if text in UTF8_TEXTS:
                # A text in the user's own letters: UTF-8 with its mark, which every Notepad reads as UTF-8.
                if not data.startswith(b"\xef\xbb\xbf") or not is_utf8(data):
                    fail(f"{text} is not UTF-8 with its mark: Notepad may show it wrong")
            elif text.endswith((".txt", ".cmd")) and not data.isascii():
                fail(f"{text} is not plain ASCII: Notepad and cmd.exe may show it wrong")
        stamps = {info.date_time for info in archive.infolist()}
        release = time.gmtime(release_time)[:6]
        if stamps != {release}:
            fail(f"the ZIP's entries are dated {sorted(stamps)}, not the release time {release}")
        for program in EXECUTABLES:
            exe = archive.extract(program, temp)
            with open(exe, "rb") as packed, open(os.path.join(folder, program), "rb") as built:
                if packed.read() != built.read():
                    fail(f"the ZIP's {program} is not the executable that was built and checked")
            check_package_exe(exe, tools, version)
        sizes = ", ".join(f"{program}: {archive.getinfo(program).file_size} bytes" for program in EXECUTABLES)
    print(f"{name}: {os.path.getsize(path)} bytes; {sizes}")


def install(build_dir):
    with tempfile.TemporaryDirectory() as prefix:
        run("cmake", "--install", build_dir, "--prefix", prefix)
        found = sorted(os.path.relpath(os.path.join(folder, f), prefix)
                       for folder, _, files in os.walk(prefix) for f in files)
    wanted = sorted(["bin/tunereg", "bin/tunelist", "share/doc/tunereg/README.md", "share/doc/tunereg/guide.txt",
                     "share/doc/tunereg/LICENSE", "share/doc/tunereg/examples/mhz.txt"])
    print("installed:", ", ".join(found))
    if found != wanted:
        fail(f"the install should make {', '.join(wanted)}")


def reproducible(*arches):
    for arch in arches:
        need(ARCHES[arch][1] + "g++")
    need("faketime")
    made = []
    with tempfile.TemporaryDirectory() as temp:
        # Two copies of the source in folders of different names and depths, with other file times, time
        # zones and umasks, built one after the other, the second with the clock years ahead, so that a
        # build date that leaks into a file shows. (Under faketime a process keeps the time zone it
        # started with, whatever it sets later, so that build is the one in UTC.)
        later = "@2031-07-14 15:26:53"
        builds = [("a/tunereg", "EST5", 0, 0o022, ()), ("b/elsewhere/tunereg-copy", "UTC0", 86400, 0o002,
                                                        ("faketime", "-f", later))]
        for n, (where, zone, age, umask, clock) in enumerate(builds):
            os.umask(umask)
            source = os.path.join(temp, where)
            shutil.copytree(ROOT, source, ignore=shutil.ignore_patterns("build", ".git"))
            then = time.time() - age
            for folder, _, files in os.walk(source):
                for f in files:
                    os.utime(os.path.join(folder, f), (then, then))
            env = dict(os.environ, TZ=zone)
            env.pop("SOURCE_DATE_EPOCH", None)
            if clock:
                year = subprocess.run([*clock, "date", "+%Y"], env=env, check=True, capture_output=True, text=True)
                if year.stdout.strip() != later[1:5]:
                    fail(f"faketime did not move the clock to {later[1:5]}: the year is {year.stdout.strip()}")
            files = {}
            for arch in arches:
                preset = ARCHES[arch][0]
                build(preset, source, env, clock)
                run(*clock, "cpack", "--preset", preset, cwd=source, env=env, stdout=subprocess.DEVNULL)
                for path in [*(os.path.join(source, "build", preset, exe) for exe in EXECUTABLES),
                             *glob.glob(os.path.join(source, "build", preset, "tunereg-*.zip*"))]:
                    with open(path, "rb") as f:
                        files[os.path.relpath(path, source)] = f.read()
            made.append(files)
            if n == 0:
                time.sleep(2)  # a ZIP's times count in steps of two seconds
    first, second = made
    if sorted(first) != sorted(second) or len(first) != (len(EXECUTABLES) + 2) * len(arches):
        fail(f"the two builds made different files: {sorted(first)} and {sorted(second)}")
    for name, data in sorted(first.items()):
        same = "the same" if second[name] == data else "DIFFERENT"
        print(f"{name}: {len(data)} bytes, SHA-256 {hashlib.sha256(data).hexdigest()}, {same} in both builds")
    different = [name for name in first if first[name] != second[name]]
    if different:
        fail(f"the two builds differ in {', '.join(sorted(different))}")


def check(tool, *args):
    need(tool)
    run(tool, *args)


def check_windows(arch, build_dir, *sources):
    """clang-tidy on the sources as the Windows build compiles them, so that what only Windows compiles is
    checked too: MinGW-w64's target, its C++ headers and Windows' headers, with clang's own for the compiler's
    built-ins (GCC's do not suit clang)."""
    _, tools, _ = ARCHES[arch]
    need(tools + "g++")
    need("clang-tidy")
    need_file(os.path.join(build_dir, "compile_commands.json"))
    said = subprocess.run([tools + "g++", "-E", "-x", "c++", "-", "-v"], input="", capture_output=True, text=True).stderr
    searched = said.split("#include <...> search starts here:")[1].split("End of search list.")[0].split()
    headers = [f"--extra-arg=-isystem{folder}" for folder in searched if "/c++" in folder]
    run("clang-tidy", "--quiet", "-p", build_dir, f"--extra-arg=--target={tools[:-1]}", "--extra-arg=-nostdinc++",
        *headers, *sources)


def main():
    steps = {"missing": missing, "build": build, "wine-start": wine_start, "wine-stop": wine_stop, "executable": executable,
             "package": package, "install": install, "reproducible": reproducible, "check": check,
             "check-windows": check_windows}
    if len(sys.argv) < 2 or sys.argv[1] not in steps:
        sys.exit(__doc__)
    try:
        steps[sys.argv[1]](*sys.argv[2:])
    except subprocess.CalledProcessError as error:
        sys.exit(f"error: {error}")


if __name__ == "__main__":
    main()
