// Reading and writing recorded games (the layout is in replay.h). The reader trusts nothing in
// the file: every length is checked against the bytes that are there, every value against its
// range, before it is used.
#include "world/replay.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <system_error>
#include "platform/platform.h"
#include "world/day.h"

namespace {

constexpr char magic[8] = {'P', 'F', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr std::size_t max_game_version_length = 32;
constexpr std::size_t frame_bytes = 5;

constexpr std::uint8_t flag_button = 1, flag_space = 2, flag_tick = 4, flag_quit = 8;
constexpr std::uint8_t known_flags = flag_button | flag_space | flag_tick | flag_quit;

// Reads little-endian fields from a byte range, refusing to step past its end.
class byte_reader {
public:
    byte_reader(const std::uint8_t* bytes, std::size_t size) : at(bytes), left(size) {}
    bool u8(std::uint8_t& value) {
        if (left < 1) return false;
        value = *at;
        skip(1);
        return true;
    }
    bool u16(std::uint16_t& value) {
        if (left < 2) return false;
        value = static_cast<std::uint16_t>(at[0] | at[1] << 8);
        skip(2);
        return true;
    }
    bool u32(std::uint32_t& value) {
        if (left < 4) return false;
        value = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
        skip(4);
        return true;
    }
    bool take(void* into, std::size_t count) {
        if (left < count) return false;
        std::memcpy(into, at, count);
        skip(count);
        return true;
    }
    std::size_t remaining() const { return left; }

private:
    void skip(std::size_t count) {
        at += count;
        left -= count;
    }
    const std::uint8_t* at;
    std::size_t left;
};

bool fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// A day's game is trusted for its day only if its seed is that day's: a recording claiming a day
// with another seed would put a game of the player's choosing among that day's games. So a
// mismatch is damage, not a warning; the mix is part of the format (world/day.h).
bool read_day(byte_reader& in, replay& out, std::string& error) {
    if (!in.u32(out.day)) return fail(error, "the header is cut short");
    if (out.day == 0) return true;
    if (!is_real_day(out.day)) {
        return fail(error, "damaged header: the day " + std::to_string(out.day) +
                               " is not a date from " + day_text(first_day) + " to " +
                               day_text(last_day));
    }
    if (out.seed != day_seed(out.day)) {
        return fail(error,
                    "damaged header: the seed is not the seed of the day " + day_text(out.day));
    }
    return true;
}

bool read_header(byte_reader& in, replay& out, std::string& error) {
    char found[sizeof magic];
    if (!in.take(found, sizeof found) || std::memcmp(found, magic, sizeof magic) != 0) {
        return fail(error, "not a Pitfling recording");
    }
    if (!in.u16(out.format_version)) return fail(error, "the header is cut short");
    if (out.format_version > replay_newest_format_version) {
        return fail(error, "recorded in format " + std::to_string(out.format_version) +
                               ", newer than this game reads (" +
                               std::to_string(replay_newest_format_version) + ")");
    }
    if (out.format_version == 0) return fail(error, "unknown recording format 0");
    std::uint8_t length = 0;
    if (!in.u8(length)) return fail(error, "the header is cut short");
    if (length == 0 || length > max_game_version_length) {
        return fail(error,
                    "damaged header: a game version of " + std::to_string(length) + " characters");
    }
    char version[max_game_version_length];
    if (!in.take(version, length)) return fail(error, "the header is cut short");
    for (std::size_t i = 0; i < length; ++i) {
        if (version[i] < 0x20 || version[i] > 0x7e) {
            return fail(error, "damaged header: the game version is not text");
        }
    }
    out.game_version.assign(version, length);
    if (!in.u32(out.seed)) return fail(error, "the header is cut short");
    if (out.format_version == replay_format_version) return true;
    return read_day(in, out, error);
}

void put_u16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xff);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::uint8_t* at, std::uint32_t value) {
    put_u16(at, static_cast<std::uint16_t>(value & 0xffff));
    put_u16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

bool parse_replay(const std::uint8_t* bytes, std::size_t size, replay& out, std::string& error) {
    out = replay{};
    if (size == 0) return fail(error, "empty file, not a recording");
    byte_reader in(bytes, size);
    if (!read_header(in, out, error)) return false;

    const std::size_t count = in.remaining() / frame_bytes;
    out.frames.reserve(count);
    for (std::size_t n = 0; in.remaining() > 0; ++n) {
        const std::string frame_name = "frame " + std::to_string(n + 1);
        if (!out.frames.empty() && out.frames.back().quit) {
            return fail(error, frame_name + " comes after the player left the game");
        }
        // Only the last frame can be cut short: the game ended while writing it.
        if (in.remaining() < frame_bytes) {
            out.cut_short_in_frame = n + 1;
            break;
        }
        frame_input input;
        std::uint8_t flags = 0;
        in.u16(input.mouse_x);
        in.u16(input.mouse_y);
        in.u8(flags);
        if (flags & ~known_flags) return fail(error, frame_name + " has unknown flags");
        if (input.mouse_x > replay_max_x || input.mouse_y > replay_max_y) {
            return fail(error, frame_name + " puts the pointer outside the window (" +
                                   std::to_string(input.mouse_x) + ", " +
                                   std::to_string(input.mouse_y) + ")");
        }
        input.mouse_down = flags & flag_button;
        input.space_held = flags & flag_space;
        input.clock_ticked = flags & flag_tick;
        input.quit = flags & flag_quit;
        out.frames.push_back(input);
    }
    return true;
}

bool read_replay(const std::string& path, replay& out, std::string& error) {
    std::FILE* file = open_file(system_path(path), "rb");
    if (!file) return fail(error, std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file);
    const int reason = errno;
    std::fclose(file);
    if (failed) return fail(error, std::strerror(reason));
    return parse_replay(bytes.data(), bytes.size(), out, error);
}

std::string replay_warning(const replay& recorded, const std::string& this_game_version) {
    std::string warning;
    if (recorded.cut_short_in_frame != 0) {
        warning = "cut short in frame " + std::to_string(recorded.cut_short_in_frame) + "; its " +
                  std::to_string(recorded.frames.size()) + " whole frames play";
    }
    if (recorded.game_version != this_game_version) {
        if (!warning.empty()) warning += "; ";
        warning += "recorded by Pitfling " + recorded.game_version + ", played by Pitfling " +
                   this_game_version + ": the game may play out otherwise";
    }
    return warning;
}

replay_writer::~replay_writer() {
    close();
    // A file made for a game that never began recording holds nothing: it goes again.
    if (made_here && !begun) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

bool replay_writer::open(const std::string& file_path, std::string& error) {
    close();
    // Kept whole: the game changes its working folder after opening.
    std::error_code no_folder;
    path = std::filesystem::absolute(system_path(file_path), no_folder);
    if (no_folder) path = system_path(file_path);
    begun = false;
    frames = 0;
    whole_bytes = 0;
    std::error_code unknown;
    made_here = !std::filesystem::exists(path, unknown) && !unknown;
    // Appending neither truncates nor moves what is there: an earlier game stays until begin.
    file = open_file(path, "ab");
    if (!file) {
        made_here = false;
        return fail(error, std::strerror(errno));
    }
    return true;
}

bool replay_writer::begin(std::uint32_t seed, const std::string& game_version, std::string& error,
                          std::uint32_t day) {
    if (!file) return fail(error, "the recording is closed");
    if (day != 0 && !is_real_day(day))
        return fail(error, "the day " + std::to_string(day) + " is not a date");
    if (day != 0 && seed != day_seed(day)) {
        return fail(error, "the seed is not the seed of the day " + day_text(day));
    }
    std::fclose(file);
    file = open_file(path, "wb");
    if (!file) {
        error = std::strerror(errno);
        begun = true;  // the file is emptied: there is no earlier game left to keep
        return false;
    }
    begun = true;
    // Unbuffered: every frame goes to the system as it is written, so that a game that ends at
    // once, from inside event handling, leaves it on disk, and a failed write leaves nothing
    // behind in a buffer to be written later.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const std::string version = game_version.substr(0, max_game_version_length);
    std::uint8_t header[sizeof magic + 2 + 1 + max_game_version_length + 4 + 4];
    std::size_t size = 0;
    std::memcpy(header, magic, sizeof magic);
    size += sizeof magic;
    put_u16(header + size, day != 0 ? replay_day_format_version : replay_format_version);
    size += 2;
    header[size++] = static_cast<std::uint8_t>(version.size());
    std::memcpy(header + size, version.data(), version.size());
    size += version.size();
    put_u32(header + size, seed);
    size += 4;
    if (day != 0) {
        put_u32(header + size, day);
        size += 4;
    }
    if (std::fwrite(header, 1, size, file) != size) return stop(error);
    whole_bytes = size;
    return true;
}

bool replay_writer::open(const std::string& file_path, std::uint32_t seed,
                         const std::string& game_version, std::string& error, std::uint32_t day) {
    return open(file_path, error) && begin(seed, game_version, error, day);
}

bool replay_writer::write(const frame_input& input, std::string& error) {
    if (!file || !begun) return fail(error, "the recording is closed");
    std::uint8_t bytes[frame_bytes];
    put_u16(bytes, input.mouse_x);
    put_u16(bytes + 2, input.mouse_y);
    bytes[4] = static_cast<std::uint8_t>(
        (input.mouse_down ? flag_button : 0) | (input.space_held ? flag_space : 0) |
        (input.clock_ticked ? flag_tick : 0) | (input.quit ? flag_quit : 0));
    if (std::fwrite(bytes, 1, sizeof bytes, file) != sizeof bytes) return stop(error);
    whole_bytes += sizeof bytes;
    ++frames;
    return true;
}

// A write failed: part of it may be on disk. The file is closed and cut back to what was written
// whole, so that it reads as the recording of the frames before.
bool replay_writer::stop(std::string& error) {
    error = std::strerror(errno);
    close();
    std::error_code cut_failed;
    std::filesystem::resize_file(path, whole_bytes, cut_failed);
    return false;
}

void replay_writer::close() {
    if (file) std::fclose(file);
    file = nullptr;
}
