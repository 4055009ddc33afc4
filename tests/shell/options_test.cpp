// The command line: each option read in both spellings, and every mistake refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/options.h"
#include "world/version.h"

namespace {

bool parse(std::vector<const char*> words, options& chosen, std::string& error) {
    words.insert(words.begin(), "pitfling");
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
    ASSERT_TRUE(parse(
        {"--replay", "a game.pfr", "--headless", "--scale=3", "--data", "/usr/x", "--fullscreen"},
        chosen, error))
        << error;
    EXPECT_EQ(chosen.replay_path, "a game.pfr");
    EXPECT_TRUE(chosen.headless);
    EXPECT_TRUE(chosen.fullscreen);
    EXPECT_EQ(chosen.scale, 3);
    EXPECT_EQ(chosen.data_directory, "/usr/x");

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
    EXPECT_EQ(last.replay_path, replay_last);

    const std::string usage = usage_text();
    for (const char* word : {"--save-dir DIR", "--no-save", "--scores", "'best'"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

TEST(Options, HelpAndVersionWinOverEverythingElse) {
    options chosen;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--help"}, chosen, error));
    EXPECT_TRUE(chosen.help);
    options version;
    ASSERT_TRUE(parse({"--version"}, version, error));
    EXPECT_TRUE(version.version);
    EXPECT_STRNE(game_version(), "");
    EXPECT_NE(std::string(usage_text()).find("--replay FILE"), std::string::npos);
}

TEST(Options, MistakesAreRefusedWithTheirReason) {
    const struct {
        std::vector<const char*> words;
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
    };
    for (const auto& c : cases) {
        options chosen;
        std::string error;
        EXPECT_FALSE(parse(c.words, chosen, error)) << c.words.front();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
