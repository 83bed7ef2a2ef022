// Windows: holds a file open as another program would, for the tests of saves that such a
// program keeps open. hold-file PATH r|rw opens PATH for reading and writing, shared with
// others for reading ("r") or for reading and writing ("rw"), never for renaming or deleting;
// prints "held" and keeps the file open until its standard input ends.
#include <cstdio>
#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: hold-file PATH r|rw\n", stderr);
        return 2;
    }
    const std::wstring sharing = argv[2];
    const DWORD share = sharing == L"rw" ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot open the file: error %lu\n", ::GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    ::CloseHandle(file);
    return 0;
}
