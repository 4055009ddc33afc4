// The table of best games: its entries in their order, the place a new game takes, the
// recordings the table lets go, and the text file it is kept in. Nothing here touches a file;
// kept_scores.h reads and writes the table in the player's folder. Depends on the C++ library.
//
// The file, UTF-8 text with "\n" line ends and no other control character:
//   pitfling scores 1
//   SCORE\tJUGGLE\tLAUNCHED\tDATE\tVERSION\tRECORDING\tCHECKSUM      one line an entry, best first
// SCORE, JUGGLE and LAUNCHED are decimal whole numbers (no sign, no leading zero, at most nine
// digits); DATE is the UTC time the game ended, YYYY-MM-DDTHH:MM:SSZ; VERSION the game version
// that played it (1 to 32 printable ASCII characters, no space); RECORDING the recording's file
// name in the player's folder (no folder part); CHECKSUM the 16 lowercase hexadecimal digits of
// the game's checksum, as the headless replay prints it. At most ten entries, in the table's
// order. Anything else (a field too many or too few, a bad number, a line longer than 512 bytes,
// entries out of order, a missing last line end) makes the file damaged; a first line naming a
// later format than 1 makes it newer, and this game leaves it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct score_entry {
    int score = 0;
    int best_juggle = 0;
    int people_launched = 0;
    std::string date;  // YYYY-MM-DDTHH:MM:SSZ, which sorts as the times do
    std::string version;
    std::string recording;
    std::string checksum;
};

constexpr std::size_t scores_kept = 10;
constexpr int scores_format_version = 1;
constexpr std::size_t scores_line_most_bytes = 512;

// The table's order: the higher score first; of equal scores the earlier game.
bool ranks_before(const score_entry& a, const score_entry& b);

// The place (1 for the best) the game would take in the table, best first; 0 when it would not be
// among the ten. A game of the same score and time as one in the table comes after it.
std::size_t place_in_table(const std::vector<score_entry>& table, const score_entry& game);

// Adds the game in its place, keeping the ten best, and returns the place as place_in_table does.
std::size_t add_to_table(std::vector<score_entry>& table, const score_entry& game);

// The recordings named by the entries of before and by none of after, each once, in before's
// order: what the caller may delete once after is kept.
std::vector<std::string> recordings_let_go(const std::vector<score_entry>& before,
                                           const std::vector<score_entry>& after);

// The date of the time, in seconds since 1970, as a table keeps it.
std::string utc_date(std::int64_t seconds);

// True when the entry can be kept as it is and read back: every field as the file's format says.
bool entry_is_valid(const score_entry& entry);

// The text of the file that keeps the table.
std::string scores_text(const std::vector<score_entry>& table);

enum class scores_reading { whole, damaged, newer };
// Reads the file's text into table; on damaged, reason names the first fault ("line 3: bad score").
scores_reading read_scores_text(const std::string& text, std::vector<score_entry>& table,
                                std::string& reason);

// Reads the line a headless replay prints ("score S, best juggle J, frames F, people launched P,
// checksum C") into the entry's figures and checksum. False when it is not such a line.
bool read_summary_line(const std::string& line, score_entry& entry);
