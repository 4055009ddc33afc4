// The player's folder: where each environment puts it, a folder the player chose, and a folder
// that cannot be made, which is a reason and not a crash.
#include "shell/save_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "portable.h"
#include "scratch_folder.h"

namespace {

// Sets the environment for one test and puts it back after.
class SaveFolder : public testing::Test {
protected:
    // Keeps what each variable held before the test, in the order of names, so that saved[i]
    // belongs to names[i]. A variable that is not set is kept as nullopt, apart from one set to an
    // empty string.
    void SetUp() override {
        root = make_scratch_folder("save_folder");
        ASSERT_FALSE(root.empty());
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // The loop runs over saved and not over names: when SetUp stops at its assertion, saved is
        // still empty and the environment is left as it was.
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(names[i], saved[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
        remove_scratch_folder(root);
    }

    static constexpr const char* names[] = {"XDG_DATA_HOME", "HOME", "APPDATA"};
    std::vector<std::optional<std::string>> saved;
    std::filesystem::path root;
};

#ifndef _WIN32
TEST_F(SaveFolder, FollowsXdgDataHomeWhenAbsoluteElseHome) {
    const std::string home = (root / "home").string();
    const std::string data_home = (root / "data home").string();
    struct folder_case {
        const char* what;
        std::optional<std::string> xdg;
        std::string expected;
    };
    // An empty or a relative XDG_DATA_HOME counts as unset, so the last three cases expect the
    // same folder below HOME.
    const folder_case cases[] = {
        {"XDG_DATA_HOME set", data_home, data_home + "/pitfling"},
        {"XDG_DATA_HOME empty", std::string(), home + "/.local/share/pitfling"},
        {"XDG_DATA_HOME relative", std::string("relative/data"), home + "/.local/share/pitfling"},
        {"XDG_DATA_HOME unset", std::nullopt, home + "/.local/share/pitfling"},
    };
    for (const folder_case& c : cases) {
        setenv("HOME", home.c_str(), 1);
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::path folder;
        std::string error;
        ASSERT_TRUE(make_save_folder({}, folder, error)) << c.what << ": " << error;
        EXPECT_EQ(folder.string(), c.expected) << c.what;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << c.what << ": made with its parents";
        // A relative value taken as it stands would make its folder below the working directory,
        // outside root.
        EXPECT_FALSE(std::filesystem::exists("relative")) << c.what;
        // The next case may expect the same path, so both trees go; otherwise is_directory could
        // pass on a folder left by the case before.
        std::filesystem::remove_all(root / "home");
        std::filesystem::remove_all(root / "data home");
    }
}

TEST_F(SaveFolder, NoHomeIsAReason) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    std::filesystem::path folder;
    std::string error;
    EXPECT_FALSE(make_save_folder({}, folder, error));
    // The reason has to name the variable the player can set.
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}
#else
TEST_F(SaveFolder, LiesInAppData) {
    const std::string app_data = (root / "Roaming").string();
    setenv("APPDATA", app_data.c_str(), 1);
    std::filesystem::path folder;
    std::string error;
    ASSERT_TRUE(make_save_folder({}, folder, error)) << error;
    // Compared as paths, so the kind of separator in the result does not matter.
    EXPECT_EQ(folder, root / "Roaming" / "Pitfling");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
#endif

TEST_F(SaveFolder, AChosenFolderComesFirstAndIsMadeWithItsParents) {
    // Both variables point to one folder, so the test holds on either platform; that folder must
    // not appear, since the chosen one is used instead of it.
    setenv("XDG_DATA_HOME", (root / "unused").string().c_str(), 1);
    setenv("APPDATA", (root / "unused").string().c_str(), 1);
    const std::filesystem::path chosen = root / "my games" / "pitfling here";
    std::filesystem::path folder;
    std::string error;
    ASSERT_TRUE(make_save_folder(chosen, folder, error)) << error;
    EXPECT_EQ(folder, chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_FALSE(std::filesystem::exists(root / "unused"));
    // A second call finds the folder in place and still has to succeed, as it would at every later
    // start.
    ASSERT_TRUE(make_save_folder(chosen, folder, error)) << "a folder already there: " << error;
}

TEST_F(SaveFolder, AFolderThatCannotBeMadeIsAReason) {
    std::ofstream(root / "a file") << "not a folder";
    // A plain file stands in the way twice: first as the folder itself, then as the parent of the
    // folder.
    const std::filesystem::path cases[] = {root / "a file", root / "a file" / "below"};
    for (const auto& chosen : cases) {
        std::filesystem::path folder;
        std::string error;
        EXPECT_FALSE(make_save_folder(chosen, folder, error)) << chosen;
        EXPECT_NE(error.find(chosen.u8string()), std::string::npos) << error;
    }
}

}  // namespace
