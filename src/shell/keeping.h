// Every game played kept in the player's folder: the names of its files there, the game entered
// into its table when it ends, and the tables read back for the player. A game records itself to
// a playing-*.pfr file as it goes; when it ends that file becomes last.pfr, the game enters its
// table (scores.txt, or daily-YYYY-MM-DD.txt for a day's game), and a game placed in the table
// keeps a copy of its recording under its own name: game-YYYYMMDDTHHMMSSZ-CHECKSUM.pfr, or
// day-YYYY-MM-DD-YYYYMMDDTHHMMSSZ-CHECKSUM.pfr for a day's game. Each table is rebuilt only from
// the recordings named for it, so a damaged table never takes another table's games. Depends on
// the kept tables (kept_scores.h) and the rules' summary line.
//
// A game holds a lock on its playing file while it plays. A game killed as it plays (the process
// ended, the machine off) leaves the file unlocked, and the next game to start takes it in as the
// game it was: a recording is the player's, and is never lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/kept_scores.h"

constexpr const char* last_recording_name = "last.pfr";

// The table a game of the day (YYYYMMDD, 0 for an ordinary game) enters.
std::string table_name_for(std::uint32_t day);
// How the names of the recordings kept for that table begin.
std::string recording_prefix_for(std::uint32_t day);
// The name a placed game's recording is kept under, from the entry's date and checksum.
std::string kept_recording_name(std::uint32_t day, const score_entry& game);
// A name for the recording of a game being played, unlike another game's playing at once.
std::string playing_recording_name();

// The entry of a game from its summary line as the headless replay prints it (a day's game's
// line ending in its day, which must be the day given). False when the line is not such a line.
bool entry_of_summary(const std::string& line, std::uint32_t day, score_entry& entry);

// What rebuilds the day's table: the real replay, of the recordings named for that table alone.
keep_options keep_options_for(std::uint32_t day);

struct kept_outcome {
    bool kept = false;
    std::size_t place = 0;       // 1 for the best; 0 when not placed
    std::size_t table_size = 0;  // the games in the table as kept
    int best_score = 0;          // the table's best, when it has one
    std::string error;           // why, when not kept
};

// The end screen's line for the game: "NEW BEST", "3RD OF 10 - BEST 49500", "NOT IN THE BEST 10 -
// BEST 49500", or that it could not be kept.
std::string standing_text(const kept_outcome& outcome);
constexpr const char* not_kept_text = "THIS GAME COULD NOT BE KEPT";

// The game that recorded itself to playing (in the folder) has ended with this summary line, at
// this time (seconds since 1970): its recording becomes last.pfr, it enters its table, a placed
// game's recording is kept under its own name, and recordings the table let go are deleted. The
// playing file is removed once last.pfr holds its recording; until then it stays, for the next
// game to take in.
kept_outcome keep_finished_game(const std::filesystem::path& folder,
                                const std::filesystem::path& playing, const std::string& line,
                                std::uint32_t day, std::int64_t ended_at);

// Takes in the games killed as they played: every playing-*.pfr in the folder whose lock no game
// holds. One this version of the game made, with a whole frame, is kept as a finished game is,
// dated when its last frame was written, its summary line the rules' replay of it; it becomes
// last.pfr unless last.pfr is a game that ended after it. One without a frame holds no game and
// is removed; an empty one is a game starting this moment, and left. One that is damaged is set
// aside as NAME.bad with a warning on stderr; one another version made is left as it is. Returns
// how many games were taken in.
std::size_t take_in_killed_games(const std::filesystem::path& folder);

// Whether a file's name is a playing game's recording.
bool is_playing_recording_name(const std::string& name);

// The player's folder as chosen, else the system's, not made. False with a reason when the
// environment names none.
bool find_save_folder(const std::string& chosen, std::filesystem::path& folder, std::string& error);

// The tables in the folder as the player reads them: each table's name, then a line a game
// (place, score, best juggle, date, recording). False with a reason when a table cannot be read.
bool tables_text(const std::filesystem::path& folder, std::string& text, std::string& error);

// The recording of the best ordinary game, or of the last game, in the folder. False with a line
// saying why when there is none.
bool kept_recording(const std::filesystem::path& folder, bool best, std::filesystem::path& path,
                    std::string& error);
