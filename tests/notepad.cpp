// A stand-in for Notepad in the tests of the scripts, put in the place of the Windows of Wine's own
// notepad.exe: notepad FILE "saves" FILE as a user would who changes it and closes Notepad. It writes the
// bytes of C:\notepad-saves.txt over FILE, where that file is there, and leaves FILE as it is where it is not;
// either way it notes in C:\notepad-opened.txt the file that it was given, so that a test can tell that it ran.

#include <windows.h>

namespace {

bool read_whole(const wchar_t *path, char *data, DWORD room, DWORD &size)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const BOOL read = ReadFile(file, data, room, &size, nullptr);
    CloseHandle(file);
    return read != 0;
}

bool write_whole(const wchar_t *path, const void *data, DWORD size)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, data, size, &written, nullptr);
    CloseHandle(file);
    return wrote != 0 && written == size;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    const DWORD length = static_cast<DWORD>(lstrlenW(argv[1]) * sizeof(wchar_t));
    if (!write_whole(L"C:\\notepad-opened.txt", argv[1], length))
        return 2;
    static char saved[1 << 20];
    DWORD size = 0;
    if (!read_whole(L"C:\\notepad-saves.txt", saved, sizeof saved, size))
        return 0;  // closed without a change
    return write_whole(argv[1], saved, size) ? 0 : 2;
}
