"""A Windows machine of Wine's own for the tests that run the scripts and follow the guide: a Wine prefix with
the ZIP unpacked into C:\\Program Files\\tunereg, cmd.exe windows that open in C:\\Windows\\System32 and take
typed lines, the registry views read back with reg, and what the tests compare them with.

A window without administrator rights is Wine run as an unprivileged account (nobody) whose tunereg folder
belongs to root: Wine then refuses to change that folder, as Windows does for such a window.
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
from common import HEAD, PACKAGE, TIMEOUT, query_values

GUIDE_KEY = r"HKLM\SOFTWARE\Microsoft\TV System Services\TVAutoTune\TS972-1"
WOW64_KEY = r"HKLM\SOFTWARE\Wow6432Node\Microsoft\TV System Services\TVAutoTune\TS972-1"
WINE64 = "/usr/lib/wine/wine64"  # Wine's loader for 64-bit programs: cmd and reg as on 64-bit Windows
HOLDER = os.path.join(support.ROOT, "tests", "hold_file.cpp")
NOTEPAD = os.path.join(support.ROOT, "tests", "notepad.cpp")
FOLDER = r"C:\Program Files\tunereg"
NOBODY = 65534  # the unprivileged account, and its group

# A typed line that takes longer than this has hung or waits for an answer (time enough on a loaded
# machine: a line takes a second or two under Wine, a script a minute at most).
LINE_TIME = 240
ANSWER = re.compile(r"\((?:Yes\|No|Yes/No|Y/N|[\d/-]+/N)\)", re.I)  # what reg, copy, del and the scripts ask
QUESTION = re.compile(r"\((?:Y/N|[\d/-]+/N)\) ")  # what the scripts ask: Set these ...? (Y/N), or a column (3/4/N)
PROBE = "echo ##status %ERRORLEVEL%##"
STATUS = re.compile(r"##status (\d+)##")
# What Wine's cmd.exe shows where Wine did not start a program, as it now and then fails to under load.
WINE_DID_NOT_START = r"Can't recognize|ShellExecuteEx failed"
PROMPT_AT_END = re.compile(r"(?:\A|\n)[A-Z]:\\[^\r\n>]*>\Z")  # the prompt, once a line has ended
PRESS_A_KEY = "Press any key to continue"  # what pause shows, in Wine as in Windows

# The copies of the key that set-channels.cmd keeps in the tunereg folder, and those being made.
COPIES = re.compile(r"(original|previous)(-\d\d)?\.reg")
NEW_COPIES = re.compile(r"new-(original|previous)(-\d\d)?\.reg")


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


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mhz_file(mhz, end=b"\r\n"):
    return b"".join(m.encode() + end for m in mhz)


class Windows:
    """A Wine prefix of its own, as a Windows machine whose user follows the guide: the ZIP unpacked into
    C:\\Program Files\\tunereg, and commands typed into cmd.exe windows that open in C:\\Windows\\System32."""

    def __init__(self, test, bits, unprivileged=False):
        self.test = test
        self.bits = bits
        # Wine as an account without rights needs to reach its prefix, wherever TMPDIR is: it lives in /tmp,
        # which every account may use.
        self.root = test.enterContext(tempfile.TemporaryDirectory(dir="/tmp" if unprivileged else None))
        self.env = support.wine_environment(os.path.join(self.root, "prefix"))
        if bits == 32:
            self.env["WINEARCH"] = "win32"
        self.loader = WINE64 if bits == 64 else "wine"
        # A home of its own: Wine makes the user's Documents a link to it, which no other machine may share.
        # Wine as an account without rights runs with a prefix and a home that belong to that account.
        home = os.path.join(self.root, "home")
        for folder in (self.env["WINEPREFIX"], home):
            os.makedirs(folder)
        self.env["HOME"] = home
        self.as_user = None
        if unprivileged:
            # Wine's server makes its folder in TMPDIR: that account gets one of its own.
            temporary = os.path.join(self.root, "tmp")
            os.makedirs(temporary)
            os.chmod(self.root, 0o755)
            for folder in (self.env["WINEPREFIX"], home, temporary):
                os.chown(folder, NOBODY, NOBODY)
            self.env.update(USER="nobody", LOGNAME="nobody", TMPDIR=temporary)
            self.as_user = become_nobody
        # The registry views as reg names them: two on 64-bit Windows, one on 32-bit Windows; and as
        # tunelist's check names them.
        self.flags = {"64-bit": ["/reg:64"], "32-bit": ["/reg:32"]} if bits == 64 else {"one view": []}
        self.labels = {"64-bit": "64-bit view", "32-bit": "32-bit view"} if bits == 64 else {"one view": "Registry"}
        # One Wine server for all that the test runs, so that each command starts as fast as on Windows.
        quiet = {"env": self.env, "stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
                 "stderr": subprocess.DEVNULL, "check": True, "timeout": 300, "preexec_fn": self.as_user}
        subprocess.run(["wineserver", "-p"], **quiet)
        test.addCleanup(subprocess.run, ["wineserver", "-k"], env=self.env, preexec_fn=self.as_user)
        subprocess.run(["wineboot", "-i"], **quiet)
        self.drive = os.path.join(self.env["WINEPREFIX"], "drive_c")
        self.folder = self.unix(FOLDER)
        self.system32 = os.path.join(self.drive, "windows", "system32")
        with zipfile.ZipFile(PACKAGE) as archive:
            archive.extractall(self.folder)  # by root: an unprivileged account may not change it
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

    def cmd(self, lines, loader=None, file_size=None, cwd=None, answers=()):
        """Types the lines into a new cmd.exe window, which opens in C:\\Windows\\System32, one at a time as a
        user does, each once the prompt is back, and gives each line with what it showed and its status.

        Each line is followed by one that shows the status. Where a line asks a question (Y/N), the next of the
        answers is typed; a line that asks one more question than there are answers, that waits for a key, or
        that runs for minutes, fails at once with what it shows. Under load Wine now and then fails to start a program at
        all, or one that a script runs, and cmd.exe then says that it does not know the command: the folder and
        the views are then put back as they were before the line, and the line typed again, as a user would; a
        command that really is unknown fails each time. file_size, where given, is the most that any program of
        the window may write to a file, as on a full disk."""
        start = self.starter(file_size)

        def window():
            proc = subprocess.Popen([loader or self.loader, "cmd"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, env=self.env, cwd=cwd or self.system32,
                                    preexec_fn=start)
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

        def typed(line, answers=()):
            """What the line shows once the prompt is back."""
            start = len(b"".join(chunks))
            proc.stdin.write(line.encode("ascii") + b"\r\n")
            proc.stdin.flush()
            since = time.monotonic()
            pending = list(answers)
            while True:
                shown = b"".join(chunks)[start:].decode("latin-1")
                if PROMPT_AT_END.search(shown):
                    # Where Wine did not start a program, the line is typed again (below, or by script()).
                    if pending and not re.search(WINE_DID_NOT_START, shown):
                        self.test.fail(f"{line!r} did not ask for the answers {pending}: {shown[-600:]!r}")
                    return PROMPT_AT_END.sub("", shown).strip("\r\n")
                if len(ANSWER.findall(shown)) > len(answers) - len(pending):
                    if not pending:
                        self.test.fail(f"{line!r} waits for an answer that no user was to be asked for: "
                                       f"{shown[-600:]!r}")
                    answer = pending.pop(0)
                    try:
                        proc.stdin.write(answer.encode("utf-8") + b"\r\n")
                        proc.stdin.flush()
                    except (BrokenPipeError, OSError):
                        self.test.fail(f"{line!r}: the window closed before the answer {answer!r} could be typed: "
                                       f"{shown[-600:]!r}")
                if PRESS_A_KEY in shown:
                    self.test.fail(f"{line!r} waits for a key, typed in a window, where it should return to the "
                                   f"prompt: {shown[-600:]!r}")
                if time.monotonic() - since > LINE_TIME or proc.poll() is not None:
                    self.test.fail(f"{line!r} has not ended in {LINE_TIME} s; it shows {shown[-600:]!r}")
                time.sleep(0.02)

        said = []
        try:
            for n, line in enumerate(lines):
                for attempt in range(3):
                    before, views = self.folder_state(), self.snapshot()
                    text = typed(line, answers if n == 0 else ())
                    status = int(STATUS.fullmatch(typed(PROBE))[1])
                    if re.search(WINE_DID_NOT_START, text) and attempt < 2:
                        print(f"Wine did not start a program of {line!r}: {text[-300:]}; typing it again", flush=True)
                        self.put_folder(before)
                        self.set_views(views)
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
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT,
                                   preexec_fn=self.as_user)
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
        load Wine now and then fails to start it at all, and says so, or ends it with a failure and no word:
        it is started again, up to three times."""
        for _ in range(3):
            result = subprocess.run([self.loader, program, *args], input=data, capture_output=True, env=self.env,
                                    timeout=TIMEOUT, preexec_fn=self.as_user)
            said = (result.stdout + result.stderr).decode("latin-1").strip()
            if "ShellExecuteEx failed" not in said and (said or result.returncode == 0):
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
        path = os.path.join(self.drive, "state.reg")
        for view, flags in self.flags.items():
            self.reg("delete", GUIDE_KEY, "/f", *flags)
            if files.get(view):
                with open(path, "wb") as f:
                    f.write(files[view])
                result = self.reg("import", "C:\\state.reg", *flags)
                self.test.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        if os.path.exists(path):
            os.remove(path)
        return self.views()

    def import_data(self, data, flags):
        """Imports a registry file's text into a view, as reg import does."""
        path = os.path.join(self.drive, "state.reg")
        with open(path, "wb") as f:
            f.write(data)
        result = self.reg("import", "C:\\state.reg", *flags)
        os.remove(path)
        self.test.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def set_space(self, view, name, values):
        """Makes a tuning space of a TV program's under TVAutoTune in a view, with these value lines, or removes
        it for None."""
        key = GUIDE_KEY.rsplit("\\", 1)[0].replace("HKLM", "HKEY_LOCAL_MACHINE") + "\\" + name
        # reg delete, since Wine's reg import removes a key of the 64-bit view, whatever view it is given.
        self.reg("delete", key, "/f", *self.flags[view])
        if values is not None:
            data = HEAD.split(b"[")[0] + b"[%s]\r\n" % key.encode() + b"".join(v + b"\r\n" for v in values)
            self.import_data(data, self.flags[view])

    def unpack(self, folder):
        """The ZIP unpacked into another folder, as Extract All would; where it is, on drive C:."""
        with zipfile.ZipFile(PACKAGE) as archive:
            archive.extractall(self.unix(folder))
        return self.unix(folder)

    def snapshot(self):
        """Each view's key as reg export writes it, to put back later; None where there is no key."""
        kept = {}
        for view, flags in self.flags.items():
            path = os.path.join(self.drive, "snapshot.reg")
            result = self.reg("export", GUIDE_KEY, "C:\\snapshot.reg", "/y", *flags)
            kept[view] = read(path) if result.returncode == 0 else None
            if os.path.exists(path):
                os.remove(path)
        return kept

    def each_view(self, values):
        """The same values in every view, as views() names them."""
        return {view: values for view in self.views()}

    def script(self, name, *args, folder=FOLDER, **kwargs):
        """Types a script of a folder, the tunereg folder where none is given, by its full path, with these
        arguments, into a new window: what it showed, and its exit status; answers, where given, are typed at its
        questions. Under load Wine now and then fails to start a program that the script runs, which the script
        then reports as a failure: the folder and the views are put back as they were, and the script typed
        again, up to three times."""
        line = " ".join([f'"{folder}\\{name}"', *args])
        for attempt in range(3):
            folder, views = self.folder_state(), self.snapshot()
            [(_, screen, status)] = self.cmd([line], **kwargs)
            screen = screen.replace("\r\n", "\n")
            if not re.search(WINE_DID_NOT_START, screen) or attempt == 2:
                return screen, status
            print(f"Wine did not start a program of {line!r}; typing it again", flush=True)
            self.put_folder(folder)
            self.set_views(views)

    def from_explorer(self, name, command_line, answer=None, args=(), answers=None, file_size=None):
        """Starts a script as Explorer does, in a cmd.exe of its own whose %cmdcmdline% is the command line given
        (which Wine leaves empty): it must then wait for a key before it ends. answers, where given, are typed in
        turn, each at the next question that the script asks, such as (Y/N) or (3/4/N), as UTF-8; answer is one,
        for (Y/N); None for both: standard input ends at once, as where no one answers. Where a question is due
        and the script ends, or waits for the key at its end, without it, the test fails at once, and says so.
        file_size, where given, is the most that any program of the script may write to a file, as on a full disk.
        What it showed, its status, and whether it waited for the key. Under load Wine now and then fails to
        start a program that the script runs: the folder and the views are put back as they were, and the script
        started again, up to three times."""
        for attempt in range(3):
            folder, views = self.folder_state(), self.snapshot()
            screen, status, waited = self.explorer_run(name, command_line, answer, args, answers, file_size)
            if not re.search(WINE_DID_NOT_START, screen) or attempt == 2:
                return screen, status, waited
            print(f"Wine did not start a program of {name}; starting it again", flush=True)
            self.put_folder(folder)
            self.set_views(views)

    def starter(self, file_size):
        """What a window's process does before Wine starts in it: the limit of file_size on what it writes, where
        given, as on a full disk, and the user that it runs as."""
        def start():
            if file_size:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write beyond the limit fails, as on a full disk
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
            if self.as_user:
                self.as_user()
        return start

    def explorer_run(self, name, command_line, answer, args, answers, file_size):
        start = self.starter(file_size)
        env = dict(self.env, cmdcmdline=command_line) if command_line else self.env
        proc = subprocess.Popen([self.loader, "cmd", "/c", f"{FOLDER}\\{name}", *args], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, cwd=self.system32,
                                preexec_fn=start)
        chunks = []
        reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: proc.stdout.read1(65536), b"")))
        reader.start()
        shown = lambda: b"".join(chunks).decode("latin-1")  # noqa: E731

        def until(found):
            """Waits until what the script shows satisfies found, or it ends; whether it is still there."""
            since = time.monotonic()
            while not found(shown()) and PRESS_A_KEY not in shown() and proc.poll() is None:
                if time.monotonic() - since > LINE_TIME:
                    break
                time.sleep(0.05)
            time.sleep(0.5)
            return found(shown()) and proc.poll() is None

        def type_in(text):
            try:
                proc.stdin.write(text)
                proc.stdin.flush()
            except (BrokenPipeError, OSError):  # the script has ended
                pass

        pending = list(answers) if answers is not None else [answer] if answer is not None else []
        for n, text in enumerate(pending):
            if not until(lambda screen: len(QUESTION.findall(screen)) > n):
                proc.kill()
                proc.wait()
                reader.join(TIMEOUT)
                if re.search(WINE_DID_NOT_START, shown()):
                    return shown().replace("\r\n", "\n"), proc.returncode, False  # from_explorer starts it again
                self.test.fail(f"{name} went on without asking for the answer {text!r}: it shows "
                               f"{common.wine_screen(shown().encode('latin-1')).decode('latin-1')[-800:]!r}")
            type_in(text.encode("utf-8") + b"\r\n")
        if not pending:
            proc.stdin.close()
        waited = until(lambda screen: PRESS_A_KEY in screen) and command_line is not None
        if not proc.stdin.closed:
            type_in(b"\r\n")
            proc.stdin.close()
        status = proc.wait(TIMEOUT)
        reader.join(TIMEOUT)
        proc.stdout.close()
        self.seen |= {name for name in os.listdir(self.folder) if name.endswith(".reg")}
        return shown().replace("\r\n", "\n"), status, waited

    def notepad(self, saves):
        """Puts a stand-in for Notepad in the place of Windows' own (notepad.cpp), which "saves" the file that it
        is given with these bytes, or leaves it as it is for None; gives a function that says which file it was
        given, or None where it was not started."""
        program = os.path.join(self.root, "notepad.exe")
        if not os.path.exists(program):
            compiler = ("x86_64" if self.bits == 64 else "i686") + "-w64-mingw32-g++"
            support.need(compiler)
            subprocess.run([compiler, "-municode", "-static", "-O2", "-o", program, NOTEPAD], check=True, timeout=300)
        shutil.copyfile(program, os.path.join(self.system32, "notepad.exe"))
        if "notepad.exe=n" not in self.env["WINEDLLOVERRIDES"]:
            self.env["WINEDLLOVERRIDES"] += ";notepad.exe=n"
        for name in ("notepad-saves.txt", "notepad-opened.txt"):
            if os.path.exists(os.path.join(self.drive, name)):
                os.remove(os.path.join(self.drive, name))
        if saves is not None:
            with open(os.path.join(self.drive, "notepad-saves.txt"), "wb") as f:
                f.write(saves)

        def opened():
            path = os.path.join(self.drive, "notepad-opened.txt")
            return read(path).decode("utf-16-le") if os.path.exists(path) else None
        return opened

    @contextlib.contextmanager
    def held(self, name, until=None):
        """A file of the folder held open by another program, which shares it with none, while the block runs; where
        until is given, (view, channel, data) or (view, None, "none"), only from when the key in that view holds
        that channel with that data, or there is no key. The block's end checks that the file was held."""
        holder = os.path.join(self.root, "hold_file.exe")
        if not os.path.exists(holder):
            compiler = ("x86_64" if self.bits == 64 else "i686") + "-w64-mingw32-g++"
            support.need(compiler)
            subprocess.run([compiler, "-municode", "-static", "-O2", "-o", holder, HOLDER, "-ladvapi32"], check=True,
                           timeout=300)
            os.chmod(holder, 0o755)
        condition = [until[0][:2], until[1] or "1", until[2]] if until else []
        proc = subprocess.Popen([self.loader, holder, FOLDER + "\\" + name, *condition], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=self.env, preexec_fn=self.as_user)
        said = []
        reader = threading.Thread(target=lambda: said.extend(iter(proc.stdout.readline, b"")))
        reader.start()
        try:
            first = b"waiting\r\n" if until else b"holding\r\n"
            since = time.monotonic()
            while not said and time.monotonic() - since < TIMEOUT:
                time.sleep(0.02)
            self.test.assertEqual(said[:1], [first], f"the program that holds {name} says {said}")
            yield
            if until:
                self.test.assertIn(b"holding\r\n", said, f"{name} was never held: the key in the {until[0]} view "
                                                          f"never held {until[1] or 'no key'} = {until[2]}")
        finally:
            proc.stdin.close()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:  # still waiting for the key
                proc.kill()
                proc.wait()
            reader.join(TIMEOUT)
            proc.stdout.close()


def need_32_bit_wine():
    """Wine's 32-bit half, for a 32-bit cmd.exe; where it is missing, the test is skipped, or fails on CI."""
    if not os.path.exists(support.WINE32):
        text = f"{support.WINE32} is missing: apt-get install -y {support.PACKAGES[support.WINE32]}"
        if os.environ.get("TUNEREG_REQUIRE_ALL") == "1":
            raise AssertionError(text)
        raise unittest.SkipTest(text)


def arch():
    """The Windows build that the ZIP under test holds."""
    return "x86" if support.pe_header(common.PROGRAM)["machine"] == support.ARCHES["x86"][2] else "x64"


def become_nobody():
    """In a new process: the unprivileged account, with no other groups."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def verdict(screen):
    """The first line of what a script printed at its end, after its last empty line (or its first line, where
    it printed nothing before)."""
    lines = screen.rstrip("\n").split("\n")
    ends = [n for n, line in enumerate(lines) if not line.strip()]
    return lines[ends[-1] + 1] if ends else lines[0]


def mhz(data):
    """A DWORD as reg query shows it, such as 0x1c40aa80, in MHz: 474 MHz."""
    return f"{decimal.Decimal(int(data, 16)) / 1000000} MHz"


def described(name, value):
    """A value of a view in words: a channel with its frequency in MHz, or its name, type and data."""
    kind, data = value
    if re.fullmatch(r"[1-9]\d*", name) and int(name) <= 499 and kind == "REG_DWORD":
        return f"channel {name} at {mhz(data)}"
    return f"{name} ({kind} {data[:40]})"


class OnWindows(unittest.TestCase):
    """What the tests on a Windows of Wine's share: comparisons that say in words what differs."""

    maxDiff = None

    def setUp(self):
        if not PACKAGE:
            self.skipTest("needs a Windows ZIP")

    def assertViews(self, actual, expected, what=""):
        """Each view holds what it should: where one does not, say which view, and which values differ."""
        wrong = []
        order = lambda n: (len(n), n)  # noqa: E731 - channels in their order, then the other names
        for view in sorted(set(actual) | set(expected)):
            a, e = actual.get(view), expected.get(view)
            if a == e:
                continue
            if a is None or e is None:
                wrong.append(f"the {view} view has {'no key' if a is None else f'{len(a)} values'}, where it "
                             f"should have {'no key' if e is None else f'{len(e)} values'}")
                continue
            missing = [described(n, e[n]) for n in sorted(set(e) - set(a), key=order)]
            extra = [described(n, a[n]) for n in sorted(set(a) - set(e), key=order)]
            changed = [f"{described(n, a[n])} where it should be {described(n, e[n])}"
                       for n in sorted(set(a) & set(e), key=order) if a[n] != e[n]]
            said = [f"misses {', '.join(missing[:6])}" if missing else "", f"has besides {', '.join(extra[:6])}" if extra
                    else "", f"holds {'; '.join(changed[:6])}" if changed else ""]
            wrong.append(f"the {view} view " + ", ".join(part for part in said if part)
                         + f" ({len(missing)} missing, {len(extra)} more and {len(changed)} other values in all)")
        if wrong:
            self.fail(f"{what}: " + "; ".join(wrong))

    def assertFiles(self, actual, expected, what=""):
        """The same files, {name: bytes}, each the same bytes; a difference names the file."""
        for name in sorted(set(actual) | set(expected)):
            if name not in actual or name not in expected:
                self.fail(f"{what}: {name} is {'missing' if name not in actual else 'there, but should not be'}")
            if actual[name] != expected[name]:
                self.fail(f"{what}: {name} has {len(actual[name])} bytes, SHA-256 "
                          f"{hashlib.sha256(actual[name]).hexdigest()[:16]}, where it should have "
                          f"{len(expected[name])} bytes, SHA-256 {hashlib.sha256(expected[name]).hexdigest()[:16]}")
