// Recorded games: what the writer puts down the reader gives back, frame for frame; a file that
// cannot be written says why; and every damaged file is refused with its fault, reading nothing
// beyond its bytes (the sanitizer build watches that).
#include <gtest/gtest.h>

#include <unistd.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "world/day.h"
#include "world/replay.h"

namespace {

// Each test process writes files of its own: the tests may run side by side.
std::string temp_path(const char* name) {
    return std::string(testing::TempDir()) + std::to_string(getpid()) + "_" + name;
}

std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

bool same(const frame_input& a, const frame_input& b) {
    return a.mouse_x == b.mouse_x && a.mouse_y == b.mouse_y && a.mouse_down == b.mouse_down &&
           a.space_held == b.space_held && a.clock_ticked == b.clock_ticked && a.quit == b.quit;
}

// Every combination of the four flags, the pointer at both corners and in between; the last
// frame is the player leaving.
std::vector<frame_input> sample_frames() {
    std::vector<frame_input> frames;
    for (int flags = 0; flags < 8; ++flags) {
        for (const auto& [x, y] : {std::pair{0, 0}, {640, 480}, {317, 42}}) {
            frame_input f;
            f.mouse_x = static_cast<std::uint16_t>(x);
            f.mouse_y = static_cast<std::uint16_t>(y);
            f.mouse_down = flags & 1;
            f.space_held = flags & 2;
            f.clock_ticked = flags & 4;
            frames.push_back(f);
        }
    }
    frames.back().quit = true;
    return frames;
}

TEST(Replay, WhatIsWrittenIsReadBackFrameForFrame) {
    const std::string path = temp_path("round_trip.pfr");
    const auto frames = sample_frames();
    std::string error;
    {
        replay_writer writer;
        ASSERT_TRUE(writer.open(path, 0xdeadbeefu, "1.0", error)) << error;
        for (const auto& f : frames) ASSERT_TRUE(writer.write(f, error)) << error;
        // No close: every frame is on disk as soon as it is written, for a game that ends at once.
        replay early;
        ASSERT_TRUE(read_replay(path, early, error)) << error;
        EXPECT_EQ(early.frames.size(), frames.size());
    }
    replay back;
    ASSERT_TRUE(read_replay(path, back, error)) << error;
    EXPECT_EQ(back.format_version, replay_format_version);
    EXPECT_EQ(back.game_version, "1.0");
    EXPECT_EQ(back.seed, 0xdeadbeefu);
    ASSERT_EQ(back.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(same(back.frames[i], frames[i])) << i;
    // Five bytes a frame after a header of 8 + 2 + 1 + 3 + 4.
    EXPECT_EQ(file_bytes(path).size(), 18 + 5 * frames.size());

    // A header alone is a game left before its first frame of play.
    replay_writer empty_game;
    ASSERT_TRUE(empty_game.open(path, 7, "1.0", error));
    ASSERT_TRUE(read_replay(path, back, error)) << error;
    EXPECT_TRUE(back.frames.empty());
}

TEST(Replay, AFileThatCannotBeWrittenSaysWhy) {
    std::string error;
    replay_writer nowhere;
    EXPECT_FALSE(nowhere.open(temp_path("no such folder/game.pfr"), 1, "1.0", error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(nowhere.is_open());

    // A full disk: the header's write fails at its flush, and so the recording never opens.
    replay_writer full;
    EXPECT_FALSE(full.open("/dev/full", 1, "1.0", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(full.write(frame_input{}, error));
}

// A good recording's bytes, with room to damage them.
std::vector<std::uint8_t> good_bytes() {
    const std::string path = temp_path("good.pfr");
    std::string error;
    {
        replay_writer writer;
        writer.open(path, 99, "1.0", error);
        for (const auto& f : sample_frames()) writer.write(f, error);
    }
    return file_bytes(path);
}

TEST(Replay, DamagedFilesAreRefusedWithTheirFault) {
    const auto good = good_bytes();
    ASSERT_EQ(good.size(), 18u + 5 * 24);
    constexpr std::size_t header = 18, frame_flags = header + 4;  // the first frame's flags

    struct damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    std::vector<damage> cases;
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const auto cut = [&](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
    };
    cases.push_back({"empty", {}, "empty file, not a recording"});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o'}, "not a Pitfling recording"});
    cases.push_back({"wrong magic", changed(0, 'X'), "not a Pitfling recording"});
    cases.push_back({"magic alone", cut(8), "the header is cut short"});
    cases.push_back({"no seed", cut(15), "the header is cut short"});
    cases.push_back(
        {"newer format", changed(8, 3), "recorded in format 3, newer than this game reads (2)"});
    cases.push_back({"format 0", changed(8, 0), "unknown recording format 0"});
    cases.push_back({"no game version", changed(10, 0), "damaged header"});
    cases.push_back({"game version too long", changed(10, 200), "damaged header"});
    auto long_version = changed(10, 30);
    long_version.resize(20);
    cases.push_back({"game version runs past the end", long_version, "the header is cut short"});
    cases.push_back({"game version not text", changed(11, 0x01), "the game version is not text"});
    cases.push_back({"unknown flags", changed(frame_flags, 0x10), "frame 1 has unknown flags"});
    auto right_edge = changed(header, 0x81);  // x = 0x281 = 641
    right_edge[header + 1] = 0x02;
    cases.push_back({"pointer past the right edge", right_edge,
                     "frame 1 puts the pointer outside the window (641, 0)"});
    cases.push_back({"pointer far below", changed(header + 3, 0xff),
                     "frame 1 puts the pointer outside the window (0, 65280)"});
    cases.push_back({"a frame after leaving", changed(frame_flags, 8),
                     "frame 2 comes after the player left the game"});

    for (const auto& c : cases) {
        // Exactly as many bytes as the case has: any read beyond them is caught by the sanitizer.
        const auto copy = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
        std::copy(c.bytes.begin(), c.bytes.end(), copy.get());
        replay out;
        std::string error;
        EXPECT_FALSE(parse_replay(copy.get(), c.bytes.size(), out, error)) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }

    replay out;
    std::string error;
    EXPECT_FALSE(read_replay(temp_path("missing.pfr"), out, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(read_replay(testing::TempDir(), out, error)) << "a folder is no recording";
}

// A game cut off while its last frame was being written (killed, the machine off, the disk full)
// keeps every whole frame: whatever byte of a frame the file ends on, the frames before it read
// back, and the frame cut short is named. Cut inside the header, it is refused.
TEST(Replay, ACutShortLastFrameLeavesEveryWholeFrame) {
    const auto good = good_bytes();
    constexpr std::size_t header = 18, frame = 5;
    const std::size_t whole_frames = (good.size() - header) / frame;
    const auto frames = sample_frames();
    for (std::size_t size = header; size <= good.size(); ++size) {
        const auto copy = std::make_unique<std::uint8_t[]>(size + 1);
        std::copy(good.begin(), good.begin() + static_cast<long>(size), copy.get());
        replay out;
        std::string error;
        ASSERT_TRUE(parse_replay(copy.get(), size, out, error)) << size << ": " << error;
        const std::size_t expected = (size - header) / frame;
        ASSERT_EQ(out.frames.size(), expected) << size;
        for (std::size_t i = 0; i < expected; ++i) EXPECT_TRUE(same(out.frames[i], frames[i]));
        const bool cut = (size - header) % frame != 0;
        EXPECT_EQ(out.cut_short_in_frame, cut ? expected + 1 : 0) << size;
        EXPECT_EQ(out.seed, 99u);
        if (cut) {
            EXPECT_EQ(replay_warning(out, "1.0"),
                      "cut short in frame " + std::to_string(expected + 1) + "; its " +
                          std::to_string(expected) + " whole frames play");
        }
    }
    EXPECT_EQ(whole_frames, frames.size());
    for (std::size_t size = 1; size < header; ++size) {
        replay out;
        std::string error;
        EXPECT_FALSE(parse_replay(good.data(), size, out, error)) << size;
    }
}

TEST(Replay, AnotherGameVersionIsNamedWithThisOne) {
    replay recorded;
    recorded.game_version = "0.9";
    EXPECT_EQ(replay_warning(recorded, "1.0"),
              "recorded by Pitfling 0.9, played by Pitfling 1.0: the game may play out otherwise");
    recorded.cut_short_in_frame = 3;
    recorded.frames.resize(2);
    EXPECT_EQ(replay_warning(recorded, "1.0")
                  .find("cut short in frame 3; its 2 whole frames play; "
                        "recorded by Pitfling 0.9"),
              0u);
    recorded.game_version = "1.0";
    recorded.cut_short_in_frame = 0;
    EXPECT_EQ(replay_warning(recorded, "1.0"), "");
}

// The file is opened before the game starts, and only the recording's beginning replaces what was
// there: a game that never began leaves an earlier recording whole, and no file of its own.
TEST(Replay, AnEarlierFileStaysUntilTheRecordingBegins) {
    const std::string path = temp_path("earlier.pfr");
    const auto earlier = good_bytes();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(earlier.data(), 1, earlier.size(), f);
        std::fclose(f);
    }
    std::string error;
    {
        replay_writer unused;
        ASSERT_TRUE(unused.open(path, error)) << error;
    }
    EXPECT_EQ(file_bytes(path), earlier);

    const std::string fresh = temp_path("never_begun.pfr");
    std::remove(fresh.c_str());
    {
        replay_writer unused;
        ASSERT_TRUE(unused.open(fresh, error)) << error;
        EXPECT_TRUE(std::filesystem::exists(fresh)) << "made at once, so that a bad path shows";
    }
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "a game that never began leaves no file";

    replay_writer writer;
    ASSERT_TRUE(writer.open(path, error));
    ASSERT_TRUE(writer.begin(5, "1.0", error)) << error;
    ASSERT_TRUE(writer.write(frame_input{}, error));
    EXPECT_EQ(file_bytes(path).size(), 18u + 5) << "the earlier game is replaced";
}

// A disk that fills mid-game: the size limit makes a write fail part way through a frame, as a
// full disk does. The file is cut back to its last whole frame and reads back as the recording
// of every frame written before.
TEST(Replay, AWriteThatFailsLeavesTheWholeFramesBefore) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit (RLIMIT_FSIZE, SIGXFSZ) to fill the disk with";
#else
    const std::string path = temp_path("full_disk.pfr");
    constexpr rlim_t limit = 18 + 5 * 7 + 3;  // the header, seven frames and part of an eighth
    struct sigaction ignore_size {};
    ignore_size.sa_handler = SIG_IGN;
    struct sigaction before_signal {};
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore_size, &before_signal), 0);
    rlimit before_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before_limit), 0);
    rlimit small = before_limit;
    small.rlim_cur = limit;

    const auto frames = sample_frames();
    std::string error;
    std::size_t written = 0;
    bool failed = false;
    {
        replay_writer writer;
        ASSERT_TRUE(writer.open(path, error));
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_TRUE(writer.begin(1234, "1.0", error)) << error;
        for (const frame_input& f : frames) {
            if (!writer.write(f, error)) {
                failed = true;
                break;
            }
            ++written;
        }
        EXPECT_FALSE(writer.is_open()) << "the recording stops at the failed write";
        EXPECT_FALSE(writer.write(frames[0], error));
    }
    setrlimit(RLIMIT_FSIZE, &before_limit);
    sigaction(SIGXFSZ, &before_signal, nullptr);

    EXPECT_TRUE(failed);
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(file_bytes(path).size(), 18u + 5 * 7) << "cut back to the last whole frame";
    replay back;
    ASSERT_TRUE(read_replay(path, back, error)) << error;
    EXPECT_EQ(back.cut_short_in_frame, 0u);
    ASSERT_EQ(back.frames.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_TRUE(same(back.frames[i], frames[i])) << i;
#endif
}

// The header byte for byte: an ordinary game in format 1 exactly as recordings were always
// written, a day's game in format 2 with its day after the seed.
TEST(Replay, OrdinaryGamesKeepFormatOneAndDaysGamesNameTheirDay) {
    const std::vector<std::uint8_t> ordinary = {'P', 'F', 'R', 'E', 'P', 'L', 'A', 'Y', 1, 0, 3,
                                                '1', '.', '0', 0xef, 0xbe, 0xad, 0xde,
                                                // one frame: (640, 480), the button, the tick
                                                0x80, 0x02, 0xe0, 0x01, 0x05};
    const std::uint32_t day = 20270103, seed = day_seed(day);
    ASSERT_EQ(seed, 0xdc7fed72u);
    const std::vector<std::uint8_t> daily = {'P', 'F', 'R', 'E', 'P', 'L', 'A', 'Y', 2, 0, 3, '1',
                                             '.', '0', 0x72, 0xed, 0x7f, 0xdc,
                                             // 20270103 = 0x01354c17
                                             0x17, 0x4c, 0x35, 0x01, 0x80, 0x02, 0xe0, 0x01, 0x05};
    frame_input f;
    f.mouse_x = 640;
    f.mouse_y = 480;
    f.mouse_down = true;
    f.clock_ticked = true;
    const std::string path = temp_path("formats.pfr");
    std::string error;
    for (const std::uint32_t recorded_day : {0u, day}) {
        {
            replay_writer writer;
            ASSERT_TRUE(
                writer.open(path, recorded_day ? seed : 0xdeadbeefu, "1.0", error, recorded_day))
                << error;
            ASSERT_TRUE(writer.write(f, error)) << error;
        }
        EXPECT_EQ(file_bytes(path), recorded_day ? daily : ordinary) << recorded_day;
        replay back;
        ASSERT_TRUE(read_replay(path, back, error)) << error;
        EXPECT_EQ(back.format_version, recorded_day ? replay_day_format_version : 1);
        EXPECT_EQ(back.day, recorded_day);
        EXPECT_EQ(back.seed, recorded_day ? seed : 0xdeadbeefu);
        ASSERT_EQ(back.frames.size(), 1u);
        EXPECT_TRUE(same(back.frames[0], f));
        EXPECT_EQ(replay_warning(back, "1.0"), "");
    }
}

// A day's game is written only for a real day with its own seed: the reader would refuse
// anything else. The file is left as it was.
TEST(Replay, AWriterRefusesADayThatIsNoneOrNotTheSeeds) {
    const std::string path = temp_path("bad_day.pfr");
    const auto earlier = good_bytes();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(earlier.data(), 1, earlier.size(), f);
        std::fclose(f);
    }
    const struct {
        std::uint32_t seed, day;
        const char* fault;
    } cases[] = {
        {day_seed(20270229), 20270229, "the day 20270229 is not a date"},
        {day_seed(20270103) + 1, 20270103, "the seed is not the seed of the day 2027-01-03"},
    };
    for (const auto& c : cases) {
        replay_writer writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, error)) << error;
        EXPECT_FALSE(writer.begin(c.seed, "1.0", error, c.day)) << c.day;
        EXPECT_EQ(error, c.fault);
        EXPECT_FALSE(writer.write(frame_input{}, error));
    }
    EXPECT_EQ(file_bytes(path), earlier);
}

// A day's game's bytes, from a real recording of the day 2024-02-29.
std::vector<std::uint8_t> good_day_bytes() {
    const std::string path = temp_path("good_day.pfr");
    std::string error;
    {
        replay_writer writer;
        writer.open(path, day_seed(20240229), "1.0", error, 20240229);
        for (const auto& f : sample_frames()) writer.write(f, error);
    }
    return file_bytes(path);
}

TEST(Replay, DamagedDaysAreRefusedWithTheirFault) {
    const auto good = good_day_bytes();
    constexpr std::size_t seed_at = 14, day_at = 18, header = 22;
    ASSERT_EQ(good.size(), header + 5 * 24);
    const auto with_day = [&](std::uint32_t day, std::uint32_t seed) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[day_at + i] = static_cast<std::uint8_t>(day >> (8 * i));
            bytes[seed_at + i] = static_cast<std::uint8_t>(seed >> (8 * i));
        }
        return bytes;
    };
    const auto same_seed = [&](std::uint32_t day) { return with_day(day, day_seed(day)); };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    } cases[] = {
        {"no day", std::vector<std::uint8_t>(good.begin(), good.begin() + day_at),
         "the header is cut short"},
        {"day cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + day_at + 3),
         "the header is cut short"},
        {"a leap day in a common year", same_seed(20230229),
         "damaged header: the day 20230229 is not a date from 1970-01-01 to 9999-12-31"},
        {"month 13", same_seed(20271301), "the day 20271301 is not a date"},
        {"day 0 of a month", same_seed(20270100), "the day 20270100 is not a date"},
        {"before 1970", same_seed(19691231), "the day 19691231 is not a date"},
        {"past 9999", same_seed(100000101), "the day 100000101 is not a date"},
        {"all ones", same_seed(0xffffffff), "the day 4294967295 is not a date"},
        {"another day's seed", with_day(20240301, day_seed(20240229)),
         "damaged header: the seed is not the seed of the day 2024-03-01"},
        {"the clock's seed", with_day(20240229, 1709164800),
         "the seed is not the seed of the day 2024-02-29"},
    };
    for (const auto& c : cases) {
        const auto copy = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
        std::copy(c.bytes.begin(), c.bytes.end(), copy.get());
        replay out;
        std::string error;
        EXPECT_FALSE(parse_replay(copy.get(), c.bytes.size(), out, error)) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }

    // Format 2 with day 0 is an ordinary game: a later game may write every game in it.
    const auto ordinary = with_day(0, 12345);
    replay out;
    std::string error;
    ASSERT_TRUE(parse_replay(ordinary.data(), ordinary.size(), out, error)) << error;
    EXPECT_EQ(out.day, 0u);
    EXPECT_EQ(out.seed, 12345u);
    EXPECT_EQ(out.frames.size(), 24u);
}

// A day's game cut short keeps its whole frames as an ordinary game does; cut in its day, it is
// refused.
TEST(Replay, ADaysGameCutShortLeavesEveryWholeFrame) {
    const auto good = good_day_bytes();
    constexpr std::size_t header = 22, frame = 5;
    for (std::size_t size = 1; size <= good.size(); ++size) {
        replay out;
        std::string error;
        const bool read = parse_replay(good.data(), size, out, error);
        ASSERT_EQ(read, size >= header) << size << ": " << error;
        if (!read) continue;
        EXPECT_EQ(out.day, 20240229u);
        EXPECT_EQ(out.frames.size(), (size - header) / frame) << size;
        EXPECT_EQ(out.cut_short_in_frame != 0, (size - header) % frame != 0) << size;
    }
}

}  // namespace
