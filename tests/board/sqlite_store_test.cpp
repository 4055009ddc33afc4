// The SQLite store on a file of its own: games kept and listed best first (ties by time, then
// by the order kept), a day's board apart, places as the lists give them, duplicates by checksum,
// recordings byte for byte, and a database that is reopened, or was made by a newer board.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "board/board_store.h"
#include "scratch_folder.h"

namespace {

// Only the values a test varies are passed in. The juggle and the line follow from the score, so
// 49500 gives a juggle of 495 and the line "score 49500". An empty day makes an ordinary game. The
// id is not set here, because the store writes it when it keeps the game.
board_game game(const char* name, int score, const char* checksum, const char* day = "",
                const char* submitted = "2027-01-03T10:00:00Z") {
    board_game g;
    g.name = name;
    g.score = score;
    g.juggle = score / 100;
    g.people = 3;
    g.frames = 654;
    g.checksum = checksum;
    g.version = "1.0";
    g.day = day;
    g.submitted = submitted;
    g.line = std::string("score ") + std::to_string(score);
    return g;
}

class board_sqlite : public testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder("board_sqlite");
        reopen();
    }
    // The store goes first, so the database is closed before its folder is deleted.
    void TearDown() override {
        store.reset();
        remove_scratch_folder(folder);
    }
    // The old store is closed before the new one opens, so the fixture never holds two on one
    // database. ASSERT_NE returns from this helper only; when SetUp calls it, a failure keeps the
    // test body from running.
    void reopen() {
        store.reset();
        std::string error;
        store = open_sqlite_store(folder.string(), error);
        ASSERT_NE(store, nullptr) << error;
    }
    // The game is taken by value, so the id the store writes lands in the copy and is handed back.
    // Tests that need the filled-in game call add_game on their own variable. The check is an
    // EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::int64_t add(board_game g, const std::string& recording = "bytes") {
        std::string error;
        EXPECT_EQ(store->add_game(g, recording, error), add_outcome::kept) << error;
        return g.id;
    }
    // Reducing the answer to names lets one comparison check both which games came back and their
    // order. A query reads as day, how many, how many to skip; an empty day means every game,
    // those of a day included.
    std::vector<std::string> names(const board_query& query) {
        std::vector<board_game> found;
        std::string error;
        EXPECT_TRUE(store->games(query, found, error)) << error;
        std::vector<std::string> out;
        for (const board_game& g : found) out.push_back(g.name);
        return out;
    }
    std::filesystem::path folder;
    std::unique_ptr<board_store> store;
};

TEST_F(board_sqlite, lists_best_first_with_ties_by_time_then_order_kept) {
    // Kept in an order unlike the expected one, so a list in order of keeping would fail. Two of
    // the ties share score and second, and only the order they were kept in tells them apart.
    add(game("late tie", 500, "01", "", "2027-01-03T10:00:05Z"));
    add(game("low", 100, "02"));
    add(game("early tie", 500, "03", "", "2027-01-03T10:00:01Z"));
    add(game("same second, kept later", 500, "04", "", "2027-01-03T10:00:05Z"));
    add(game("best", 900, "05"));
    using list = std::vector<std::string>;
    EXPECT_EQ(names({}), (list{"best", "early tie", "late tie", "same second, kept later", "low"}));
    // Skips "best" and takes the next two of the five. Skipping all five, below, gives an empty
    // list and not an error.
    EXPECT_EQ(names({"", 2, 1}), (list{"early tie", "late tie"}));
    EXPECT_EQ(names({"", 10, 4}), (list{"low"}));
    EXPECT_EQ(names({"", 10, 5}), list{});
}

TEST_F(board_sqlite, keeps_a_day_s_board_apart_and_places_each_game_on_both) {
    add(game("ordinary best", 900, "a1"));
    board_game second = game("day second", 500, "a2", "2027-01-03");
    board_game first = game("day first", 700, "a3", "2027-01-03");
    add(game("other day", 800, "a4", "2027-01-02"));
    std::string error;
    // Kept directly, not through add, because places_of below needs the games as the store filled
    // them in. The lower score goes in first, so the order of keeping cannot pass for the order of
    // places.
    ASSERT_EQ(store->add_game(second, "x", error), add_outcome::kept);
    ASSERT_EQ(store->add_game(first, "y", error), add_outcome::kept);
    using list = std::vector<std::string>;
    EXPECT_EQ(names({"2027-01-03", 100, 0}), (list{"day first", "day second"}));
    EXPECT_EQ(names({"2027-01-02", 100, 0}), list{"other day"});
    EXPECT_EQ(names({"2027-01-04", 100, 0}), list{});
    std::int64_t all = 0, day = 0;
    // Over all games the scores run 900, 800, 700, 500, so the 500 is fourth; among the two games
    // of the 3rd it is second.
    ASSERT_TRUE(store->places_of(second, all, day, error)) << error;
    EXPECT_EQ(all, 4);
    EXPECT_EQ(day, 2);
    ASSERT_TRUE(store->places_of(first, all, day, error)) << error;
    EXPECT_EQ(all, 3);
    EXPECT_EQ(day, 1);
    std::vector<board_game> found;
    ASSERT_TRUE(store->games({"2027-01-02", 1, 0}, found, error));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].day, "2027-01-02");
    ASSERT_TRUE(store->games({"", 1, 0}, found, error));
    EXPECT_EQ(found[0].day, "");
}

TEST_F(board_sqlite, keeps_one_game_a_checksum_and_every_byte_of_its_recording) {
    std::string recording = "PFREPLAY";
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end. The 23 is four escaped bytes and the 19 characters after them.
    recording += std::string("\0\x01\xff\x80 with a zero inside", 23);
    const std::int64_t id = add(game("first", 500, "same"), recording);
    board_game again = game("second", 500, "same");
    std::string error;
    // Name and recording both differ here, so the checksum alone makes it a duplicate. The checks
    // below show that the first game's name and bytes were not replaced.
    EXPECT_EQ(store->add_game(again, "other", error), add_outcome::duplicate);
    std::string bytes;
    bool found = false;
    ASSERT_TRUE(store->recording(id, bytes, found, error)) << error;
    EXPECT_TRUE(found);
    EXPECT_EQ(bytes, recording);
    // An unknown id is a successful call with found set to false, not an error. As found is still
    // true from the call before, the store has to clear it.
    ASSERT_TRUE(store->recording(id + 1, bytes, found, error)) << error;
    EXPECT_FALSE(found);
    EXPECT_EQ(names({}), std::vector<std::string>{"first"});
}

TEST_F(board_sqlite, gives_every_field_back_as_it_was_kept) {
    // The name carries markup, a quote and SQL, and must come back as the same text. The empty
    // submitted time makes the store fill in its own.
    board_game kept =
        game("<b>x</b>'; DROP TABLE games;--", 49500, "6dd99d2a1bb56780", "2027-01-03", "");
    kept.frames = 4000;
    std::string error;
    ASSERT_EQ(store->add_game(kept, "r", error), add_outcome::kept) << error;
    EXPECT_GT(kept.id, 0);
    EXPECT_EQ(kept.submitted.size(), 20u) << kept.submitted;  // YYYY-MM-DDTHH:MM:SSZ
    // Reading through a new store shows that the values come from the file and not from anything
    // the old one held.
    reopen();
    std::vector<board_game> found;
    ASSERT_TRUE(store->games({}, found, error)) << error;
    ASSERT_EQ(found.size(), 1u);
    const board_game& g = found[0];
    EXPECT_EQ(g.id, kept.id);
    EXPECT_EQ(g.name, kept.name);
    EXPECT_EQ(g.score, 49500);
    EXPECT_EQ(g.juggle, 495);
    EXPECT_EQ(g.people, 3);
    EXPECT_EQ(g.frames, 4000);
    EXPECT_EQ(g.checksum, "6dd99d2a1bb56780");
    EXPECT_EQ(g.version, "1.0");
    EXPECT_EQ(g.day, "2027-01-03");
    EXPECT_EQ(g.submitted, kept.submitted);
    EXPECT_EQ(g.line, "score 49500");
    EXPECT_TRUE(store->healthy(error)) << error;
}

// Reads one number from the database file as another program would.
std::int64_t number_from(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // Stays -1 when the file does not open, the SQL does not compile or no row comes back, so none
    // of these can pass for a real count.
    std::int64_t value = -1;
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    // The statement goes before the connection, since sqlite3_close refuses to close while one is
    // outstanding. Both calls accept null.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

TEST_F(board_sqlite, migrates_once_and_refuses_a_newer_board_s_database) {
    add(game("kept", 1, "c1"));
    // SetUp has already made the schema, so this second opening must leave one version row and not
    // add another.
    reopen();
    const std::filesystem::path file = folder / "board.sqlite";
    EXPECT_EQ(number_from(file, "SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(number_from(file, "SELECT version FROM schema_version"), 1);
    EXPECT_EQ(number_from(file, "SELECT COUNT(*) FROM games"), 1);
    store.reset();
    // RETURNING makes the update yield a row, so the same helper can change the version and read
    // back what it wrote.
    EXPECT_EQ(number_from(file, "UPDATE schema_version SET version = 99 RETURNING version"), 99);
    std::string error;
    EXPECT_EQ(open_sqlite_store(folder.string(), error), nullptr);
    EXPECT_NE(error.find("newer board"), std::string::npos) << error;
}

TEST_F(board_sqlite, says_why_a_folder_cannot_hold_it) {
    const std::filesystem::path blocked = folder / "a file";
    // The temporary stream closes at the end of the statement, so the file is there before the
    // store is opened. A regular file as parent makes the folder impossible to create, whatever
    // the user's permissions.
    std::ofstream(blocked) << "not a folder";
    std::string error;
    EXPECT_EQ(open_sqlite_store((blocked / "board").string(), error), nullptr);
    EXPECT_NE(error.find("a file"), std::string::npos) << error;
}

}  // namespace
