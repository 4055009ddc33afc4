// A test's work run in another process that ends itself hard part way, as a killed game ends:
// nothing of the C++ runtime runs after it (no destructor, no flush, no unlock), only what the
// system does for a process that is gone. On Linux the process is a fork of the test; Windows has
// no fork, so there the test program starts itself again (CreateProcessW on its own exe) to run
// one disabled test, the work's entry, which finds the work's words after "--" on its UTF-16
// command line. Depends on GoogleTest and the system's process calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

using process_work = void (*)(const std::vector<std::string>& words);

#ifdef _WIN32

// What a process that ended itself hard ends with, as a shell tells a process killed by SIGKILL.
constexpr UINT ended_hard_status = 137;

[[noreturn]] inline void end_hard() {
    TerminateProcess(GetCurrentProcess(), ended_hard_status);
    for (;;) Sleep(INFINITE);  // TerminateProcess of this process does not return
}

inline std::wstring wide_text(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

inline std::string utf8_text(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

// One word of a command line as CommandLineToArgvW reads it back: quoted, with a quote and the
// backslashes before a quote (or before the closing quote) doubled up.
inline std::wstring command_line_word(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// Runs the entry test ("Suite.DISABLED_Name") in this program started again, with the words, and
// waits for it; true when it ended hard.
inline bool ended_hard_in_another_process(const char* entry, const std::vector<std::string>& words,
                                          process_work) {
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), 32768));
    std::wstring line = command_line_word(program) +
                        L" --gtest_also_run_disabled_tests --gtest_filter=" + wide_text(entry) +
                        L" --";
    for (const std::string& word : words) line += L" " + command_line_word(wide_text(word));
    // The other process says nothing: its test's lines would read as this program's own.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nowhere =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = start.hStdOutput = start.hStdError = nowhere;
    PROCESS_INFORMATION started{};
    const BOOL made = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &start, &started);
    const DWORD reason = GetLastError();
    if (nowhere != INVALID_HANDLE_VALUE) CloseHandle(nowhere);
    if (!made) {
        ADD_FAILURE() << "CreateProcessW: system error " << reason;
        return false;
    }
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return status == ended_hard_status;
}

// The entry test's body: the work, given the words this program was started with. A run of the
// disabled tests by hand, with no words, skips it.
inline void run_work_of_command_line(process_work work) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> words;
    bool after_end = false;
    for (int i = 1; argv && i < count; ++i) {
        if (after_end) words.push_back(utf8_text(argv[i]));
        after_end = after_end || std::wstring(argv[i]) == L"--";
    }
    if (argv) LocalFree(argv);
    if (!after_end) GTEST_SKIP() << "run by ended_hard_in_another_process only";
    work(words);
}

#else

[[noreturn]] inline void end_hard() {
    raise(SIGKILL);
    for (;;) pause();
}

// Runs the work in a fork of this process, with the words, and waits for it; true when it ended
// hard. The entry is Windows'.
inline bool ended_hard_in_another_process(const char*, const std::vector<std::string>& words,
                                          process_work work) {
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        work(words);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#endif
