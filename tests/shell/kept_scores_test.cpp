// The table of best games on disk, in a folder of its own for each test: games kept in their
// places, a save killed at every point of its write (in another process, on each system), a full
// disk, two games ending at once, a damaged table set aside and rebuilt from the golden recordings,
// a newer table left alone.
#include "shell/kept_scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "another_process.h"
#include "portable.h"
#include "scratch_folder.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <utime.h>

namespace {

// The unnamed stream closes at the end of the statement, so the text is on disk before the next
// line runs. Binary mode keeps each \n as one byte on Windows too, which the byte-for-byte
// comparisons with file_text rely on.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Builds an entry whose other figures follow from its score and day: game(500, 0, ...) has a best
// juggle of 5, the date 2026-05-01T12:00:00Z and a checksum ending in 10. The day must stay within
// 0 to 30 to give a date in May, and two digits after the fourteen zeros make a checksum of
// sixteen.
score_entry game(int score, int day, const std::string& recording) {
    score_entry e;
    e.score = score;
    e.best_juggle = score / 100;
    e.people_launched = 4;
    char date[32];
    std::snprintf(date, sizeof date, "2026-05-%02dT12:00:00Z", 1 + day);
    e.date = date;
    e.version = "1.0";
    e.recording = recording;
    e.checksum = "00000000000000" + std::to_string(10 + day);
    return e;
}

// Reduces a table to its recording names in table order, so one comparison checks both which games
// are in it and their places.
std::vector<std::string> recordings_of(const std::vector<score_entry>& table) {
    std::vector<std::string> names;
    for (const auto& e : table) names.push_back(e.recording);
    return names;
}

// Lists everything in the folder, locks and temporaries included, so a test that expects exact
// names also proves that nothing else was left behind. A directory iterator promises no order,
// hence the sort.
std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test an empty folder and the path its default table will have. The table itself is
// not created: a test starts with none until it keeps a game or writes the text itself.
class KeptScores : public testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder("kept_scores");
        ASSERT_FALSE(folder.empty());
        table = folder / scores_file_name;
    }
    void TearDown() override { remove_scratch_folder(folder); }

    // A full table whose recordings have long names, so that its text takes several pieces.
    std::vector<score_entry> keep_ten() {
        // Scores fall from 1000 to 100 as the days rise, so in an empty folder each game lands
        // below the one before and the tenth fills the table. Failures are reported with EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        std::vector<score_entry> kept;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "a game with a long name to fill the table " +
                                     std::to_string(i) + std::string(40, 'x') + ".pfr";
            const keep_result result = keep_game(folder, game(1000 - 100 * i, i, name));
            EXPECT_EQ(result.status, keep_status::kept) << result.error;
            kept = result.table;
        }
        return kept;
    }

    // Reads the table from disk again instead of trusting what keep_game returned, and fails the
    // test unless the file parses as whole.
    std::vector<score_entry> read_back() {
        std::vector<score_entry> back;
        std::string reason;
        EXPECT_EQ(read_table(table, back, reason), table_state::whole) << reason;
        return back;
    }

    std::filesystem::path folder, table;
};

// Follows one folder from no table to a full one, then tries a game that wins, one that is too low
// and one that is refused. Each step builds on the table left by the step before.
TEST_F(KeptScores, GamesTakeTheirPlacesAndTheFallenAreLetGo) {
    std::vector<score_entry> missing;
    std::string reason;
    EXPECT_EQ(read_table(table, missing, reason), table_state::missing);

    const keep_result first = keep_game(folder, game(500, 0, "first.pfr"));
    ASSERT_EQ(first.status, keep_status::kept) << first.error;
    EXPECT_EQ(first.place, 1u);
    EXPECT_TRUE(first.let_go.empty());
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"scores.txt", "scores.txt.lock"}));

    // With first.pfr's 500 already there, the ten make eleven games, so their last, the 100, is
    // not placed. The table then runs 1000, 900, 800, 700, 600, 500, 500, 400, 300, 200.
    keep_ten();
    const keep_result best = keep_game(folder, game(5000, 20, "best.pfr"));
    ASSERT_EQ(best.status, keep_status::kept) << best.error;
    EXPECT_EQ(best.place, 1u);
    ASSERT_EQ(best.let_go.size(), 1u);
    // The fixed words take 42 characters, so 43 reach just past the digit that tells the ten names
    // apart. Number 8 scored 1000 - 800 = 200.
    EXPECT_EQ(best.let_go[0].substr(0, 43), "a game with a long name to fill the table 8")
        << "first.pfr's 500 came before the ten's 500: the 200 falls off";
    EXPECT_EQ(recordings_of(read_back()), recordings_of(best.table));

    // A game too low for the table still counts as kept, with place 0, and its own recording comes
    // back in let_go for the caller to delete.
    const keep_result low = keep_game(folder, game(1, 21, "low.pfr"));
    ASSERT_EQ(low.status, keep_status::kept) << low.error;
    EXPECT_EQ(low.place, 0u);
    EXPECT_EQ(low.let_go, (std::vector<std::string>{"low.pfr"}));
    EXPECT_EQ(recordings_of(read_back()), recordings_of(best.table)) << "the table stands";

    // Tabs separate the fields of a table line, so a tab inside a recording's name would split it
    // in two when the table is read back.
    score_entry bad = game(10, 22, "a\tb.pfr");
    EXPECT_EQ(keep_game(folder, bad).status, keep_status::failed)
        << "an entry that would damage the file is refused";
    EXPECT_EQ(recordings_of(read_back()), recordings_of(best.table));
}

// The game the killed saves keep, into a full table of long names.
score_entry killed_game() {
    return game(750, 25, "new.pfr");
}

// The order must match replace_point's enumerators: both the test and the other process turn an
// index here into a point, or a point into an index, by a cast.
const char* const point_names[] = {"written", "closed", "renamed"};

// In another process: keeps killed_game() in the folder (the first word) and ends hard at the
// replace_point named by the second word once the third word's bytes are written.
void keep_until_point(const std::vector<std::string>& words) {
    // A wrong count of words returns quietly. That is not a hard end, so the parent's check fails
    // instead of passing by accident.
    if (words.size() != 3) return;
    replace_point kill_at = replace_point::written;
    for (std::size_t i = 0; i < std::size(point_names); ++i)
        if (words[1] == point_names[i]) kill_at = static_cast<replace_point>(i);
    const std::size_t after_bytes = std::stoul(words[2]);
    keep_options how;
    how.watch = [&](replace_point point, std::size_t written) {
        // The count is compared with >= because pieces need not end exactly on the number asked
        // for: 512 stops at the first report of 512 bytes or more. For closed and renamed the
        // words give 0, so the point alone decides.
        if (point == kill_at && written >= after_bytes) end_hard();
    };
    keep_game(std::filesystem::u8path(words[0]), killed_game(), how);
}

#ifdef _WIN32
// The DISABLED_ prefix keeps an ordinary run from starting this. Its suite and test name must stay
// equal to the string passed to ended_hard_in_another_process below.
TEST(KeptScoresInAnotherProcess, DISABLED_KeepsAGameUntilItEndsHard) {
    run_work_of_command_line(keep_until_point);
}
#endif

// Each case kills a save at one point and then reads the table from this process. Only the rename
// may change what is read: before it the old bytes must stand, after it the new ones.
TEST_F(KeptScores, AKillAnywhereInASaveLeavesTheOldTableOrTheNew) {
    const std::vector<score_entry> old_table = keep_ten();
    const std::string old_text = file_text(table);
    ASSERT_GT(old_text.size(), 3 * 256u) << "the text must take several pieces to stop between";
    std::vector<score_entry> new_table = old_table;
    // The expected result is worked out in memory by the same ranking: 750 goes in fourth, after
    // 1000, 900 and 800, and the 100 drops out.
    add_to_table(new_table, killed_game());
    const std::string new_text = scores_text(new_table);

    struct kill_case {
        const char* what;
        replace_point point;
        std::size_t after_bytes;
        bool new_kept;
    };
    const kill_case cases[] = {
        {"after the first piece", replace_point::written, 1, false},
        {"mid-write", replace_point::written, 512, false},
        {"after the last piece", replace_point::written, new_text.size(), false},
        {"written and closed, before the rename", replace_point::closed, 0, false},
        {"after the rename", replace_point::renamed, 0, true},
    };
    for (const kill_case& c : cases) {
        // Every case starts from the old table again, so its result does not depend on the case
        // before. Temporaries from earlier kills are left in place on purpose.
        write_text(table, old_text);
        const std::vector<std::string> words = {folder.u8string(),
                                                point_names[static_cast<int>(c.point)],
                                                std::to_string(c.after_bytes)};
        ASSERT_TRUE(ended_hard_in_another_process(
            "KeptScoresInAnotherProcess.DISABLED_KeepsAGameUntilItEndsHard", words,
            keep_until_point))
            << c.what;
        // The bytes are compared first, then the file is parsed, so the table must be both the
        // exact text expected and one that the next game can read.
        EXPECT_EQ(file_text(table), c.new_kept ? new_text : old_text) << c.what;
        EXPECT_EQ(recordings_of(read_back()), recordings_of(c.new_kept ? new_table : old_table))
            << c.what;
    }
    // The temporaries the kills left trip nothing: the next game is kept, and takes them away.
    const keep_result next = keep_game(folder, game(900, 26, "next.pfr"));
    // The last case ended after its rename, so this game joins the new table, where 750 is already
    // placed.
    ASSERT_EQ(next.status, keep_status::kept) << next.error;
    EXPECT_EQ(next.place, 3u) << "after 1000 and the 900 already kept";
    EXPECT_EQ(recordings_of(read_back()), recordings_of(next.table));
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"scores.txt", "scores.txt.lock"}));
}

TEST_F(KeptScores, AFullDiskLeavesTheOldTableAndSaysSo) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit (RLIMIT_FSIZE, SIGXFSZ) to fill the disk with";
#else
    // The old table must exist before the limit is set, and it is longer than the 300 bytes
    // allowed, so a save that wrote over it in place would be seen in the comparison at the end.
    keep_ten();
    const std::string old_text = file_text(table);
    const pid_t child = fork();
    if (child == 0) {
        // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write fail
        // with an error that keep_game can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        // Reading the limit first keeps the hard limit as it was; only the soft one is lowered,
        // and only in the child, so the tests that follow are not affected.
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 300;  // part of a table
        setrlimit(RLIMIT_FSIZE, &small);
        const keep_result result = keep_game(folder, game(2000, 27, "lost.pfr"));
        const bool said = result.status == keep_status::failed &&
                          result.error.find("File too large") != std::string::npos &&
                          result.table.empty() && result.place == 0;
        // The child leaves by _exit so that it does not run the test program's exit handlers or
        // flush its copied buffers a second time. Its verdict travels in the exit status alone.
        _exit(said ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save fails with the system's reason";
    EXPECT_EQ(file_text(table), old_text);
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"scores.txt", "scores.txt.lock"}))
        << "no temporary is left";
#endif
}

// Two players' games, each side keeping its own in every round's table: true when every game
// was kept in a place.
constexpr int rounds = 20, games_each = 5;

// Both sides together keep 2 * 5 = 10 games a round, just what a table holds, so each must get a
// place in whatever order they arrive. Side 0 scores 100, 102 to 108 and side 1 scores 101, 103 to
// 109, so no two tie.
bool keep_rounds(const std::filesystem::path& folder, int who) {
    bool all_kept = true;
    for (int round = 0; round < rounds; ++round) {
        keep_options how;
        how.table_name = "round" + std::to_string(round) + ".txt";
        for (int i = 0; i < games_each; ++i) {
            const std::string name = "p" + std::to_string(who) + "-" + std::to_string(i) + ".pfr";
            const keep_result r = keep_game(folder, game(100 + 2 * i + who, i, name), how);
            all_kept = all_kept && r.status == keep_status::kept && r.place != 0;
        }
    }
    return all_kept;
}

// If one side overwrote the other's save, the table would still read as whole but hold fewer than
// ten entries, so the count is what shows a lost game.
void expect_every_round_whole(const std::filesystem::path& folder) {
    for (int round = 0; round < rounds; ++round) {
        std::vector<score_entry> back;
        std::string reason;
        const auto file = folder / ("round" + std::to_string(round) + ".txt");
        ASSERT_EQ(read_table(file, back, reason), table_state::whole) << round << reason;
        EXPECT_EQ(back.size(), 2u * games_each) << "round " << round << ": no game lost";
    }
}

TEST_F(KeptScores, TwoGamesEndingAtOnceAreBothKept) {
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows";
#else
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = fork();
        // The child never returns into the test: it reports all_kept as its exit status, since a
        // failed expectation in a forked child would not reach the parent.
        if (children[who] == 0) _exit(keep_rounds(folder, who) ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    expect_every_round_whole(folder);
#endif
}

// The same from two threads, each with a lock of its own, as two processes hold them: on Windows,
// where there is no fork, this is LockFileEx's test.
TEST_F(KeptScores, TwoGamesEndingAtOnceInThreadsAreBothKept) {
    // Each thread writes only its own element, and both are read after the join, so the results
    // need no lock.
    bool kept[2] = {false, false};
    std::thread other([&] { kept[1] = keep_rounds(folder, 1); });
    kept[0] = keep_rounds(folder, 0);
    other.join();
    EXPECT_TRUE(kept[0] && kept[1]);
    expect_every_round_whole(folder);
}

// The header's 2 marks a later format. The game is not kept, and the folder listing shows that the
// table was neither set aside as damaged nor replaced.
TEST_F(KeptScores, ANewerTableIsLeftAsItIs) {
    const std::string newer = "pitfling scores 2\nwhatever a later game keeps\n";
    write_text(table, newer);
    testing::internal::CaptureStderr();
    const keep_result result = keep_game(folder, game(500, 0, "g.pfr"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.status, keep_status::newer_table);
    EXPECT_EQ(file_text(table), newer);
    EXPECT_NE(said.find("later version"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"scores.txt", "scores.txt.lock"}));
}

// Line endings are stripped, \r included, so the line parses the same when the file was checked
// out with Windows endings.
std::string expected_line(const std::string& name) {
    std::string line = file_text(std::filesystem::path(PITFLING_SOURCE_DIR) / "tests/replays" /
                                 (name + ".expected"));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Sets the time of the file's last write, which a rebuild uses as the date of the game.
void date_file(const std::filesystem::path& path, std::int64_t seconds) {
    utimbuf times{};
    times.actime = static_cast<std::time_t>(seconds);
    times.modtime = static_cast<std::time_t>(seconds);
    ASSERT_EQ(utime(path.string().c_str(), &times), 0) << path;
}

// The folder mixes recordings to take in with files that must stay out, so the exact list of four
// names checks both. Copies are dated an hour apart to give each rebuilt entry a date of its own.
TEST_F(KeptScores, ADamagedTableIsSetAsideAndRebuiltFromTheRecordings) {
    const std::filesystem::path replays =
        std::filesystem::path(PITFLING_SOURCE_DIR) / "tests/replays";
    const char* golden[] = {"flood", "juggle", "shots"};
    std::int64_t seconds = 1798720496;  // 2026-12-31T12:34:56Z
    for (const char* name : golden) {
        const auto copy = folder / (std::string(name) + ".pfr");
        std::filesystem::copy_file(replays / (std::string(name) + ".pfr"), copy);
        date_file(copy, seconds);
        seconds += 3600;
    }
    // The last game's copy and the game being kept are never taken in as games of their own.
    std::filesystem::copy_file(replays / "juggle.pfr", folder / "last.pfr");
    std::filesystem::copy_file(replays / "shots.pfr", folder / "new.pfr");
    write_text(folder / "not a recording.pfr", "PFREPLAY but no more");
    // The header is good but the line is not: its date is a word. The name scores.bad is already
    // taken, so this table must be set aside under the next free one, scores.bad.1.
    const std::string damaged = "pitfling scores 1\n500\t0\t3\tyesterday\t1.0\tflood.pfr\tx\n";
    write_text(folder / "scores.bad", "an older damaged table");
    write_text(table, damaged);

    keep_options how;
    // This is what lets the rebuild play a recording again to get its figures; without it a
    // damaged table is only set aside, as the next test shows.
    how.replay = replay_with_rules;
    how.not_rebuilt_from = {"last.pfr"};
    // new.pfr has the bytes of shots.pfr but is entered with the 400 given here. Were it also
    // rebuilt from its recording, it would show up twice.
    score_entry g = game(400, 0, "new.pfr");
    testing::internal::CaptureStderr();
    const keep_result result = keep_game(folder, g, how);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result.status, keep_status::kept) << result.error;
    EXPECT_TRUE(result.rebuilt);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one warning: " << said;
    EXPECT_NE(said.find("damaged"), std::string::npos) << said;
    EXPECT_NE(said.find("scores.bad.1"), std::string::npos) << said;
    EXPECT_EQ(file_text(folder / "scores.bad.1"), damaged) << "set aside whole, never deleted";
    EXPECT_EQ(file_text(folder / "scores.bad"), "an older damaged table");

    const std::vector<score_entry> back = read_back();
    ASSERT_EQ(recordings_of(back),
              (std::vector<std::string>{"juggle.pfr", "flood.pfr", "new.pfr", "shots.pfr"}));
    EXPECT_EQ(result.place, 3u);
    // Pairs each place in the table with its golden recording. Place 2 is missing because new.pfr
    // came from the entry passed in, not from a replay.
    const std::pair<std::size_t, const char*> rebuilt[] = {
        {0, "juggle"}, {1, "flood"}, {3, "shots"}};
    const std::string dates[] = {"2026-12-31T12:34:56Z", "2026-12-31T13:34:56Z",
                                 "2026-12-31T14:34:56Z"};
    for (const auto& [at, name] : rebuilt) {
        score_entry expected;
        ASSERT_TRUE(read_summary_line(expected_line(name), expected)) << name;
        const score_entry& e = back[at];
        EXPECT_EQ(e.score, expected.score) << name;
        EXPECT_EQ(e.best_juggle, expected.best_juggle) << name;
        EXPECT_EQ(e.people_launched, expected.people_launched) << name;
        EXPECT_EQ(e.checksum, expected.checksum) << name;
        EXPECT_EQ(e.version, "1.0") << name;
        // The table is in order of score but the dates are in order of copying, so the name is
        // turned back into its position in golden. Comparing with a std::string compares the
        // letters, not the pointers.
        const std::size_t which = name == std::string("flood")    ? 0
                                  : name == std::string("juggle") ? 1
                                                                  : 2;
        EXPECT_EQ(e.date, dates[which]) << name;
    }
    EXPECT_EQ(back[0].score, 49500) << "the golden juggle game";
    EXPECT_EQ(back[0].checksum, "6dd99d2a1bb56780");
}

// Text without even a header is damaged, not missing. With no replay given, nothing is recovered:
// the new game is alone in first place, rebuilt stays false, and all 6000 bytes are kept under
// scores.bad.
TEST_F(KeptScores, ADamagedTableWithoutAReplayIsSetAsideAndStartedAgain) {
    const std::string damaged(6000, 'z');
    write_text(table, damaged);
    testing::internal::CaptureStderr();
    const keep_result result = keep_game(folder, game(500, 0, "g.pfr"));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result.status, keep_status::kept) << result.error;
    EXPECT_FALSE(result.rebuilt);
    EXPECT_EQ(result.place, 1u);
    EXPECT_EQ(file_text(folder / "scores.bad"), damaged);
    EXPECT_EQ(recordings_of(read_back()), (std::vector<std::string>{"g.pfr"}));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
