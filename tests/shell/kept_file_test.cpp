// The platform's kept files as each system has them: a replacement that works or leaves the old
// file, a lock two holders take in turn (or tried without waiting), a file's time; on Windows the
// rename waiting for another program to let go of the file, and the portable folder beside the
// program.
#include "platform/kept_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "portable.h"
#include "scratch_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <utime.h>

namespace {

class KeptFile : public testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder("kept_file");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { remove_scratch_folder(folder); }
    std::size_t files_in_folder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }
    std::filesystem::path folder;
};

TEST_F(KeptFile, AReplacementIsWholeOrNotAtAll) {
    const auto target = folder / "kept.txt";
    std::string error;
    const std::string first(1000, 'a');
    std::vector<std::size_t> pieces;
    ASSERT_TRUE(replace_file(target, first, error, [&](replace_point point, std::size_t written) {
        if (point == replace_point::written) pieces.push_back(written);
    })) << error;
    EXPECT_EQ(file_text(target), first);
    EXPECT_GT(pieces.size(), 1u) << "written in pieces a test can stop between";
    EXPECT_EQ(pieces.back(), first.size());
    ASSERT_TRUE(replace_file(target, "second", error)) << error;
    EXPECT_EQ(file_text(target), "second");
    EXPECT_EQ(files_in_folder(), 1u) << "no temporary left";

    EXPECT_FALSE(replace_file(folder / "no such folder" / "kept.txt", "x", error));
    EXPECT_FALSE(error.empty());
    // A target that is a folder cannot be replaced: the temporary goes, the folder stays.
    std::filesystem::create_directory(folder / "a folder");
    std::filesystem::create_directory(folder / "a folder" / "inside");
    error.clear();
    EXPECT_FALSE(replace_file(folder / "a folder", "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a folder" / "inside"));
    EXPECT_EQ(files_in_folder(), 2u) << "no temporary left";
}

TEST_F(KeptFile, ALockIsHeldByOneAtATime) {
    const auto lock_path = folder / "kept.lock";
    std::string error;
    file_lock first;
    ASSERT_TRUE(first.take(lock_path, error)) << error;
    std::atomic<bool> second_took{false};
    std::thread other([&] {
        file_lock second;
        std::string second_error;
        if (second.take(lock_path, second_error)) second_took = true;
    });
    // The second holder must still wait after a while; it takes the lock once the first lets go.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(second_took) << "two holders at once";
    first.release();
    other.join();
    EXPECT_TRUE(second_took);

    file_lock nowhere;
    EXPECT_FALSE(nowhere.take(folder / "no such folder" / "kept.lock", error));
}

// Without waiting: held while another holds it, taken once it lets go; a file that is not there
// is not made. The locked file's bytes stay free to write and read through other handles, as a
// game writes the recording it holds locked.
TEST_F(KeptFile, ALockTriedWithoutWaitingTellsWhetherAnotherHoldsIt) {
    const auto path = folder / "playing.pfr";
    std::string error;
    file_lock holder;
    ASSERT_TRUE(holder.take(path, error)) << error;
    {
        std::ofstream writing(path, std::ios::binary);
        writing << "frames written while the lock is held";
        ASSERT_TRUE(writing.good());
    }
    EXPECT_EQ(file_text(path), "frames written while the lock is held");
    file_lock other;
    EXPECT_EQ(other.try_take(path, error), lock_attempt::held);
    holder.release();
    EXPECT_EQ(other.try_take(path, error), lock_attempt::taken) << error;
    EXPECT_EQ(file_text(path), "frames written while the lock is held");

    file_lock missing;
    EXPECT_EQ(missing.try_take(folder / "gone.pfr", error), lock_attempt::failed);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "gone.pfr"));
}

TEST_F(KeptFile, AFilesTimeIsItsLastWrite) {
    const auto path = folder / "dated.pfr";
    std::ofstream(path) << "x";
    utimbuf times{};
    times.actime = times.modtime = 1798720496;
    ASSERT_EQ(utime(path.string().c_str(), &times), 0);
    std::int64_t seconds = 0;
    ASSERT_TRUE(modified_seconds(path, seconds));
    EXPECT_EQ(seconds, 1798720496);
    EXPECT_FALSE(modified_seconds(folder / "missing.pfr", seconds));
}

#ifdef _WIN32
// Another program (a backup, a scanner) holds the old file open for a moment: the rename waits for
// it; one that never lets go leaves the old file and no temporary.
TEST_F(KeptFile, TheRenameWaitsForAnotherProgramToLetGo) {
    const auto target = folder / "kept.txt";
    std::string error;
    ASSERT_TRUE(replace_file(target, "old", error)) << error;
    auto hold = [&] {
        return CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread letting_go([&] {
        Sleep(200);
        CloseHandle(held);
    });
    EXPECT_TRUE(replace_file(target, "new", error)) << error;
    letting_go.join();
    EXPECT_EQ(file_text(target), "new");

    HANDLE never = hold();
    ASSERT_NE(never, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(replace_file(target, "lost", error));
    CloseHandle(never);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(file_text(target), "new");
    EXPECT_EQ(files_in_folder(), 1u) << "no temporary left";
}

TEST_F(KeptFile, APortableGameKeepsItsGamesBesideTheProgram) {
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), 32768));
    const std::filesystem::path beside = std::filesystem::path(program).parent_path();
    std::filesystem::path found;
    std::string error;
    ASSERT_FALSE(std::filesystem::exists(beside / "portable.txt"));
    { std::ofstream(beside / "portable.txt") << ""; }
    const bool ok = default_player_folder(found, error);
    std::filesystem::remove(beside / "portable.txt");
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(found, beside);
}
#endif

}  // namespace
