// The systems' differences: Linux through the C and C++ libraries alone, Windows through its own
// API where the C library would take the local code page; the browser as Linux, but with one
// thread.
#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef _WIN32
#include <windows.h>
// windows.h before shellapi.h
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

#ifdef _WIN32

namespace {
std::string utf8_of(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string text(static_cast<std::size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::wstring wide_of(const std::string& utf8) {
    const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (chars <= 1) return {};
    std::wstring text(static_cast<std::size_t>(chars - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), chars);
    return text;
}

// A standard handle that leads somewhere (a file, a pipe, a console) is kept as it is.
bool leads_somewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
}  // namespace

std::vector<std::string> command_line_words(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> words;
    if (!wide) {
        for (int i = 0; i < argc; ++i) words.emplace_back(argv[i]);
        return words;
    }
    for (int i = 0; i < count; ++i) words.push_back(utf8_of(wide[i]));
    LocalFree(wide);
    return words;
}

void speak_to_starting_console() {
    const bool out = leads_somewhere(STD_OUTPUT_HANDLE);
    const bool err = leads_somewhere(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
}

std::filesystem::path system_path(const std::string& utf8_path) {
    return std::filesystem::path(wide_of(utf8_path));
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return _wfopen(path.c_str(), wide_of(mode).c_str());
}

std::filesystem::path program_folder() {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) return {};
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    return std::filesystem::path(program).parent_path();
}

std::string default_data_folder() {
    const std::filesystem::path program = program_folder();
    if (program.empty()) return {};
    return utf8_of((program / L"data").c_str());
}

void set_environment_default(const char* name, const std::string& value) {
    if (std::getenv(name)) return;
    _putenv_s(name, value.c_str());
}

#else

std::filesystem::path program_folder() {
    return {};
}

std::vector<std::string> command_line_words(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void speak_to_starting_console() {}

std::filesystem::path system_path(const std::string& utf8_path) {
    return std::filesystem::path(utf8_path);
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

std::string default_data_folder() {
    return {};
}

void set_environment_default(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 0);
}

#endif

bool enter_folder(const std::string& utf8_folder, std::string& error) {
    std::error_code failed;
    std::filesystem::current_path(system_path(utf8_folder), failed);
    if (failed) error = failed.message();
    return !failed;
}

bool can_start_threads() {
#ifdef __EMSCRIPTEN__
    return false;  // threads in a page need a server that sends cross-origin isolation headers
#else
    return true;
#endif
}

bool music_after_first_frame() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void end_process(int status) {
#ifdef __EMSCRIPTEN__
    // A file synced in the player's folder (IDBFS) wakes the game from the browser's storage
    // callback, which would let the exit below escape to the console as an uncaught error; after
    // one sleep the game runs from a timer of the runtime's, which takes the exit quietly.
    emscripten_sleep(0);
    EM_ASM(
        {
            if (Module.onGameOver) Module.onGameOver($0);
        },
        status);
    emscripten_force_exit(status);
#endif
    std::_Exit(status);
}
