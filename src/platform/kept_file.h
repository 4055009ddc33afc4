// The files the player keeps, as each system writes them safely: where the player's folder lies,
// a file replaced whole or not at all, a lock that one process at a time holds, a file's time.
// Linux through POSIX calls (fsync, rename, flock); Windows through its own API with wide
// paths (MoveFileExW with write-through, LockFileEx). Depends on the C++ library and the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Where the player's games are kept when no folder is chosen, not yet made: on Linux
// $XDG_DATA_HOME/pitfling (an empty or relative XDG_DATA_HOME is ignored, as the XDG base
// directories say), else $HOME/.local/share/pitfling; on Windows the program's own folder when a
// file portable.txt lies beside the program, else %APPDATA%\Pitfling. False with a reason when the
// environment names no such place.
bool default_player_folder(std::filesystem::path& folder, std::string& error);

// The points of a replacement a test can stop a process at, to see that a kill anywhere leaves
// the old file or the new one: after each piece of the temporary file is written (with the bytes
// written so far), after it is on disk and closed, after the rename.
enum class replace_point { written, closed, renamed };
using replace_watch = std::function<void(replace_point, std::size_t bytes_written)>;

// Replaces the file at target with bytes: a temporary file of a unique name beside it, written,
// flushed to disk and closed, then renamed over the old one (and on Linux the folder flushed, so
// that the rename itself survives a power cut). On Windows the rename is retried for a moment
// while another program holds the file. On any failure the old file is as it was, the temporary
// is removed, and the result is false with the system's reason in error. The temporary's name is
// the target's followed by temporary_suffix and more.
bool replace_file(const std::filesystem::path& target, const std::string& bytes, std::string& error,
                  const replace_watch& watch = {});
constexpr const char* temporary_suffix = ".tmp-";

// Reads a whole file. False with the system's reason when it cannot; missing tells a file that is
// not there from one that cannot be read.
bool read_whole_file(const std::filesystem::path& path, std::string& bytes, bool& missing,
                     std::string& error);

// A lock on a file (made when missing) that one process holds at a time: take waits while another
// holds it. Released when the object goes, or the process ends however it ends. The lock leaves
// the file's bytes free to read and write through other handles (on Windows it covers one byte
// far past any content), so a game can lock the recording it writes as it plays.
enum class lock_attempt { taken, held, failed };
class file_lock {
public:
    file_lock() = default;
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;
    ~file_lock();
    bool take(const std::filesystem::path& path, std::string& error);
    // Takes the lock on a file that is there, without waiting: held when another process (or
    // another lock of this one) holds it; failed, with the system's reason, when the file is gone
    // or cannot be opened.
    lock_attempt try_take(const std::filesystem::path& path, std::string& error);
    void release();

private:
#ifdef _WIN32
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
};

// When the file was last written, in seconds since 1970 (UTC). False when it cannot be told.
bool modified_seconds(const std::filesystem::path& path, std::int64_t& seconds);
