// Every game kept in a folder of its own for each test: a finished game's recording becoming
// last.pfr and, when placed, kept under its own name; the recordings the table lets go deleted;
// a day's game in its day's table, and a damaged table rebuilt from its own recordings alone;
// the tables printed and the best and last games found for --replay; the games killed as they
// played (in another process, on each system) taken in by the next game, and only those.
#include "shell/keeping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "another_process.h"
#include "platform/kept_file.h"
#include "portable.h"
#include "scratch_folder.h"
#include "world/day.h"
#include "world/headless.h"
#include "world/replay.h"
#include "world/version.h"

#include <utime.h>

namespace {

std::filesystem::path golden(const char* name) {
    return std::filesystem::path(PITFLING_SOURCE_DIR) / "tests" / "replays" / name;
}

std::string summary_of(const std::filesystem::path& recording) {
    replay recorded;
    std::string error;
    EXPECT_TRUE(read_replay(recording.u8string(), recorded, error)) << error;
    return replay_summary(recorded);
}

constexpr std::uint32_t the_day = 20270103;

class Keeping : public testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder("keeping");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { remove_scratch_folder(folder); }

    // A recording being played, as the game leaves it in the folder when it ends.
    std::filesystem::path playing_copy_of(const std::filesystem::path& recording) {
        const auto playing = folder / playing_recording_name();
        std::filesystem::copy_file(recording, playing);
        return playing;
    }

    // A short day's game: the pointer still, the clock ticking now and then.
    std::filesystem::path day_game(int frames, std::uint16_t x) {
        const auto playing = folder / playing_recording_name();
        replay_writer writer;
        std::string error;
        EXPECT_TRUE(
            writer.open(playing.u8string(), day_seed(the_day), game_version(), error, the_day))
            << error;
        for (int i = 0; i < frames; ++i) {
            frame_input input;
            input.mouse_x = x;
            input.mouse_y = 200;
            input.clock_ticked = i % 60 == 59;
            EXPECT_TRUE(writer.write(input, error)) << error;
        }
        writer.close();
        return playing;
    }

    std::vector<score_entry> table(const std::string& name) {
        std::vector<score_entry> entries;
        std::string reason;
        EXPECT_EQ(read_table(folder / name, entries, reason), table_state::whole) << reason;
        return entries;
    }

    std::filesystem::path folder;
};

TEST_F(Keeping, AFinishedGameBecomesLastAndItsPlacedRecordingIsKeptUnderItsOwnName) {
    const std::string line = summary_of(golden("juggle.pfr"));
    const auto playing = playing_copy_of(golden("juggle.pfr"));
    const kept_outcome outcome = keep_finished_game(folder, playing, line, 0, 1798761600);
    ASSERT_TRUE(outcome.kept) << outcome.error;
    EXPECT_EQ(outcome.place, 1u);
    EXPECT_EQ(outcome.table_size, 1u);
    EXPECT_EQ(outcome.best_score, 49500);
    EXPECT_FALSE(std::filesystem::exists(playing));
    EXPECT_EQ(file_text(folder / last_recording_name), file_text(golden("juggle.pfr")));

    const auto entries = table(scores_file_name);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].score, 49500);
    EXPECT_EQ(entries[0].best_juggle, 20);
    EXPECT_EQ(entries[0].people_launched, 3);
    EXPECT_EQ(entries[0].checksum, "6dd99d2a1bb56780");
    EXPECT_EQ(entries[0].date, "2027-01-01T00:00:00Z");
    EXPECT_EQ(entries[0].version, game_version());
    EXPECT_EQ(entries[0].recording, "game-20270101T000000Z-6dd99d2a1bb56780.pfr");
    // The kept recording replays to the table's figures.
    EXPECT_EQ(summary_of(folder / entries[0].recording), line);

    std::filesystem::path found;
    std::string error;
    ASSERT_TRUE(kept_recording(folder, true, found, error)) << error;
    EXPECT_EQ(found, folder / entries[0].recording);
    ASSERT_TRUE(kept_recording(folder, false, found, error)) << error;
    EXPECT_EQ(found, folder / last_recording_name);
}

// Ten fake games fill the table; an eleventh, better one pushes the worst out, whose recording is
// deleted; a worse one is not placed and keeps nothing but last.pfr.
TEST_F(Keeping, TheRecordingsTheTableLetsGoAreDeleted) {
    const auto bytes = golden("shots.pfr");
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        char line[120];
        std::snprintf(line, sizeof line,
                      "score %d, best juggle 1, frames 10, people launched 2, checksum %016x",
                      1000 + 100 * i, i);
        const kept_outcome outcome =
            keep_finished_game(folder, playing_copy_of(bytes), line, 0, 1798761600 + i);
        ASSERT_TRUE(outcome.kept) << outcome.error;
    }
    const auto full = table(scores_file_name);
    ASSERT_EQ(full.size(), 10u);
    const std::string worst = full.back().recording;
    ASSERT_TRUE(std::filesystem::exists(folder / worst));

    const kept_outcome best = keep_finished_game(
        folder, playing_copy_of(bytes),
        "score 9000, best juggle 1, frames 10, people launched 2, checksum 00000000000000ff", 0,
        1798770000);
    ASSERT_TRUE(best.kept) << best.error;
    EXPECT_EQ(best.place, 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / worst));

    const kept_outcome low = keep_finished_game(
        folder, playing_copy_of(bytes),
        "score 1, best juggle 0, frames 10, people launched 2, checksum 00000000000000fe", 0,
        1798770001);
    ASSERT_TRUE(low.kept) << low.error;
    EXPECT_EQ(low.place, 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "game-20270101T023321Z-00000000000000fe.pfr"));
    std::size_t recordings = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        recordings += item.path().extension() == ".pfr";
    EXPECT_EQ(recordings, 11u);  // the ten placed and last.pfr
}

// A day's game enters its day's table; each damaged table is rebuilt from its own recordings,
// never from the other table's.
TEST_F(Keeping, EachTableIsRebuiltFromItsOwnRecordingsAlone) {
    const auto ordinary = playing_copy_of(golden("flood.pfr"));
    ASSERT_TRUE(keep_finished_game(folder, ordinary, summary_of(ordinary), 0, 1798761600).kept);
    const auto day_playing = day_game(300, 100);
    const std::string day_line = summary_of(day_playing);
    ASSERT_NE(day_line.find(", day 2027-01-03"), std::string::npos) << day_line;
    const kept_outcome day = keep_finished_game(folder, day_playing, day_line, the_day, 1798900000);
    ASSERT_TRUE(day.kept) << day.error;
    EXPECT_EQ(day.place, 1u);
    const std::string day_table = table_name_for(the_day);
    EXPECT_EQ(day_table, "daily-2027-01-03.txt");
    ASSERT_EQ(table(day_table).size(), 1u);
    EXPECT_EQ(table(day_table)[0].recording.rfind("day-2027-01-03-", 0), 0u);
    ASSERT_EQ(table(scores_file_name).size(), 1u);
    // A day's line given for another day, or for an ordinary game, is not its game's.
    score_entry ignored;
    EXPECT_FALSE(entry_of_summary(day_line, 0, ignored));
    EXPECT_FALSE(entry_of_summary(day_line, 20270104, ignored));
    EXPECT_FALSE(entry_of_summary(summary_of(golden("flood.pfr")), the_day, ignored));

    for (const std::string& damaged : {std::string(scores_file_name), day_table}) {
        std::ofstream(folder / damaged, std::ios::binary) << "pitfling scores 1\nnot a line\n";
    }
    const auto another_day = day_game(200, 300);
    ASSERT_TRUE(
        keep_finished_game(folder, another_day, summary_of(another_day), the_day, 1798900100).kept);
    const auto rebuilt_day = table(day_table);
    ASSERT_EQ(rebuilt_day.size(), 2u);
    for (const auto& e : rebuilt_day) EXPECT_EQ(e.recording.rfind("day-", 0), 0u) << e.recording;

    const auto next = playing_copy_of(golden("shots.pfr"));
    ASSERT_TRUE(keep_finished_game(folder, next, summary_of(next), 0, 1798900200).kept);
    const auto rebuilt = table(scores_file_name);
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_EQ(rebuilt[0].checksum, "fe93257b6311c6f7");
    for (const auto& e : rebuilt) EXPECT_EQ(e.recording.rfind("game-", 0), 0u) << e.recording;

    std::string text, error;
    ASSERT_TRUE(tables_text(folder, text, error)) << error;
    EXPECT_EQ(text.rfind("scores.txt\n  1. score 500, best juggle 0, ", 0), 0u) << text;
    EXPECT_NE(text.find("\ndaily-2027-01-03.txt\n  1. score "), std::string::npos) << text;
}

void date_file(const std::filesystem::path& path, std::int64_t seconds) {
    utimbuf times{};
    times.actime = times.modtime = static_cast<std::time_t>(seconds);
    ASSERT_EQ(utime(path.string().c_str(), &times), 0) << path;
}

// Frames of a short ordinary game, the pointer moving and the clock ticking now and then.
bool write_frames(replay_writer& writer, int frames, std::string& error) {
    for (int i = 0; i < frames; ++i) {
        frame_input input;
        input.mouse_x = static_cast<std::uint16_t>(100 + i % 300);
        input.mouse_y = 200;
        input.clock_ticked = i % 60 == 59;
        if (!writer.write(input, error)) return false;
    }
    return true;
}

// In another process, a game as the game plays it: its playing file (the first word) locked, then
// recorded frame by frame (the second word's count of frames), and the process killed.
void play_until_killed(const std::vector<std::string>& words) {
    if (words.size() != 2) return;
    file_lock lock;
    replay_writer writer;
    std::string error;
    if (!lock.take(std::filesystem::u8path(words[0]), error) ||
        !writer.open(words[0], 1234u, game_version(), error) ||
        !write_frames(writer, std::stoi(words[1]), error))
        return;
    end_hard();
}

// In another process, a game starting: it takes in the killed games of the folder (the first
// word), and ends hard when it took in as many as the second word says, so that its parent can
// tell.
void start_and_take_in(const std::vector<std::string>& words) {
    if (words.size() != 2) return;
    if (take_in_killed_games(std::filesystem::u8path(words[0])) == std::stoul(words[1])) end_hard();
}

#ifdef _WIN32
TEST(KeepingInAnotherProcess, DISABLED_PlaysUntilKilled) {
    run_work_of_command_line(play_until_killed);
}

TEST(KeepingInAnotherProcess, DISABLED_StartsAndTakesIn) {
    run_work_of_command_line(start_and_take_in);
}
#endif

// Two games at once: one plays, its recording locked; another starting in its own process leaves
// that recording alone, and takes it in once the first is gone without ending.
TEST_F(Keeping, AGameThatPlaysIsLeftAloneByAnotherStarting) {
    const auto playing = playing_copy_of(golden("flood.pfr"));
    file_lock plays;
    std::string error;
    ASSERT_TRUE(plays.take(playing, error)) << error;
    const char* entry = "KeepingInAnotherProcess.DISABLED_StartsAndTakesIn";
    EXPECT_TRUE(ended_hard_in_another_process(entry, {folder.u8string(), "0"}, start_and_take_in));
    EXPECT_EQ(file_text(playing), file_text(golden("flood.pfr")));
    EXPECT_FALSE(std::filesystem::exists(folder / scores_file_name));
    plays.release();
    EXPECT_TRUE(ended_hard_in_another_process(entry, {folder.u8string(), "1"}, start_and_take_in));
    EXPECT_FALSE(std::filesystem::exists(playing));
    ASSERT_EQ(table(scores_file_name).size(), 1u);
    EXPECT_EQ(table(scores_file_name)[0].checksum, "fe93257b6311c6f7");
}

std::filesystem::path with_bad(std::filesystem::path path) {
    return path += ".bad";
}

TEST_F(Keeping, AGameKilledAsItPlayedIsTakenInByTheNextGame) {
    const auto killed = folder / playing_recording_name();
    ASSERT_TRUE(ended_hard_in_another_process("KeepingInAnotherProcess.DISABLED_PlaysUntilKilled",
                                              {killed.u8string(), "400"}, play_until_killed));
    const std::string killed_bytes = file_text(killed);
    ASSERT_GT(killed_bytes.size(), 400u * 5) << "the killed game's frames are on disk";
    const std::string killed_line = summary_of(killed);
    date_file(killed, 1798761600);  // its last frame written at 2027-01-01T00:00:00Z

    // Around it: a game that plays now, its lock held; a game killed before its first frame; a
    // game starting this moment, its file still empty; a damaged recording; another version's.
    const auto live = playing_copy_of(golden("shots.pfr"));
    file_lock live_lock;
    std::string error;
    ASSERT_TRUE(live_lock.take(live, error)) << error;
    const auto no_frame = folder / playing_recording_name();
    {
        replay_writer writer;
        ASSERT_TRUE(writer.open(no_frame.u8string(), 1u, game_version(), error)) << error;
    }
    const auto starting = folder / playing_recording_name();
    { std::ofstream touch(starting); }
    const auto damaged = folder / playing_recording_name();
    std::ofstream(damaged, std::ios::binary) << "PFREPLAY but no more";
    const auto older_version = folder / playing_recording_name();
    {
        replay_writer writer;
        ASSERT_TRUE(writer.open(older_version.u8string(), 7u, "0.9", error)) << error;
        ASSERT_TRUE(write_frames(writer, 50, error)) << error;
    }

    testing::internal::CaptureStderr();
    EXPECT_EQ(take_in_killed_games(folder), 1u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(damaged.filename().u8string() + ".bad"), std::string::npos) << said;

    const auto entries = table(scores_file_name);
    ASSERT_EQ(entries.size(), 1u);
    score_entry expected;
    ASSERT_TRUE(read_summary_line(killed_line, expected)) << killed_line;
    EXPECT_EQ(entries[0].score, expected.score);
    EXPECT_EQ(entries[0].checksum, expected.checksum);
    EXPECT_EQ(entries[0].date, "2027-01-01T00:00:00Z");
    EXPECT_EQ(file_text(folder / entries[0].recording), killed_bytes);
    EXPECT_EQ(file_text(folder / last_recording_name), killed_bytes);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_EQ(file_text(live), file_text(golden("shots.pfr"))) << "a game that plays is left";
    EXPECT_FALSE(std::filesystem::exists(no_frame)) << "no frame: no game to keep";
    EXPECT_TRUE(std::filesystem::exists(starting));
    EXPECT_FALSE(std::filesystem::exists(damaged));
    EXPECT_EQ(file_text(with_bad(damaged)), "PFREPLAY but no more") << "never deleted";
    EXPECT_TRUE(std::filesystem::exists(older_version));

    // The game that played is killed in its turn: the next game takes it in, and nothing else.
    live_lock.release();
    testing::internal::CaptureStderr();
    EXPECT_EQ(take_in_killed_games(folder), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const auto both = table(scores_file_name);
    ASSERT_EQ(both.size(), 2u);
    score_entry shots;
    ASSERT_TRUE(read_summary_line(summary_of(golden("shots.pfr")), shots));
    EXPECT_TRUE(both[0].checksum == shots.checksum || both[1].checksum == shots.checksum);
    EXPECT_FALSE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(older_version));
    EXPECT_EQ(take_in_killed_games(folder), 0u);
}

// A killed game older than the last game is entered in its table without becoming last.pfr; a
// game whose last.pfr cannot be written keeps its playing file, for the next game to take in.
TEST_F(Keeping, AKilledGameOlderThanTheLastGameStaysOutOfLast) {
    ASSERT_TRUE(std::filesystem::create_directory(folder / last_recording_name));
    const auto juggle = playing_copy_of(golden("juggle.pfr"));
    const kept_outcome not_kept =
        keep_finished_game(folder, juggle, summary_of(juggle), 0, 1798761600);
    EXPECT_FALSE(not_kept.kept);
    EXPECT_NE(not_kept.error.find(last_recording_name), std::string::npos) << not_kept.error;
    ASSERT_TRUE(std::filesystem::exists(juggle)) << "a game not kept keeps its recording";
    date_file(juggle, 1798761600);
    EXPECT_EQ(take_in_killed_games(folder), 1u);
    EXPECT_FALSE(std::filesystem::exists(juggle));
    std::filesystem::remove(folder / last_recording_name);

    const auto flood = playing_copy_of(golden("flood.pfr"));
    ASSERT_TRUE(keep_finished_game(folder, flood, summary_of(flood), 0, 1798770000).kept);
    const auto shots = playing_copy_of(golden("shots.pfr"));
    date_file(shots, 1798765000);
    date_file(folder / last_recording_name, 1798770000);
    EXPECT_EQ(take_in_killed_games(folder), 1u);
    EXPECT_EQ(file_text(folder / last_recording_name), file_text(golden("flood.pfr")));
    const auto entries = table(scores_file_name);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].checksum, "6dd99d2a1bb56780") << "the golden juggle game, kept at last";
    for (const auto& e : entries)
        EXPECT_TRUE(std::filesystem::exists(folder / e.recording)) << e.recording;
}

TEST_F(Keeping, AKilledDaysGameEntersItsDaysTable) {
    const auto killed = day_game(240, 150);
    const std::string line = summary_of(killed);
    EXPECT_EQ(take_in_killed_games(folder), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / scores_file_name));
    const auto entries = table(table_name_for(the_day));
    ASSERT_EQ(entries.size(), 1u);
    score_entry expected;
    ASSERT_TRUE(entry_of_summary(line, the_day, expected)) << line;
    EXPECT_EQ(entries[0].checksum, expected.checksum);
    EXPECT_EQ(entries[0].recording.rfind("day-2027-01-03-", 0), 0u) << entries[0].recording;
    EXPECT_EQ(summary_of(folder / entries[0].recording), line);
}

TEST(KeptStanding, TheEndScreenSaysWhereTheGameStands) {
    const struct {
        bool kept;
        std::size_t place, table_size;
        const char* says;
    } cases[] = {
        {true, 1, 1, "NEW BEST"},
        {true, 1, 10, "NEW BEST"},
        {true, 2, 2, "2ND OF 2 - BEST 900"},
        {true, 3, 10, "3RD OF 10 - BEST 900"},
        {true, 4, 5, "4TH OF 5 - BEST 900"},
        {true, 10, 10, "10TH OF 10 - BEST 900"},
        {true, 0, 10, "NOT IN THE BEST 10 - BEST 900"},
        {false, 0, 0, "THIS GAME COULD NOT BE KEPT"},
    };
    for (const auto& c : cases) {
        kept_outcome outcome;
        outcome.kept = c.kept;
        outcome.place = c.place;
        outcome.table_size = c.table_size;
        outcome.best_score = 900;
        EXPECT_EQ(standing_text(outcome), c.says);
    }
}

TEST_F(Keeping, AnEmptyFolderHasNoBestOrLastGame) {
    std::filesystem::path found;
    std::string error;
    EXPECT_FALSE(kept_recording(folder, true, found, error));
    EXPECT_NE(error.find("no best game kept in "), std::string::npos) << error;
    EXPECT_FALSE(kept_recording(folder, false, found, error));
    EXPECT_NE(error.find("no game kept in "), std::string::npos) << error;
    std::string text;
    ASSERT_TRUE(tables_text(folder, text, error)) << error;
    EXPECT_EQ(text, "no games kept in " + folder.u8string() + "\n");
}

}  // namespace
