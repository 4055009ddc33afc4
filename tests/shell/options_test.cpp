// The command line: each option read in both spellings, and every mistake refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"
#include "world/version.h"

namespace {

// Runs command lines through parse_options and checks the options and the error text that come
// back. The tests hand their words to parse, which puts a program name in front and passes on the
// count and the array in the shape main receives them. Accepting tests then compare fields,
// refusing ones look for a fragment of the error. Each command line gets its own options object,
// so no value left by an earlier parse can satisfy a later check. The words are taken by value, so
// the insertion leaves a caller's table row as it was.
bool parse(std::vector<const char*> words, options& chosen, std::string& error) {
    words.insert(words.begin(), "pitfling");
    // Unlike main's argv, this array has no null pointer after its last word, so the count alone
    // marks the end.
    return parse_options(static_cast<int>(words.size()), words.data(), chosen, error);
}

TEST(Options, NoArgumentsIsTheGameAsItAlwaysWas) {
    options chosen;
    std::string error;
    ASSERT_TRUE(parse({}, chosen, error));
    EXPECT_FALSE(chosen.help || chosen.version || chosen.headless || chosen.fullscreen ||
                 chosen.daily);
    EXPECT_EQ(chosen.scale, 1);
    EXPECT_TRUE(chosen.record_path.empty() && chosen.replay_path.empty());
    EXPECT_TRUE(chosen.data_directory.empty());
}

TEST(Options, ValuesComeAsTheNextWordOrAfterAnEqualsSign) {
    options chosen;
    std::string error;
    // The path with a space is one word here, as no shell splits it. Headless is accepted because
    // a replay is named too; alone it is refused.
    ASSERT_TRUE(parse(
        {"--replay", "a game.pfr", "--headless", "--scale=3", "--data", "/usr/x", "--fullscreen"},
        chosen, error))
        << error;
    EXPECT_EQ(chosen.replay_path, "a game.pfr");
    EXPECT_TRUE(chosen.headless);
    EXPECT_TRUE(chosen.fullscreen);
    EXPECT_EQ(chosen.scale, 3);
    EXPECT_EQ(chosen.data_directory, "/usr/x");

    // A second command line is needed because --record and --replay exclude each other. It also
    // swaps the spellings: the path now follows an equals sign and the scale is the next word.
    options recording;
    ASSERT_TRUE(parse({"--record=out.pfr", "--scale", "4"}, recording, error)) << error;
    EXPECT_EQ(recording.record_path, "out.pfr");
    EXPECT_EQ(recording.scale, 4);
}

// The day's game is played, and may be recorded, in the window at any scale.
TEST(Options, TheDaysGameCanBeRecorded) {
    options chosen;
    std::string error;
    ASSERT_TRUE(parse({"--daily", "--record", "today.pfr", "--scale=2"}, chosen, error)) << error;
    EXPECT_TRUE(chosen.daily);
    EXPECT_EQ(chosen.record_path, "today.pfr");
    EXPECT_NE(std::string(usage_text()).find("--daily"), std::string::npos);
}

// The player's folder: chosen, or left alone, for a game played, a replay of a kept game or the
// tables printed.
TEST(Options, ThePlayersFolderIsChosenOrLeftAlone) {
    options chosen;
    std::string error;
    ASSERT_TRUE(parse({}, chosen, error));
    EXPECT_FALSE(chosen.no_save || chosen.scores);
    EXPECT_TRUE(chosen.save_directory.empty());

    options elsewhere;
    ASSERT_TRUE(
        parse({"--save-dir", "/tmp/my games", "--daily", "--record=a.pfr"}, elsewhere, error))
        << error;
    EXPECT_EQ(elsewhere.save_directory, "/tmp/my games");

    // Keeping nothing rules out a save folder, but a recording to a file named outright still goes
    // through.
    options nothing_kept;
    ASSERT_TRUE(parse({"--no-save", "--daily", "--record", "a.pfr"}, nothing_kept, error)) << error;
    EXPECT_TRUE(nothing_kept.no_save);

    options tables;
    ASSERT_TRUE(parse({"--scores", "--save-dir=/tmp/x"}, tables, error)) << error;
    EXPECT_TRUE(tables.scores);
    EXPECT_EQ(tables.save_directory, "/tmp/x");

    options last;
    ASSERT_TRUE(parse({"--replay", "last", "--headless", "--save-dir", "/tmp/x"}, last, error))
        << error;
    // The word lands in the same field as a file path and must equal replay_last, so code reading
    // replay_path has to compare it with that constant before treating it as a file.
    EXPECT_EQ(last.replay_path, replay_last);

    const std::string usage = usage_text();
    for (const char* word : {"--save-dir DIR", "--no-save", "--scores", "'best'"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

TEST(Options, HelpAndVersionWinOverEverythingElse) {
    options chosen;
    std::string error;
    // Without --help this line would be refused, since --headless needs --replay FILE. Help
    // therefore has to win over the checks on combinations, not just over other values.
    ASSERT_TRUE(parse({"--headless", "--help"}, chosen, error));
    EXPECT_TRUE(chosen.help);
    options version;
    ASSERT_TRUE(parse({"--version"}, version, error));
    EXPECT_TRUE(version.version);
    // Compares the characters; a plain inequality would compare two pointers and prove nothing.
    EXPECT_STRNE(game_version(), "");
    EXPECT_NE(std::string(usage_text()).find("--replay FILE"), std::string::npos);
}

// The board's options: its address and the name, taken as given, with the other options of a game
// played; the names a board takes, up to its length, whatever their script or punctuation.
TEST(Options, AGameCanBeSentToABoardUnderAName) {
    // The table below keeps bare pointers into this string, so it must outlive the table and stay
    // unchanged once its c_str() has been taken.
    std::string thirty_two_e_acute;
    // The two bytes are one character, é in UTF-8, so a limit counted in bytes would refuse this
    // name at 64.
    for (int i = 0; i < 32; ++i) thirty_two_e_acute += "\xc3\xa9";
    const struct {
        std::vector<const char*> words;
        const char* url;
        const char* name;
    } cases[] = {
        {{"--board", "http://127.0.0.1:8420", "--name", "tester"},
         "http://127.0.0.1:8420",
         "tester"},
        {{"--name=Zo\xc3\xab", "--board=https://board.example/", "--daily", "--record", "a.pfr"},
         "https://board.example/",
         "Zo\xc3\xab"},
        {{"--board", "http://h", "--name", "<b>'; DROP TABLE games;--"},
         "http://h",
         "<b>'; DROP TABLE games;--"},
        {{"--board", "http://h", "--save-dir", "/tmp/s", "--name",
          "32 characters: 0123456789abcdefg"},
         "http://h",
         "32 characters: 0123456789abcdefg"},
        {{"--board", "http://h", "--name", "\xf0\x9f\x8e\xaf \xe5\x90\x8d"},
         "http://h",
         "\xf0\x9f\x8e\xaf \xe5\x90\x8d"},
        // Thirty-two characters in 64 bytes; blanks at the ends are the board's to trim.
        {{"--board", "http://h", "--name", thirty_two_e_acute.c_str()},
         "http://h",
         thirty_two_e_acute.c_str()},
        {{"--board", "http://h", "--name", "\t me, 32 characters: 0123456789abc  "},
         "http://h",
         "\t me, 32 characters: 0123456789abc  "},
    };
    for (const auto& c : cases) {
        options chosen;
        std::string error;
        ASSERT_TRUE(parse(c.words, chosen, error)) << error;
        EXPECT_EQ(chosen.board_url, c.url);
        // The name must come back untrimmed even though the limit ignores blanks at the ends: the
        // last row has 36 characters, of which two in front and two behind are blanks, leaving
        // exactly 32.
        EXPECT_EQ(chosen.board_name, c.name);
    }
    options plain;
    std::string error;
    ASSERT_TRUE(parse({"--daily"}, plain, error));
    EXPECT_TRUE(plain.board_url.empty()) << "nothing is sent without --board";
    EXPECT_NE(std::string(usage_text()).find("--board URL"), std::string::npos);
    EXPECT_NE(std::string(usage_text()).find("--name NAME"), std::string::npos);
}

// Several clashing pairs appear in both orders with the same reason, so the verdict may not depend
// on which word came first. A scale of -1 must fail on its range, which means a word starting with
// a dash is still taken as the value.
TEST(Options, MistakesAreRefusedWithTheirReason) {
    const struct {
        std::vector<const char*> words;
        // Bytes c2 85 are the single control character U+0085, so names must be judged by decoded
        // characters, not bytes. The UTF-8 rows cover a byte lacking its continuation, an overlong
        // slash, a sequence cut after two of three bytes, and the surrogate U+D800. A newline at
        // the end is refused, while tabs and spaces there count as blanks.
        const char* reason;  // a part of the error
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"game.pfr"}, "unexpected argument 'game.pfr'"},
        {{"--record"}, "--record needs a value"},
        {{"--replay="}, "--replay needs a value"},
        {{"--scale", "5"}, "from 1 to 4"},
        {{"--scale", "0"}, "from 1 to 4"},
        {{"--scale=2x"}, "from 1 to 4"},
        {{"--scale", "-1"}, "from 1 to 4"},
        {{"--fullscreen=yes"}, "takes no value"},
        {{"--headless"}, "needs --replay FILE"},
        {{"--record", "a", "--replay", "b"}, "cannot be used together"},
        {{"--daily", "--replay", "b"}, "--daily and --replay cannot be used together"},
        {{"--replay=b", "--headless", "--daily"}, "--daily and --replay cannot be used together"},
        {{"--daily=2027-01-03"}, "--daily takes no value"},
        {{"--save-dir"}, "--save-dir needs a value"},
        {{"--no-save=1"}, "--no-save takes no value"},
        {{"--no-save", "--save-dir", "/tmp/x"}, "--no-save and --save-dir cannot be used together"},
        {{"--save-dir=/tmp/x", "--no-save"}, "--no-save and --save-dir cannot be used together"},
        {{"--no-save", "--scores"}, "cannot show kept games"},
        {{"--replay", "last", "--no-save"}, "cannot show kept games"},
        {{"--no-save", "--replay=best", "--headless"}, "cannot show kept games"},
        {{"--scores", "--daily"}, "it plays no game"},
        {{"--scores", "--replay", "last"}, "it plays no game"},
        {{"--scores", "--record", "a.pfr"}, "it plays no game"},
        {{"--board", "http://h"}, "--board needs --name NAME"},
        {{"--name", "me"}, "it needs --board URL"},
        {{"--board=http://h", "--name="}, "--name needs a value"},
        {{"--board"}, "--board needs a value"},
        {{"--board", "h:8420", "--name", "me"}, "a board's address"},
        {{"--board", "ftp://h", "--name", "me"}, "a board's address"},
        {{"--board", "http://", "--name", "me"}, "a board's address"},
        {{"--board", "http://h", "--name", "tab\there"}, "control characters"},
        {{"--board", "http://h", "--name", "bell\a"}, "control characters"},
        {{"--board", "http://h", "--name", "del\x7f"}, "control characters"},
        {{"--board", "http://h", "--name", "c1\xc2\x85"}, "control characters"},
        {{"--board", "http://h", "--name", "latin1 \xe9t\xe9"}, "UTF-8"},
        {{"--board", "http://h", "--name", "overlong \xc0\xaf"}, "UTF-8"},
        {{"--board", "http://h", "--name", "cut \xe2\x82"}, "UTF-8"},
        {{"--board", "http://h", "--name", "surrogate \xed\xa0\x80"}, "UTF-8"},
        {{"--board", "http://h", "--name", "33 characters: 0123456789abcdefgh"}, "at most 32"},
        {{"--board", "http://h", "--name", "   "}, "cannot be empty"},
        {{"--board", "http://h", "--name", " \t "}, "cannot be empty"},
        {{"--board", "http://h", "--name", "in\tside"}, "control characters"},
        {{"--board", "http://h", "--name", "newline at the end\n"}, "control characters"},
        {{"--board", "http://h", "--name", "me", "--no-save"}, "cannot be used with --no-save"},
        {{"--board", "http://h", "--name", "me", "--replay", "a.pfr"}, "plays no recording"},
        {{"--board", "http://h", "--name", "me", "--replay=last"}, "plays no recording"},
        {{"--scores", "--board", "http://h", "--name", "me"}, "prints no table"},
    };
    for (const auto& c : cases) {
        options chosen;
        std::string error;
        // A failed expectation lets the loop go on, so one run reports every bad row. Calling
        // front() relies on each row having at least one word.
        EXPECT_FALSE(parse(c.words, chosen, error)) << c.words.front();
        // An empty reason would be found in any error, so a row needs a telling fragment.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
