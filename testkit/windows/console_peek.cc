// SPDX-License-Identifier: ISC
// A Windows program that the tests run under wine to see a console as a
// program leaves it (never linked into one):
//
//   console_peek screen PROGRAM.exe
//       attaches to the console of the running program whose image is that
//       path, and prints its input and output modes and the rows of its
//       window, as UTF-8, one a line, trailing blanks dropped:
//           input-mode 1b1
//           output-mode 3
//           <row 1>
//           ...
//       exit status 2 when no such program runs, 3 when its console cannot
//       be had.
//   console_peek run REPORT PROGRAM.exe [ARG ...]
//       runs the program in this console, as a shell would, and writes to
//       REPORT the console's modes before and after it and its exit code:
//           before 1f7 3
//           after 1f7 3
//           exit c000013a
//       A Ctrl-C meant for the program leaves this one running.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <tlhelp32.h>

namespace {

std::string utf8(const wchar_t *text, std::size_t length) {
    if (length == 0)
        return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr,
                        nullptr);
    return out;
}

HANDLE open_console(const wchar_t *name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// "INPUT OUTPUT" modes of the console this program is attached to, in hex.
std::string modes() {
    HANDLE input = open_console(L"CONIN$");
    HANDLE output = open_console(L"CONOUT$");
    DWORD in = 0, out = 0;
    GetConsoleMode(input, &in);
    GetConsoleMode(output, &out);
    CloseHandle(input);
    CloseHandle(output);
    char text[32];
    std::snprintf(text, sizeof text, "%lx %lx", in, out);
    return text;
}

DWORD process_of(const wchar_t *image) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
         more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        wchar_t path[MAX_PATH * 4];
        DWORD size = sizeof path / sizeof path[0];
        if (QueryFullProcessImageNameW(process, 0, path, &size) && _wcsicmp(path, image) == 0)
            found = entry.th32ProcessID;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

int screen(const wchar_t *image) {
    DWORD process = process_of(image);
    if (process == 0)
        return 2;
    FreeConsole();
    if (!AttachConsole(process))
        return 3;
    std::string text = "input-mode ";
    std::string both = modes();
    text += both.substr(0, both.find(' ')) + "\noutput-mode " + both.substr(both.find(' ') + 1);
    text += "\n";
    HANDLE output = open_console(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, row.data(), info.dwSize.X, {0, y}, &read);
        row.resize(read);
        while (!row.empty() && row.back() == L' ')
            row.pop_back();
        text += utf8(row.data(), row.size()) + "\n";
    }
    CloseHandle(output);
    FreeConsole();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// The argument as the C library of the program splits it again.
std::wstring quoted(const wchar_t *argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t *p = argument; *p != L'\0'; ++p) {
        if (*p == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(*p == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += *p;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

BOOL WINAPI stay(DWORD) {
    return TRUE;
}

int run(const wchar_t *report, int argc, wchar_t **argv) {
    std::wstring command;
    for (int i = 0; i < argc; ++i)
        command += (i > 0 ? L" " : L"") + quoted(argv[i]);
    std::string before = modes();
    SetConsoleCtrlHandler(stay, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD code = 0xFFFFFFFF;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::string text = "before " + before + "\nafter " + modes() + "\n";
    char exit[32];
    std::snprintf(exit, sizeof exit, "exit %lx\n", code);
    text += exit;
    FILE *out = _wfopen(report, L"wb");
    if (out == nullptr)
        return 4;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return static_cast<int>(code);
}

} // namespace

extern "C" int wmain(int argc, wchar_t **argv);

extern "C" int wmain(int argc, wchar_t **argv) {
    _setmode(_fileno(stdout), _O_BINARY); // rows end in LF alone
    if (argc == 3 && std::wcscmp(argv[1], L"screen") == 0)
        return screen(argv[2]);
    if (argc >= 4 && std::wcscmp(argv[1], L"run") == 0)
        return run(argv[2], argc - 3, argv + 3);
    std::fputs("usage: console_peek screen PROGRAM.exe | run REPORT PROGRAM.exe [ARG ...]\n",
               stderr);
    return 1;
}
