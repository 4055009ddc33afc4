// The kept files on each system: POSIX calls on Linux and in the browser, Windows' own API with
// wide paths on Windows. A replacement writes its temporary in small pieces so that a test can
// stop it part way (replace_watch); a game's table is a few hundred bytes, so the pieces cost
// nothing.
#include "platform/kept_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// The size of one write, and so how often the watch is called: 600 bytes go out as 256, 256 and
// 88, and the watch hears of 256, 512 and 600 bytes written.
constexpr std::size_t piece_bytes = 256;
// A unique temporary name is found by trying; a hundred taken names mean something else is wrong.
constexpr int temporary_names_tried = 100;

// The suffix is joined to the whole name with no separator, so the temporary lies in the target's
// own folder and the later rename stays within one file system. Target scores, process 41, attempt
// 0 gives scores.tmp-41-0. The process number keeps two running games apart; the attempt number
// steps past a file left by an earlier process that had the same number.
std::filesystem::path temporary_name(const std::filesystem::path& target, unsigned long process,
                                     int attempt) {
    std::filesystem::path name = target;
    name += temporary_suffix + std::to_string(process) + "-" + std::to_string(attempt);
    return name;
}
}  // namespace

#ifdef _WIN32

namespace {
// A rename meets a file another program holds open (a backup, a virus scanner) now and then; it
// usually lets go within a second.
constexpr int rename_attempts = 20;
constexpr DWORD rename_pause_ms = 50;

// Turns a Windows error code into UTF-8 text for the error strings. It takes the code as an
// argument because the calls made in here may overwrite the thread's last error.
std::string system_reason(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer passed as the buffer, hence the cast. IGNORE_INSERTS leaves placeholders such as %1
    // alone, as no arguments are given for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text) {
        // The first call measures, the second converts. The length leaves out the closing null, so
        // none ends up inside the string.
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        reason.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), bytes,
                            nullptr, nullptr);
    }
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break; both go, so that a caller can set the
    // reason within a line of its own.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "system error " + std::to_string(code) : reason;
}

// The refusals worth waiting out. Access denied may also mean a lasting lack of rights, in which
// case the rename fails after the last attempt instead of the first.
bool held_by_another(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
           code == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool default_player_folder(std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path beside = program_folder();
    std::error_code failed;
    // The error_code form of exists returns false when the check itself fails, where the other
    // form would throw.
    if (!beside.empty() && std::filesystem::exists(beside / L"portable.txt", failed)) {
        folder = beside;
        return true;
    }
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (!app_data || !*app_data) {
        error = "APPDATA is not set";
        return false;
    }
    folder = std::filesystem::path(app_data) / L"Pitfling";
    return true;
}

bool replace_file(const std::filesystem::path& target, const std::string& bytes, std::string& error,
                  const replace_watch& watch) {
    std::filesystem::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < temporary_names_tried && file == INVALID_HANDLE_VALUE;
         ++attempt) {
        temporary = temporary_name(target, GetCurrentProcessId(), attempt);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Another name helps only when this one is taken. Any other error ends the search at once
        // and is still the last error when the reason is fetched below.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        error = system_reason(GetLastError());
        return false;
    }
    // The shared way out once the temporary exists. The file was opened without sharing, so it has
    // to be closed before it can be deleted. The code arrives as an argument, read before these
    // calls can replace the last error.
    auto give_up = [&](DWORD code) {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        DeleteFileW(temporary.c_str());
        error = system_reason(code);
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const DWORD piece = static_cast<DWORD>(std::min(piece_bytes, bytes.size() - written));
        DWORD done = 0;
        // A write that succeeds with no bytes counts as a failure too, or the loop would never
        // advance.
        if (!WriteFile(file, bytes.data() + written, piece, &done, nullptr) || done == 0)
            return give_up(GetLastError());
        written += done;
        if (watch) watch(replace_point::written, written);
    }
    // The contents must be on disk before the rename: otherwise a power cut could leave the
    // target's name on a file whose bytes never arrived.
    if (!FlushFileBuffers(file)) return give_up(GetLastError());
    // The handle is marked invalid before it is closed, so that give_up does not close it a second
    // time if the close fails.
    const HANDLE closing = file;
    file = INVALID_HANDLE_VALUE;
    if (!CloseHandle(closing)) return give_up(GetLastError());
    if (watch) watch(replace_point::closed, written);
    // Twenty attempts have nineteen pauses of 50 ms between them, so a file held throughout costs
    // about 950 ms before the replacement gives up.
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD code = GetLastError();
        if (!held_by_another(code) || attempt == rename_attempts) return give_up(code);
        Sleep(rename_pause_ms);
    }
    if (watch) watch(replace_point::renamed, written);
    return true;
}

file_lock::~file_lock() {
    release();
}

namespace {
// Windows bars other handles from the bytes a lock covers: the lock covers one byte no file of
// ours reaches, which Windows allows past a file's end.
OVERLAPPED locked_byte() {
    OVERLAPPED at{};
    // The high half of a 64-bit offset: 0x40000000 there puts the byte at 2 to the power 62.
    // Locking and unlocking must name the same byte, so both get it here.
    at.OffsetHigh = 0x40000000;
    return at;
}

// Opens with every kind of sharing, so that holding the lock does not stop others from opening,
// renaming or deleting the file. Without LOCKFILE_FAIL_IMMEDIATELY in flags the call waits. The
// handle is handed over only when the lock is taken; on other results the caller's stays as it
// was.
lock_attempt lock_file(const std::filesystem::path& path, DWORD disposition, DWORD flags,
                       void*& handle, std::string& error) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = system_reason(GetLastError());
        return lock_attempt::failed;
    }
    OVERLAPPED at = locked_byte();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &at)) {
        const DWORD code = GetLastError();
        error = system_reason(code);
        CloseHandle(file);
        return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? lock_attempt::held
                                                                        : lock_attempt::failed;
    }
    handle = file;
    return lock_attempt::taken;
}
}  // namespace

bool file_lock::take(const std::filesystem::path& path, std::string& error) {
    // A lock already held is let go first, even one on the same path, so a failed call leaves this
    // object holding nothing.
    release();
    return lock_file(path, OPEN_ALWAYS, 0, handle, error) == lock_attempt::taken;
}

lock_attempt file_lock::try_take(const std::filesystem::path& path, std::string& error) {
    release();
    return lock_file(path, OPEN_EXISTING, LOCKFILE_FAIL_IMMEDIATELY, handle, error);
}

void file_lock::release() {
    if (!handle) return;
    OVERLAPPED at = locked_byte();
    UnlockFileEx(handle, 0, 1, 0, &at);
    CloseHandle(handle);
    handle = nullptr;
}

bool modified_seconds(const std::filesystem::path& path, std::int64_t& seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    // Windows counts tenths of microseconds from 1601.
    constexpr std::int64_t ticks_a_second = 10000000;
    constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
    // The high half is widened before the shift, which would otherwise run off a 32-bit value. A
    // count of 116444736015000000 is 11644473601 whole seconds, which gives 1: fractions are
    // dropped.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    seconds = ticks / ticks_a_second - seconds_1601_to_1970;
    return true;
}

#else

bool default_player_folder(std::filesystem::path& folder, std::string& error) {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // An empty value fails this test as well, its first character being the closing null.
    if (data_home && data_home[0] == '/') {
        folder = std::filesystem::path(data_home) / "pitfling";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    folder = std::filesystem::path(home) / ".local" / "share" / "pitfling";
    return true;
}

bool replace_file(const std::filesystem::path& target, const std::string& bytes, std::string& error,
                  const replace_watch& watch) {
    std::filesystem::path temporary;
    int file = -1;
    for (int attempt = 0; attempt < temporary_names_tried && file < 0; ++attempt) {
        temporary = temporary_name(target, static_cast<unsigned long>(getpid()), attempt);
        // O_EXCL makes the open fail if the name exists, so a file already there is not written
        // over.
        file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST) break;
    }
    if (file < 0) {
        error = std::strerror(errno);
        return false;
    }
    auto give_up = [&](int reason) {
        if (file >= 0) close(file);
        unlink(temporary.c_str());
        error = std::strerror(reason);
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t piece = std::min(piece_bytes, bytes.size() - written);
        const ssize_t done = write(file, bytes.data() + written, piece);
        // A signal came before anything was written: the same piece is tried again.
        if (done < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk.
        if (done <= 0) return give_up(done < 0 ? errno : ENOSPC);
        written += static_cast<std::size_t>(done);
        if (watch) watch(replace_point::written, written);
    }
    if (fsync(file) != 0) return give_up(errno);
    const int closing = file;
    // Cleared before the close: Linux frees the descriptor even when close reports an error, and a
    // second close could hit a file opened since under the same number.
    file = -1;
    if (close(closing) != 0) return give_up(errno);
    if (watch) watch(replace_point::closed, written);
    if (rename(temporary.c_str(), target.c_str()) != 0) return give_up(errno);
    // The rename is an entry of the folder: on disk once the folder is. A folder that cannot be
    // flushed (some file systems refuse) still holds the new file.
    std::filesystem::path folder = target.parent_path();
    // A bare name such as scores has an empty parent path, which open would refuse; its folder is
    // the current one.
    if (folder.empty()) folder = ".";
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    if (watch) watch(replace_point::renamed, written);
    return true;
}

file_lock::~file_lock() {
    release();
}

namespace {
// The lock belongs to this opening of the file, not to the process, so a second file_lock in the
// same process is refused or waits like a stranger's.
lock_attempt lock_file(const std::filesystem::path& path, int open_flags, int lock_flags,
                       int& descriptor, std::string& error) {
    const int file = open(path.c_str(), O_RDWR | O_CLOEXEC | open_flags, 0666);
    if (file < 0) {
        error = std::strerror(errno);
        return lock_attempt::failed;
    }
    while (flock(file, LOCK_EX | lock_flags) != 0) {
        if (errno == EINTR) continue;
        // Saved before close, which may change errno, since the result is chosen from it
        // afterwards.
        const int reason = errno;
        error = std::strerror(reason);
        close(file);
        return reason == EWOULDBLOCK ? lock_attempt::held : lock_attempt::failed;
    }
    descriptor = file;
    return lock_attempt::taken;
}
}  // namespace

bool file_lock::take(const std::filesystem::path& path, std::string& error) {
    release();
    return lock_file(path, O_CREAT, 0, descriptor, error) == lock_attempt::taken;
}

lock_attempt file_lock::try_take(const std::filesystem::path& path, std::string& error) {
    release();
    // Without O_CREAT a missing file makes the open fail, so the result is failed and no empty
    // file is left behind.
    return lock_file(path, 0, LOCK_NB, descriptor, error);
}

void file_lock::release() {
    // Makes a second release harmless, as when the destructor follows an explicit one.
    if (descriptor < 0) return;
    close(descriptor);  // closing the only descriptor lets go of the lock
    descriptor = -1;
}

bool modified_seconds(const std::filesystem::path& path, std::int64_t& seconds) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    seconds = static_cast<std::int64_t>(status.st_mtime);
    return true;
}

#endif

// An empty file is a success with empty bytes. When reading breaks off part way the result is
// false, but bytes keeps what came before the error.
bool read_whole_file(const std::filesystem::path& path, std::string& bytes, bool& missing,
                     std::string& error) {
    bytes.clear();
    missing = false;
    std::FILE* file = open_file(path, "rb");
    if (!file) {
        // Both uses of errno must come straight after the open, before another call can change it.
        missing = errno == ENOENT;
        error = std::strerror(errno);
        return false;
    }
    char piece[4096];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) bytes.append(piece, got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. The
    // reason is saved before fclose can replace it.
    const bool failed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (failed) error = std::strerror(reason);
    return !failed;
}
