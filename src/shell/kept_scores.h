// The table of best games in the player's folder: read, a game added to it by one process at a
// time, a damaged table set aside and rebuilt from the recordings beside it, a newer one left
// alone. Beside the table (scores.txt) lie its lock (scores.txt.lock), the temporaries of its
// replacements (scores.txt.tmp-*, removed by the next game kept when a killed process left them)
// and the damaged tables set aside (scores.bad, scores.bad.1, ...). Depends on the table
// (scores_table.h), the platform's kept files and, for the real replay, the rules.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kept_file.h"
#include "shell/scores_table.h"

constexpr const char* scores_file_name = "scores.txt";

enum class table_state { whole, missing, damaged, newer, unreadable };

// Reads the table in the file. reason says why when it is damaged or cannot be read.
table_state read_table(const std::filesystem::path& file, std::vector<score_entry>& table,
                       std::string& reason);

// Replays the recording: its summary line, as the headless replay prints it, and the version of
// the game that made it. False when it cannot be read or is damaged.
using replay_to_line = std::function<bool(const std::filesystem::path& recording, std::string& line,
                                          std::string& version)>;

// The real replay, through the rules alone.
bool replay_with_rules(const std::filesystem::path& recording, std::string& line,
                       std::string& version);

// An entry for every recording (*.pfr) in the folder that replays, but those named in skipped;
// each dated by its file's time. In the table's order, all of them (not only the ten best).
std::vector<score_entry> entries_from_recordings(const std::filesystem::path& folder,
                                                 const replay_to_line& replay,
                                                 const std::vector<std::string>& skipped);

// Moves a damaged table aside beside it, never over another: scores.bad, else scores.bad.1, ....
bool set_table_aside(const std::filesystem::path& file, std::filesystem::path& moved_to,
                     std::string& error);

struct keep_options {
    std::string table_name = scores_file_name;
    // Rebuilds a damaged table from the folder's recordings when given.
    replay_to_line replay;
    // Recordings never taken into a rebuilt table (last.pfr, a copy of a game kept under its own
    // name); the game being kept is never taken either, being added as itself.
    std::vector<std::string> not_rebuilt_from;
    replace_watch watch;  // for tests that stop a save part way
};

enum class keep_status { kept, newer_table, failed };

struct keep_result {
    keep_status status = keep_status::failed;
    std::size_t place = 0;            // the game's place, 1 for the best; 0 when not placed
    std::vector<score_entry> table;   // the table as kept
    std::vector<std::string> let_go;  // recordings no entry names any more: the caller's to delete
    bool rebuilt = false;             // the table was damaged, set aside and rebuilt
    std::string error;                // why, when failed
};

// Adds the game to the table in the folder: under the table's lock, reads the table again, adds
// the game, and replaces the file safely; so two games ending at once both end in it. A damaged
// table is set aside with one warning on stderr (and rebuilt when a replay is given); a newer one
// is left as it is, with a warning. On failure the table on disk is as it was (a damaged one
// stays set aside).
keep_result keep_game(const std::filesystem::path& folder, const score_entry& game,
                      const keep_options& how = {});
