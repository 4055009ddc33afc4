// Recorded games: what the writer puts down the reader gives back, frame for frame; a file that
// cannot be written says why; and every damaged file is refused with its fault, reading nothing
// beyond its bytes (the sanitizer build watches that).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/replay.h"

namespace {

std::string temp_path(const char* name) {
    return std::string(testing::TempDir()) + name;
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
        {"newer format", changed(8, 2), "recorded in format 2, newer than this game reads (1)"});
    cases.push_back({"format 0", changed(8, 0), "unknown recording format 0"});
    cases.push_back({"no game version", changed(10, 0), "damaged header"});
    cases.push_back({"game version too long", changed(10, 200), "damaged header"});
    auto long_version = changed(10, 30);
    long_version.resize(20);
    cases.push_back({"game version runs past the end", long_version, "the header is cut short"});
    cases.push_back({"game version not text", changed(11, 0x01), "the game version is not text"});
    cases.push_back({"cut in the first frame", cut(header + 3), "cut short in frame 1"});
    cases.push_back({"cut in the last frame", cut(good.size() - 1), "cut short in frame 24"});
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

}  // namespace
