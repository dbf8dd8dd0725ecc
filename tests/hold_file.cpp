// A Windows program for the scripts' tests: holds a file open, sharing it with no other program, as an editor
// or a scanner may, until its standard input ends. It says "holding" once the file is open.
//
// Usage: hold_file.exe PATH
//        hold_file.exe PATH VIEW CHANNEL DATA
//
// With a view (64 or 32), a channel and its data in hexadecimal, or "none", it first says "waiting", and holds
// the file only once the TV tuner's key in that view holds that channel with that data, or where the data is
// "none", once there is no key: so that a script's step after that one finds the file held.

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t key_path[] = L"SOFTWARE\\Microsoft\\TV System Services\\TVAutoTune\\TS972-1";
constexpr DWORD poll_ms = 2;
constexpr DWORD give_up_ms = 30000;

// Whether the key in a view is as the arguments wait for.
bool ready(REGSAM view, const wchar_t *channel, const wchar_t *data)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ | view, &key);
    if (std::wcscmp(data, L"none") == 0) {
        if (opened == ERROR_SUCCESS)
            RegCloseKey(key);
        return opened == ERROR_FILE_NOT_FOUND;
    }
    if (opened != ERROR_SUCCESS)
        return false;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG read = RegQueryValueExW(key, channel, nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && value == std::wcstoul(data, nullptr, 16);
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2 && argc != 5)
        return 2;
    if (argc == 5) {
        std::printf("waiting\n");
        std::fflush(stdout);
        const REGSAM view = std::wcscmp(argv[2], L"32") == 0 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        while (!ready(view, argv[3], argv[4]))
            Sleep(poll_ms);
    }
    // A program that still reads the file, such as the step that the key shows done, lets it go soon.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (DWORD waited = 0; file == INVALID_HANDLE_VALUE; waited += poll_ms) {
        file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_SHARING_VIOLATION || waited > give_up_ms))
            break;
        if (file == INVALID_HANDLE_VALUE)
            Sleep(poll_ms);
    }
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot open the file: Windows error %lu\n", GetLastError());
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    char byte = 0;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got == 1) {
    }
    CloseHandle(file);
    return 0;
}
