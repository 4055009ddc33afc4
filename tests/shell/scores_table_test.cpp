// The table of best games without a file: its order, the place a game takes, the recordings it
// lets go, the dates, and the strict reading of its text.
#include "shell/scores_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an entry that reads back as valid, so a test can spoil or vary one field at a time. The
// juggle is an integer division: 49500 gives 495, 300 gives 3 and 50 gives 0.
score_entry game(int score, const std::string& date, const std::string& recording) {
    score_entry e;
    e.score = score;
    e.best_juggle = score / 100;
    e.people_launched = 3;
    e.date = date;
    e.version = "1.0";
    e.recording = recording;
    e.checksum = "0123456789abcdef";
    return e;
}

std::vector<int> scores_of(const std::vector<score_entry>& table) {
    std::vector<int> scores;
    for (const auto& e : table) scores.push_back(e.score);
    return scores;
}

std::vector<std::string> recordings_of(const std::vector<score_entry>& table) {
    std::vector<std::string> names;
    for (const auto& e : table) names.push_back(e.recording);
    return names;
}

// Ten games, 1000 down to 100, each a day later than the one before.
std::vector<score_entry> full_table() {
    std::vector<score_entry> table;
    // Game 0 has 1000 points on day 10 and names g10.pfr; game 9 has 100 points on day 19 and
    // names g19.pfr. Starting at 10 keeps the day at two digits, which the date format needs.
    for (int i = 0; i < 10; ++i) {
        const std::string day = std::to_string(10 + i);
        table.push_back(game(1000 - 100 * i, "2026-05-" + day + "T12:00:00Z", "g" + day + ".pfr"));
    }
    return table;
}

// Compares the seven fields that game fills. A field added to the entry has to be added here too,
// or the round trip would not notice its loss.
bool same(const score_entry& a, const score_entry& b) {
    return a.score == b.score && a.best_juggle == b.best_juggle &&
           a.people_launched == b.people_launched && a.date == b.date && a.version == b.version &&
           a.recording == b.recording && a.checksum == b.checksum;
}

TEST(ScoresTable, TextRoundTripsAndReadsAsDocumented) {
    // The first recording has a space in its name, which has to survive because only tabs part the
    // fields.
    std::vector<score_entry> table = {game(49500, "2026-05-01T08:09:10Z", "juggle game.pfr"),
                                      game(300, "2026-04-30T23:59:59Z", "shots.pfr")};
    table[0].checksum = "6dd99d2a1bb56780";
    table[0].people_launched = 123456789;
    const std::string text = scores_text(table);
    // Pins the format byte for byte: a heading with the version, then for each entry score,
    // juggle, people launched, date, version, recording and checksum, each line ended by a line
    // feed.
    EXPECT_EQ(
        text,
        "pitfling scores 1\n"
        "49500\t495\t123456789\t2026-05-01T08:09:10Z\t1.0\tjuggle game.pfr\t6dd99d2a1bb56780\n"
        "300\t3\t3\t2026-04-30T23:59:59Z\t1.0\tshots.pfr\t0123456789abcdef\n");
    std::vector<score_entry> back;
    std::string reason;
    ASSERT_EQ(read_scores_text(text, back, reason), scores_reading::whole) << reason;
    ASSERT_EQ(back.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_TRUE(same(back[i], table[i])) << i;

    // back still holds the two entries read above, so finding it empty also shows that the reader
    // clears what it is given.
    ASSERT_EQ(read_scores_text(scores_text({}), back, reason), scores_reading::whole) << reason;
    EXPECT_TRUE(back.empty()) << "a table with no game yet";
}

TEST(ScoresTable, KeepsTheTenBestHigherFirstAndTheEarlierOfEqualScores) {
    std::vector<score_entry> table;
    // Fifteen games on days 10 to 24. The 900s fall on days 11, 13 and 19, the 300s on days 10, 16
    // and 23. The last 300 first takes tenth place from the 100, then the final 800 pushes it out.
    const int scores[] = {300, 900, 100, 900, 0, 700, 300, 1200, 50, 900, 400, 650, 20, 300, 800};
    int day = 10;
    for (int s : scores) {
        add_to_table(table, game(s, "2026-05-" + std::to_string(day) + "T00:00:00Z",
                                 "d" + std::to_string(day) + ".pfr"));
        ++day;
    }
    EXPECT_EQ(scores_of(table),
              (std::vector<int>{1200, 900, 900, 900, 800, 700, 650, 400, 300, 300}));
    EXPECT_EQ(recordings_of(table)[1], "d11.pfr") << "the first 900 was played first";
    EXPECT_EQ(recordings_of(table)[3], "d19.pfr");
    EXPECT_EQ(recordings_of(table)[8], "d10.pfr") << "the earliest two of three 300s";
    EXPECT_EQ(recordings_of(table)[9], "d16.pfr");
}

// A place counts from 1, and 0 means the game does not enter the table.
TEST(ScoresTable, TheNewGamesPlace) {
    struct place_case {
        const char* what;
        int score;
        const char* date;
        std::size_t place;
    };
    // Measured against full_table: 550 has the five games from 1000 to 600 above it and so is
    // sixth; 150 has nine above it and is tenth. With equal scores the date decides: the best was
    // played on 10 May and the tenth on 19 May, so 1 May goes ahead of either and 1 June behind.
    const place_case cases[] = {
        {"new best", 1500, "2026-06-01T00:00:00Z", 1},
        {"equal to the best, later", 1000, "2026-06-01T00:00:00Z", 2},
        {"equal to the best, earlier", 1000, "2026-05-01T00:00:00Z", 1},
        {"in the middle", 550, "2026-06-01T00:00:00Z", 6},
        {"tenth", 150, "2026-06-01T00:00:00Z", 10},
        {"equal to the tenth, earlier", 100, "2026-05-01T00:00:00Z", 10},
        {"equal to the tenth, later", 100, "2026-06-01T00:00:00Z", 0},
        {"below the ten", 50, "2026-06-01T00:00:00Z", 0},
    };
    for (const place_case& c : cases) {
        // Each case needs its own table, since adding a game changes it.
        std::vector<score_entry> table = full_table();
        const score_entry g = game(c.score, c.date, "new.pfr");
        // Asked before the game is added, while the table is still the one the place refers to;
        // both calls have to give the same answer.
        EXPECT_EQ(place_in_table(table, g), c.place) << c.what;
        EXPECT_EQ(add_to_table(table, g), c.place) << c.what;
        EXPECT_EQ(table.size(), 10u) << c.what;
        // Without this test a place of 0 would wrap round in the unsigned subtraction and index
        // far outside the table.
        if (c.place) {
            EXPECT_EQ(table[c.place - 1].recording, "new.pfr") << c.what;
        }
    }
    std::vector<score_entry> short_table = {game(500, "2026-05-01T00:00:00Z", "a.pfr")};
    EXPECT_EQ(add_to_table(short_table, game(0, "2026-05-02T00:00:00Z", "b.pfr")), 2u)
        << "a table not yet full takes any game";
}

TEST(ScoresTable, RecordingsLetGoAreThoseNoEntryNamesAnyMore) {
    std::vector<score_entry> before = full_table();
    std::vector<score_entry> after = before;
    const score_entry best = game(2000, "2026-06-01T00:00:00Z", "best.pfr");
    add_to_table(after, best);
    // before has to hold the new game as well as the old ten, so that its recording is among those
    // that can be let go when the game finds no place.
    before.push_back(best);
    EXPECT_EQ(recordings_let_go(before, after), (std::vector<std::string>{"g19.pfr"}))
        << "the tenth falls off";

    std::vector<score_entry> unchanged = full_table();
    const score_entry low = game(10, "2026-06-01T00:00:00Z", "low.pfr");
    add_to_table(unchanged, low);
    std::vector<score_entry> with_low = full_table();
    with_low.push_back(low);
    EXPECT_EQ(recordings_let_go(with_low, unchanged), (std::vector<std::string>{"low.pfr"}))
        << "a game not placed lets its own recording go";

    // Two entries naming one file: the file stays while either remains.
    std::vector<score_entry> shared = {game(900, "2026-05-01T00:00:00Z", "same.pfr"),
                                       game(800, "2026-05-02T00:00:00Z", "same.pfr"),
                                       game(700, "2026-05-03T00:00:00Z", "other.pfr")};
    EXPECT_TRUE(recordings_let_go(shared, {shared[0]}) == std::vector<std::string>{"other.pfr"});
    // With no entry left, same.pfr is listed once although two entries named it, and the names
    // come in the order of the entries.
    EXPECT_EQ(recordings_let_go(shared, {}), (std::vector<std::string>{"same.pfr", "other.pfr"}));
}

TEST(ScoresTable, DatesAreUtcAndSortAsTimes) {
    // One second before the epoch has to fall on the day before. 2000 is a leap year and has a 29
    // February, while 2100 is not, so its 1 March follows the 28th. The last value does not fit in
    // a signed 32-bit integer.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},          {-1, "1969-12-31T23:59:59Z"},
        {951868799, "2000-02-29T23:59:59Z"},  {1798720496, "2026-12-31T12:34:56Z"},
        {4107542400, "2100-03-01T00:00:00Z"},
    };
    for (const auto& [seconds, date] : cases) EXPECT_EQ(utc_date(seconds), date) << seconds;
    EXPECT_LT(utc_date(1798720496), utc_date(1798720497));
    // As plain decimal text 999999999 would sort after 1000000000; the fixed width of the date
    // avoids that.
    EXPECT_LT(utc_date(999999999), utc_date(1000000000)) << "a tenth digit keeps the order";
}

TEST(ScoresTable, EveryDamagedTextIsFound) {
    const std::string head = "pitfling scores 1\n";
    const std::string good = "500\t0\t3\t2026-05-01T00:00:00Z\t1.0\tflood.pfr\tfe93257b6311c6f7";
    // Rebuilds the good line with one field replaced, so that a case fails for that field alone.
    // The index follows the order in the text, from 0 for the score to 6 for the checksum.
    auto with = [&](std::size_t field, const std::string& value) {
        std::vector<std::string> fields = {
            "500", "0", "3", "2026-05-01T00:00:00Z", "1.0", "flood.pfr", "fe93257b6311c6f7"};
        fields[field] = value;
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
        return head + line + "\n";
    };
    // One line more than the ten a table may hold.
    std::string eleven = head;
    for (int i = 0; i < 11; ++i) eleven += good + "\n";
    // The score too large, 1234567890, would still fit in a 32-bit int, so the reader needs a
    // limit of its own and cannot rely on overflow. The garbage is split after \x7f because the E
    // that follows is a hex digit and would be read as part of the escape. The NUL is added as a
    // std::string of length one, since a literal converted from a char pointer would end there.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage",
         "\x7f"
         "ELF\x02\x01\x01\n"},
        {"another program's file", "pitfling recordings 1\n"},
        {"version zero", "pitfling scores 0\n"},
        {"version with a leading zero", "pitfling scores 01\n"},
        {"no version number", "pitfling scores \n"},
        {"more after this version", "pitfling scores 1 and more\n"},
        {"Windows line ends", "pitfling scores 1\r\n"},
        {"no last line end", head + good},
        {"an empty line", head + "\n"},
        {"six fields", head + "500\t0\t3\t2026-05-01T00:00:00Z\t1.0\tflood.pfr\n"},
        {"eight fields", head + good + "\textra\n"},
        {"a space for a tab",
         head + "500 0\t3\t2026-05-01T00:00:00Z\t1.0\tf.pfr\tfe93257b6311c6f7\n"},
        {"negative score", with(0, "-5")},
        {"score with a sign", with(0, "+5")},
        {"score with a leading zero", with(0, "0500")},
        {"score too large", with(0, "1234567890")},
        {"score not a number", with(0, "5e2")},
        {"empty juggle", with(1, "")},
        {"launched with a space", with(2, "3 ")},
        {"date without a time", with(3, "2026-05-01")},
        {"date month 13", with(3, "2026-13-01T00:00:00Z")},
        {"date hour 24", with(3, "2026-05-01T24:00:00Z")},
        {"date not UTC", with(3, "2026-05-01T00:00:00+01")},
        {"empty version", with(4, "")},
        {"version with a space", with(4, "1 0")},
        {"version too long", with(4, std::string(33, '1'))},
        {"recording in a folder", with(5, "../flood.pfr")},
        {"recording named ..", with(5, "..")},
        {"empty recording", with(5, "")},
        {"checksum of 15 digits", with(6, "fe93257b6311c6f")},
        {"checksum of 17 digits", with(6, "fe93257b6311c6f70")},
        {"checksum not hex", with(6, "fe93257b6311c6fg")},
        {"checksum in capitals", with(6, "FE93257B6311C6F7")},
        {"a line too long", with(5, std::string(600, 'a') + ".pfr")},
        {"eleven entries", eleven},
        {"out of order",
         head + "300\t0\t4\t2026-05-01T00:00:00Z\t1.0\ta.pfr\t2b0fc6b2d7e8beb9\n" + good + "\n"},
        {"equal scores, the later first",
         head + "500\t0\t3\t2026-05-02T00:00:00Z\t1.0\ta.pfr\t2b0fc6b2d7e8beb9\n" + good + "\n"},
        {"a NUL inside", head + "500\t0\t3\t2026-05-01T00:00:00Z\t1.0\tf" + std::string(1, '\0') +
                             ".pfr\tfe93257b6311c6f7\n"},
    };
    std::vector<score_entry> table;
    std::string reason;
    // Shows that the unspoiled line is accepted, so the cases below fail for what was changed in
    // them. It also leaves an entry in table, which the first damaged text has to clear.
    ASSERT_EQ(read_scores_text(head + good + "\n", table, reason), scores_reading::whole)
        << "the good line the cases spoil: " << reason;
    for (const auto& [what, text] : cases) {
        // Cleared so that a reason left by the case before cannot pass for this one's.
        reason.clear();
        EXPECT_EQ(read_scores_text(text, table, reason), scores_reading::damaged) << what;
        EXPECT_FALSE(reason.empty()) << what;
        EXPECT_TRUE(table.empty()) << what << ": nothing of a damaged table is trusted";
    }
}

TEST(ScoresTable, ALaterFormatIsNewerWhateverFollows) {
    // The version is judged before the rest: the last text is newer even without its line end,
    // while text after version 1 on the heading line is damage.
    const char* cases[] = {
        "pitfling scores 2\n",
        "pitfling scores 2\nanything\tat all\n",
        "pitfling scores 17 with words a later game understands\n",
        "pitfling scores 2",
    };
    std::vector<score_entry> table;
    std::string reason;
    for (const char* text : cases)
        EXPECT_EQ(read_scores_text(text, table, reason), scores_reading::newer) << text;
}

TEST(ScoresTable, TheHeadlessLineGivesTheFigures) {
    score_entry e;
    ASSERT_TRUE(read_summary_line(
        "score 49500, best juggle 20, frames 4000, people launched 3, checksum 6dd99d2a1bb56780",
        e));
    EXPECT_EQ(e.score, 49500);
    EXPECT_EQ(e.best_juggle, 20);
    EXPECT_EQ(e.people_launched, 3);
    EXPECT_EQ(e.checksum, "6dd99d2a1bb56780");
    // The whole line has to match: these have nothing at all, no checksum, a checksum of 15
    // digits, and text after a complete checksum.
    const char* not_lines[] = {
        "",
        "score 1, best juggle 2, frames 3, people launched 4",
        "score 1, best juggle 2, frames 3, people launched 4, checksum 6dd99d2a1bb5678",
        "score 1, best juggle 2, frames 3, people launched 4, checksum 6dd99d2a1bb56780 more",
    };
    for (const char* line : not_lines) EXPECT_FALSE(read_summary_line(line, e)) << line;
}

TEST(ScoresTable, OnlyAnEntryThatReadsBackIsValid) {
    const score_entry good = game(500, "2026-05-01T00:00:00Z", "a.pfr");
    EXPECT_TRUE(entry_is_valid(good));
    // A tab inside a name would read back as one field too many, and a line end inside the version
    // would break the entry over two lines.
    score_entry tab = good;
    tab.recording = "a\tb.pfr";
    score_entry line_end = good;
    line_end.version = "1.0\n";
    score_entry huge = good;
    // The smallest number of ten digits; the round trip above reads one of nine.
    huge.score = 1000000000;
    score_entry long_name = good;
    long_name.recording = std::string(500, 'x');
    for (const score_entry& bad : {tab, line_end, huge, long_name}) {
        EXPECT_FALSE(entry_is_valid(bad)) << bad.recording << " " << bad.score;
        std::vector<score_entry> table;
        std::string reason;
        // The validity check and the reader have to agree: an entry refused by the first would,
        // once written, make the whole table unreadable.
        EXPECT_EQ(read_scores_text(scores_text({bad}), table, reason), scores_reading::damaged);
    }
}

}  // namespace
