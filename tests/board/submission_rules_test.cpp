// The checks a submission meets before its replay: the name rules, and the recording's size,
// wholeness, version, frames and day, on recordings built here byte by byte.
#include "board/submission_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "world/day.h"

namespace {

// 2027-01-03 12:00 UTC.
constexpr std::int64_t noon_3_january_2027 = 1798977600;
// A Unix day has 86400 seconds, so a remainder of 43200 is noon. This proves the time of day, not
// the date.
static_assert(noon_3_january_2027 % 86400 == 43200);

// Lowest byte first, whatever the machine's own order: little(2, 2) gives 02 00, and little(7, 4)
// gives 07 00 00 00.
std::string little(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// A recording of frames still frames (the pointer at the origin, no button), format 1 for day 0
// and format 2 otherwise.
std::string recording(const std::string& version, std::uint32_t seed, std::uint32_t day,
                      std::int64_t frames) {
    // In order: 8 bytes of mark, 2 of format, 1 of version length, the version, 4 of seed, 4 of
    // day in format 2 only, then 5 for each frame. With version "1.0" the frames start at byte 18
    // in format 1 and at byte 22 in format 2.
    std::string bytes = "PFREPLAY";
    bytes += little(day == 0 ? 1 : 2, 2);
    // The length has a single byte, so a version given here must stay under 256 characters.
    bytes += static_cast<char>(version.size());
    bytes += version;
    bytes += little(seed, 4);
    if (day != 0) bytes += little(day, 4);
    bytes.append(static_cast<std::size_t>(frames) * 5, '\0');
    return bytes;
}

// The seed has to be the one day_seed gives for that day, or the recording is refused for its seed
// before a test can learn anything about its date.
std::string day_game(std::uint32_t day) {
    return recording("1.0", day_seed(day), day, 10);
}

// A case sets either kept or sentence_part and leaves the other null; the test branches on kept.
struct name_case {
    const char* given;
    const char* kept;  // null when refused
    const char* sentence_part;
};

TEST(board_names, are_trimmed_checked_and_refused_with_a_reason) {
    const name_case cases[] = {
        {"ann", "ann", nullptr},
        {"  ann\t", "ann", nullptr},
        {"Zoë", "Zoë", nullptr},
        {"<b>x</b>", "<b>x</b>", nullptr},
        {"'; DROP TABLE games;--", "'; DROP TABLE games;--", nullptr},
        {"a b", "a b", nullptr},
        {"12345678901234567890123456789012", "12345678901234567890123456789012", nullptr},
        // 32 characters of two bytes each are 64 bytes, still a name.
        {"éééééééééééééééééééééééééééééééé", "éééééééééééééééééééééééééééééééé", nullptr},
        {"", nullptr, "empty"},
        {" \t ", nullptr, "empty"},
        {"123456789012345678901234567890123", nullptr, "longer than 32"},
        {"a\nb", nullptr, "control"},
        {"a\x7f", nullptr, "control"},
        {"a\xc2\x85", nullptr, "control"},  // NEL, a C1 control
        {"a\x1b[31m", nullptr, "control"},
        {"\xff", nullptr, "UTF-8"},
        {"\xc0\xaf", nullptr, "UTF-8"},          // an overlong '/'
        {"\xed\xa0\x80", nullptr, "UTF-8"},      // a surrogate
        {"\xe2\x82", nullptr, "UTF-8"},          // cut short
        {"\xf4\x90\x80\x80", nullptr, "UTF-8"},  // past U+10FFFF
    };
    for (const name_case& c : cases) {
        // A value no case expects, so the refused cases can show that check_name left its output
        // alone.
        std::string kept = "unchanged";
        // A refusal converts to true when there is one, so EXPECT_FALSE below means that the name
        // was taken.
        const board_refusal refusal = check_name(c.given, kept);
        if (c.kept) {
            EXPECT_FALSE(refusal) << c.given << ": " << refusal.sentence;
            EXPECT_EQ(kept, c.kept);
        } else {
            EXPECT_EQ(refusal.status, 400) << c.given;
            EXPECT_NE(refusal.sentence.find(c.sentence_part), std::string::npos)
                << c.given << ": " << refusal.sentence;
            EXPECT_EQ(kept, "unchanged");
        }
    }
}

struct recording_case {
    const char* what;
    std::string bytes;
    int status;                 // 0: taken
    const char* sentence_part;  // in the refusal
};

TEST(board_recordings, are_taken_or_refused_before_any_replay) {
    const std::uint32_t today = 20270103;
    // Three whole frames and two of the five bytes of another, which is why the refusal must name
    // frame 4.
    std::string cut_short = recording("1.0", 7, 0, 3);
    cut_short += "ab";
    std::string huge = recording("1.0", 7, 0, 0);
    // One byte past the largest size, behind a header that is itself good.
    huge.resize(board_max_recording_bytes + 1, '\0');
    std::string wrong_seed = day_game(today);
    // Byte 14, after the mark, format, version length and "1.0", is the lowest of the seed.
    // Flipping its last bit moves the seed by one and leaves the day as it was.
    wrong_seed[8 + 2 + 1 + 3] ^= 1;
    // Limits are tried on both sides: board_max_frames is taken and one more refused. The cut
    // header keeps 12 bytes, which end after the first character of the version.
    const recording_case cases[] = {
        {"an ordinary game", recording("1.0", 7, 0, 10), 0, nullptr},
        {"no frames at all", recording("1.0", 7, 0, 0), 0, nullptr},
        {"the most frames", recording("1.0", 7, 0, board_max_frames), 0, nullptr},
        {"today's game", day_game(today), 0, nullptr},
        {"yesterday's game", day_game(20270102), 0, nullptr},
        {"tomorrow's game", day_game(20270104), 0, nullptr},
        {"another version", recording("0.9", 7, 0, 10), 422, "version 0.9"},
        {"a longer version", recording("1.0.1", 7, 0, 10), 422, "version 1.0.1"},
        {"a frame too many", recording("1.0", 7, 0, board_max_frames + 1), 413, "frames"},
        {"too many bytes", huge, 413, "bytes"},
        {"cut short in its last frame", cut_short, 422, "cut short in frame 4"},
        {"a cut header", recording("1.0", 7, 0, 0).substr(0, 12), 422, "cut short"},
        {"not a recording", std::string(100, 'x'), 422, "not a Pitfling recording"},
        {"empty", "", 422, "empty"},
        {"another day's seed", wrong_seed, 422, "seed"},
        {"two days past", day_game(20270101), 422, "more than a day past"},
        {"two days ahead", day_game(20270105), 422, "not begun"},
        {"a day of last year", day_game(20261231), 422, "more than a day past"},
    };
    for (const recording_case& c : cases) {
        // A new replay for each case, so nothing decoded from one recording is carried into the
        // next.
        replay read;
        // The board's version is "1.0" and its clock stands at noon on the 3rd, so the days open
        // are the 2nd, 3rd and 4th.
        const board_refusal refusal = check_recording(c.bytes, "1.0", noon_3_january_2027, read);
        // One comparison serves both kinds of case, as a taken recording has status 0.
        EXPECT_EQ(refusal.status, c.status) << c.what << ": " << refusal.sentence;
        if (c.sentence_part) {
            EXPECT_NE(refusal.sentence.find(c.sentence_part), std::string::npos)
                << c.what << ": " << refusal.sentence;
        }
    }
}

TEST(board_recordings, a_day_is_its_utc_date_at_the_edges_of_the_board_day) {
    // The last second of the 3rd: the 2nd, 3rd and 4th are open. The first second of the 4th:
    // the 2nd has closed and the 5th opened.
    const std::int64_t end_of_3rd = noon_3_january_2027 + 43199, start_of_4th = end_of_3rd + 1;
    replay read;
    // False means taken. The same two recordings are tried on both sides of midnight, so only the
    // clock can change the answer.
    EXPECT_FALSE(check_recording(day_game(20270102), "1.0", end_of_3rd, read));
    EXPECT_TRUE(check_recording(day_game(20270102), "1.0", start_of_4th, read));
    EXPECT_TRUE(check_recording(day_game(20270105), "1.0", end_of_3rd, read));
    EXPECT_FALSE(check_recording(day_game(20270105), "1.0", start_of_4th, read));
}

TEST(board_recordings, a_taken_recording_is_left_decoded) {
    replay read;
    // An ASSERT, because the decoded fields are worth checking only if the recording was taken.
    ASSERT_FALSE(check_recording(day_game(20270103), "1.0", noon_3_january_2027, read));
    EXPECT_EQ(read.day, 20270103u);
    EXPECT_EQ(read.seed, day_seed(20270103));
    EXPECT_EQ(read.frames.size(), 10u);
    EXPECT_EQ(read.game_version, "1.0");
}

}  // namespace
