// The verifier's line read strictly, and the real verifier run as the board runs it: its line
// for a golden game, its refusal of a damaged one, and programs that overstay their time, burn
// the processor, or say too much, each stopped and reported as the submission's failure.
#include "board/verifier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace {

TEST(board_verifier_line, reads_every_golden_line_and_a_day_s_game) {
    verifier_line line;
    ASSERT_TRUE(parse_verifier_line(
        "score 49500, best juggle 20, frames 4000, people launched 3, checksum 6dd99d2a1bb56780",
        line));
    EXPECT_EQ(line.score, 49500);
    EXPECT_EQ(line.juggle, 20);
    EXPECT_EQ(line.frames, 4000);
    EXPECT_EQ(line.people, 3);
    EXPECT_EQ(line.checksum, "6dd99d2a1bb56780");
    // A line that ends at the checksum is an ordinary game, and its day is left empty.
    EXPECT_EQ(line.day, "");
    // Zero is a proper value in the counts and in the checksum. The day comes last, after the
    // checksum.
    ASSERT_TRUE(parse_verifier_line(
        "score 0, best juggle 0, frames 1, people launched 0, checksum 0000000000000000, day "
        "2027-01-03",
        line));
    EXPECT_EQ(line.score, 0);
    EXPECT_EQ(line.day, "2027-01-03");
}

TEST(board_verifier_line, refuses_anything_but_the_verifier_s_own_words) {
    const char* good =
        "score 500, best juggle 0, frames 654, people launched 3, checksum "
        "fe93257b6311c6f7";
    verifier_line line;
    // The good line must parse first. The texts below, apart from the empty one, are small changes
    // to it, so each refusal can be laid to its change and not to the wording they share.
    ASSERT_TRUE(parse_verifier_line(good, line));
    // The whole text has to match: no leading zero, second space, capital hex digit or trailing
    // newline, and the parts in their order. The checksum has exactly 16 digits, so 15 and 17 are
    // both tried. The long score is too big for a 32-bit int, and a month needs both its digits.
    const char* bad[] = {
        "",
        "score -5, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7",
        "score 0500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7",
        "score 99999999999, best juggle 0, frames 654, people launched 3, checksum "
        "fe93257b6311c6f7",
        "score 500, best juggle 0, frames 654, people launched 3, checksum FE93257B6311C6F7",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f77",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7 ",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7\n",
        "score 500,  best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7",
        "score 500, frames 654, best juggle 0, people launched 3, checksum fe93257b6311c6f7",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7, day "
        "2027-1-03",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7, day "
        "2027-01-03x",
        "score 500, best juggle 0, frames 654, people launched 3, checksum fe93257b6311c6f7, dya "
        "2027-01-03",
    };
    for (const char* text : bad) {
        // Blanked each time, so no text is parsed over what an earlier one left.
        line = verifier_line{};
        EXPECT_FALSE(parse_verifier_line(text, line)) << text;
    }
}

class board_verifier_run : public testing::Test {
protected:
    void SetUp() override { folder = make_scratch_folder("board_verifier"); }
    void TearDown() override { remove_scratch_folder(folder); }

    // A program of the test's own: a shell script with the body given.
    std::string script(const char* name, const std::string& body) {
        const std::string path = (folder / name).string();
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // on disk before it is run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        // A file made by a stream has no execute permission, and without it the script could not
        // be started by its path.
        chmod(path.c_str(), 0755);
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(board_verifier_run, gives_the_golden_game_s_line) {
    const verifier_result result = run_verifier(
        PITFLING_VERIFY, PITFLING_SOURCE_DIR "/tests/replays/juggle.pfr", verifier_limits{});
    EXPECT_TRUE(result.ran) << result.errors;
    EXPECT_EQ(result.status, 0);
    // The line is given without its newline, the form parse_verifier_line takes, since that
    // refuses a trailing one.
    EXPECT_EQ(result.line,
              "score 49500, best juggle 20, frames 4000, people launched 3, checksum "
              "6dd99d2a1bb56780");
    EXPECT_EQ(result.errors, "");
}

TEST_F(board_verifier_run, reports_a_damaged_recording_with_the_verifier_s_reason) {
    // The file opens with a recording's mark and then makes no sense, so the failure comes from
    // reading it and not from a missing file.
    const std::string path = (folder / "damaged.pfr").string();
    std::ofstream(path) << "PFREPLAY nonsense";
    const verifier_result result = run_verifier(PITFLING_VERIFY, path, verifier_limits{});
    // The program did start and exit by itself, so ran means a run that ended well, not merely one
    // that began.
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(result.status, 1);
    // The path and colon come from the verifier's own message, which must reach the result.
    EXPECT_NE(result.errors.find(path + ": "), std::string::npos) << result.errors;
}

TEST_F(board_verifier_run, stops_what_is_not_a_verifier) {
    struct program_case {
        const char* name;
        std::string body;
        // The three numbers are seconds of processor time, bytes of memory and seconds on the
        // clock. A memory of 0 sets no limit.
        verifier_limits limits;
        const char* reason_part;
    };
    // Each limit is met alone. The sleeper uses almost no processor, so only its 1 second on the
    // clock can stop it; the spinner burns its 1 second of processor long before 30 have passed.
    // With exec, the sleep takes the place of the shell, so the process being stopped is the sleep
    // itself.
    const program_case cases[] = {
        {"sleeper", "exec sleep 60", {20, 0, 1}, "longer than 1 seconds"},
        {"spinner", "while :; do :; done", {1, 0, 30}, "processor time"},
        {"talker", "yes", {20, 0, 30}, "more than a verifier says"},
        {"two_lines", "echo one; echo two", {20, 0, 30}, "one line"},
        {"no_newline", "printf one", {20, 0, 30}, "one line"},
        {"crasher", "kill -SEGV $$", {20, 0, 30}, "signal"},
        {"failer", "exit 3", {20, 0, 30}, "status 3"},
        {"missing", "", {20, 0, 30}, "status 127"},
    };
    for (const program_case& c : cases) {
        // The missing program is a path where no script was written, and its empty body goes
        // unused. The name is made a std::string so that the text is compared and not the
        // pointers.
        const std::string program = std::string(c.name) == "missing"
                                        ? (folder / "no such program").string()
                                        : script(c.name, c.body);
        const verifier_result result = run_verifier(program, "file.pfr", c.limits);
        EXPECT_FALSE(result.ran) << c.name;
        EXPECT_NE(result.errors.find(c.reason_part), std::string::npos)
            << c.name << ": " << result.errors;
    }
}

TEST_F(board_verifier_run, holds_the_verifier_to_its_memory) {
    // A program that asks for 300 MB at once: refused under a 64 MB limit, given without one.
    const std::string program =
        script("eater", "exec /usr/bin/python3 -c 'b = bytearray(300 << 20); print(\"ate\")'");
    // The shift gives 67108864 bytes, against the 314572800 the program asks for.
    const verifier_result limited = run_verifier(program, "", {20, std::int64_t{64} << 20, 30});
    EXPECT_FALSE(limited.ran);
    // The same script without the limit has to succeed, which shows that the first failure came
    // from the limit and not from a missing interpreter.
    const verifier_result free = run_verifier(program, "", {20, 0, 30});
    EXPECT_TRUE(free.ran) << free.errors;
    EXPECT_EQ(free.line, "ate");
}

TEST_F(board_verifier_run, leaves_the_server_s_files_to_the_server) {
    // A descriptor the server has open (a socket, the database) is not the verifier's.
    const std::string held = (folder / "held").string();
    // fopen with a plain "w" does not mark the descriptor close-on-exec, so it would pass to the
    // new program unless run_verifier kept it back.
    std::FILE* file = std::fopen(held.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // /proc/self is the ls process, which inherits what the shell was given. The tr puts the
    // numbers on one line, each followed by a space, and the echo adds the newline without which
    // the output would be refused.
    const std::string program = script("lister", "ls /proc/self/fd | tr '\\n' ' '; echo");
    const verifier_result result = run_verifier(program, "", verifier_limits{});
    // Closed before the ASSERT, which would otherwise return and leave the file open.
    std::fclose(file);
    ASSERT_TRUE(result.ran) << result.errors;
    // ls itself opens one more to read the folder.
    EXPECT_EQ(result.line, "0 1 2 3 ");
}

}  // namespace
