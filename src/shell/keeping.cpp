// Every game kept: the folder's names, the game entered into its table at its end, the tables
// read back.
#include "shell/keeping.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>

#include "platform/kept_file.h"
#include "world/day.h"
#include "world/headless.h"
#include "world/replay.h"
#include "world/version.h"

namespace {

// Strips the separators so a date can stand in a file name: 2024-03-05T10:20:30Z becomes
// 20240305T102030Z. The colons matter most, since Windows does not allow them in file names.
std::string compact_date(const std::string& date) {
    std::string compact;
    for (const char c : date)
        if (c != '-' && c != ':') compact += c;
    return compact;
}

bool starts_with(const std::string& text, const std::string& start) {
    // A text shorter than start compares unequal, so no length check is needed first.
    return text.compare(0, start.size(), start) == 0;
}

std::string shown(const std::filesystem::path& path) {
    return path.u8string();
}

}  // namespace

std::string table_name_for(std::uint32_t day) {
    // Day 0 stands for the ordinary game; day 20240305 gives daily-2024-03-05.txt. tables_text
    // finds the days' tables by this same "daily-" and ".txt", so the two must change together.
    return day == 0 ? std::string(scores_file_name) : "daily-" + day_text(day) + ".txt";
}

std::string recording_prefix_for(std::uint32_t day) {
    return day == 0 ? std::string("game-") : "day-" + day_text(day) + "-";
}

std::string kept_recording_name(std::uint32_t day, const score_entry& game) {
    // The entry's date and checksum must already be filled in, so keep_recording calls this only
    // after the summary line is read and the date set.
    return recording_prefix_for(day) + compact_date(game.date) + "-" + game.checksum + ".pfr";
}

std::string playing_recording_name() {
    std::random_device entropy;
    // The name takes 8 characters for "playing-", 16 hex digits and 4 for ".pfr": 28, and 29 with
    // the closing zero, so 32 is enough. The beginning and ending are what
    // is_playing_recording_name looks for.
    char name[32];
    std::snprintf(name, sizeof name, "playing-%08x%08x.pfr", entropy(), entropy());
    return name;
}

bool entry_of_summary(const std::string& line, std::uint32_t day, score_entry& entry) {
    const std::string day_part = ", day ";
    const std::size_t at = line.find(day_part);
    // An ordinary game's line must not name a day at all, so a day's game cannot slip into
    // scores.txt.
    if (day == 0) return at == std::string::npos && read_summary_line(line, entry);
    // What follows ", day " must be the day's text to the very end of the line, so trailing
    // characters or another day fail. Only the part before it goes to read_summary_line.
    return at != std::string::npos && line.substr(at + day_part.size()) == day_text(day) &&
           read_summary_line(line.substr(0, at), entry);
}

keep_options keep_options_for(std::uint32_t day) {
    keep_options how;
    how.table_name = table_name_for(day);
    const std::string prefix = recording_prefix_for(day);
    // The prefix and the day are captured by value, because the function object outlives this call
    // inside the options returned.
    how.replay = [prefix, day](const std::filesystem::path& recording, std::string& line,
                               std::string& version) {
        // The name is tested before the replay, so recordings that belong to another table are
        // refused without being played through.
        if (!starts_with(recording.filename().u8string(), prefix)) return false;
        std::string whole;
        score_entry figures;
        // figures is thrown away: the entry is read here only to check that the recording's own
        // day agrees with its file name. A file named for one day but recorded on another is left
        // out of the rebuilt table.
        if (!replay_with_rules(recording, whole, version) || !entry_of_summary(whole, day, figures))
            return false;
        // The table reads the line without its day, as it keeps an ordinary game's.
        line = whole.substr(0, whole.find(", day "));
        return true;
    };
    // entries_from_recordings drops this name before it calls the replay. last.pfr may hold the
    // same game as a recording kept under its own name, and the game would then count twice.
    how.not_rebuilt_from = {last_recording_name};
    return how;
}

namespace {

// A played game's recording (its bytes read from playing) kept: last.pfr when it is the last,
// its table, its own copy when placed. The playing file goes once nothing of it can be lost.
kept_outcome keep_recording(const std::filesystem::path& folder,
                            const std::filesystem::path& playing, const std::string& bytes,
                            const std::string& line, std::uint32_t day, std::int64_t ended_at,
                            bool becomes_last) {
    // An outcome starts as not kept, so each early return below needs to set only the error.
    kept_outcome outcome;
    score_entry game;
    // The figures and the checksum come from the line; the date, the version and the recording's
    // name are added below, the name last because it is built from the date and the checksum.
    if (!entry_of_summary(line, day, game)) {
        outcome.error = "the game's figures cannot be read: " + line;
        return outcome;
    }
    game.date = utc_date(ended_at);
    game.version = game_version();
    game.recording = kept_recording_name(day, game);

    // The recording becomes last.pfr as the table is written, whole and on disk before it is
    // renamed: a rename of the recorder's own file could reach the disk before its bytes do.
    const std::filesystem::path last = folder / last_recording_name;
    std::string error;
    if (becomes_last && !replace_file(last, bytes, error)) {
        outcome.error = shown(last) + ": " + error;
        return outcome;
    }
    // Once last.pfr holds the recording, the playing file can go whatever comes next; a game
    // that is not the last keeps its playing file until it is in its table.
    std::error_code ignored;
    if (becomes_last) std::filesystem::remove(playing, ignored);
    const keep_result result = keep_game(folder, game, keep_options_for(day));
    // A table made by a later version also ends here as not kept. A game that became the last
    // still has its recording in last.pfr; another still has its playing file, so a later start
    // can try again.
    if (result.status != keep_status::kept) {
        outcome.error = result.error;
        return outcome;
    }
    // The copy is written from the bytes in memory, since the playing file may already be gone by
    // now.
    if (result.place != 0 && !replace_file(folder / game.recording, bytes, error)) {
        outcome.error = shown(folder / game.recording) + ": " + error;
        return outcome;
    }
    for (const std::string& name : result.let_go) {
        // keep_game counts the new game among those that can be let go, so a game that was not
        // placed may find its own recording's name in this list. The two names excluded here are
        // never deleted, whatever the list holds.
        if (name != last_recording_name && name != game.recording)
            std::filesystem::remove(folder / name, ignored);
    }
    // This is the removal for a game that did not become the last. For one that did, the file is
    // already gone and the call does nothing.
    std::filesystem::remove(playing, ignored);
    outcome.kept = true;
    outcome.place = result.place;
    outcome.table_size = result.table.size();
    // The table is in rank order, so its first entry holds the best score.
    if (!result.table.empty()) outcome.best_score = result.table.front().score;
    return outcome;
}

// Moves a recording that cannot be read out of the way of the games to come, never over another
// file, and says so once.
void set_recording_aside(const std::filesystem::path& path, const std::string& reason) {
    std::filesystem::path aside = path;
    // The ending is added to the whole name, giving playing-....pfr.bad. That no longer ends in
    // .pfr, so take_in_killed_games does not pick the file up at later starts and the warning is
    // not repeated.
    aside += ".bad";
    std::error_code failed;
    if (!std::filesystem::exists(aside, failed) && !failed)
        std::filesystem::rename(path, aside, failed);
    const std::string where = failed ? "left where it is: " + failed.message()
                                     : "set aside as " + shown(aside.filename());
    std::fprintf(stderr,
                 "pitfling: %s: the recording of a game that did not end is damaged (%s): %s\n",
                 shown(path).c_str(), reason.c_str(), where.c_str());
}

// A killed game's recording, its lock held here, taken in when it holds a game of this version.
bool take_in(const std::filesystem::path& folder, const std::filesystem::path& playing) {
    std::string bytes, error;
    bool missing = false;
    if (!read_whole_file(playing, bytes, missing, error)) {
        // A file that vanished after the folder was listed is no trouble worth a message; other
        // read failures are reported.
        if (!missing)
            std::fprintf(stderr, "pitfling: %s: %s\n", shown(playing).c_str(), error.c_str());
        return false;
    }
    if (bytes.empty()) return false;
    replay recorded;
    if (!parse_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), recorded,
                      error)) {
        set_recording_aside(playing, error);
        return false;
    }
    // The figures come from replaying the game under this version's rules, so another version's
    // recording is left before replay_summary is asked for them. The test also precedes the one
    // for frames, so such a file stays even when it has none.
    if (recorded.game_version != game_version()) return false;
    std::error_code ignored;
    if (recorded.frames.empty()) {
        std::filesystem::remove(playing, ignored);
        return false;
    }
    std::int64_t ended_at = 0, last_ended_at = 0;
    // The file's last write stands for the end of the game. It is read before keep_recording,
    // which may remove the file; when it cannot be read, the present time is used.
    if (!modified_seconds(playing, ended_at))
        ended_at = static_cast<std::int64_t>(std::time(nullptr));
    const std::filesystem::path last = folder / last_recording_name;
    // The tests run in this order: no last.pfr, a last.pfr whose time cannot be read, then the
    // times. Equal times favour the killed game: with last.pfr at 1000, a game that ended at 1000
    // replaces it and one that ended at 999 does not.
    const bool becomes_last = !std::filesystem::exists(last, ignored) ||
                              !modified_seconds(last, last_ended_at) || last_ended_at <= ended_at;
    const kept_outcome outcome = keep_recording(folder, playing, bytes, replay_summary(recorded),
                                                recorded.day, ended_at, becomes_last);
    if (!outcome.kept)
        std::fprintf(stderr, "pitfling: %s: a game that did not end cannot be kept: %s\n",
                     shown(playing).c_str(), outcome.error.c_str());
    return outcome.kept;
}

}  // namespace

kept_outcome keep_finished_game(const std::filesystem::path& folder,
                                const std::filesystem::path& playing, const std::string& line,
                                std::uint32_t day, std::int64_t ended_at) {
    std::string bytes, error;
    bool missing = false;
    // A missing file is a failure here, unlike in take_in: the game has just ended, and its
    // recording is expected to be there.
    if (!read_whole_file(playing, bytes, missing, error)) {
        kept_outcome outcome;
        outcome.error = shown(playing) + ": " + error;
        return outcome;
    }
    // The game has only now ended, so it becomes the last without comparing times.
    return keep_recording(folder, playing, bytes, line, day, ended_at, true);
}

bool is_playing_recording_name(const std::string& name) {
    const std::string ending = ".pfr";
    // The size is tested before the subtraction, which would otherwise wrap round for a name
    // shorter than the ending.
    return starts_with(name, "playing-") && name.size() > ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

std::size_t take_in_killed_games(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> left;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        // The paths are gathered before any is taken in, because taking one in renames, removes
        // and creates files in the folder being listed.
        if (is_playing_recording_name(it->path().filename().u8string())) left.push_back(it->path());
    }
    // The oldest first, so that the latest of them is the one that becomes last.pfr.
    std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) {
        std::int64_t at_a = 0, at_b = 0;
        modified_seconds(a, at_a);
        modified_seconds(b, at_b);
        // Games with the same time are ordered by path, so their order does not depend on how the
        // folder was listed.
        return at_a != at_b ? at_a < at_b : a < b;
    });
    std::size_t taken = 0;
    for (const auto& playing : left) {
        // Each file has a lock object of its own, which lives until take_in has finished with that
        // file.
        file_lock lock;
        std::string error;
        // Held: a game plays it now. Failed: its game ended and removed it since the folder was
        // read.
        if (lock.try_take(playing, error) != lock_attempt::taken) continue;
        if (take_in(folder, playing)) ++taken;
    }
    return taken;
}

std::string standing_text(const kept_outcome& outcome) {
    if (!outcome.kept) return not_kept_text;
    if (outcome.place == 1) return "NEW BEST";
    const std::string best = " - BEST " + std::to_string(outcome.best_score);
    // Place 0 means the game was kept but fell outside the table, so the best score shown is
    // another game's.
    if (outcome.place == 0) return "NOT IN THE BEST " + std::to_string(scores_kept) + best;
    const std::size_t p = outcome.place;
    // 11th to 13th never come: the table keeps ten.
    const char* ending = p % 10 == 1 ? "ST" : p % 10 == 2 ? "ND" : p % 10 == 3 ? "RD" : "TH";
    // Place 2 in a table of 4 whose best is 300 reads "2ND OF 4 - BEST 300".
    return std::to_string(p) + ending + " OF " + std::to_string(outcome.table_size) + best;
}

bool find_save_folder(const std::string& chosen, std::filesystem::path& folder,
                      std::string& error) {
    folder = std::filesystem::u8path(chosen);
    // A chosen folder wins without the system's being looked up; default_player_folder is asked
    // only when the choice is empty.
    return !folder.empty() || default_player_folder(folder, error);
}

bool tables_text(const std::filesystem::path& folder, std::string& text, std::string& error) {
    std::vector<std::string> names;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::string name = it->path().filename().u8string();
        // The extension test leaves out what lies beside a table: daily-2024-03-05.txt.lock begins
        // like a table but has the extension .lock.
        if (name == scores_file_name ||
            (starts_with(name, "daily-") && it->path().extension() == ".txt"))
            names.push_back(name);
    }
    // The ordinary table first, then the days', the latest first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        if ((a == scores_file_name) != (b == scores_file_name)) return a == scores_file_name;
        // The dates are written year first, so the greater name is the later day:
        // daily-2024-03-05.txt comes before daily-2024-03-04.txt.
        return a > b;
    });
    text.clear();
    for (const std::string& name : names) {
        std::vector<score_entry> table;
        std::string reason;
        const table_state state = read_table(folder / name, table, reason);
        if (state == table_state::unreadable) {
            error = shown(folder / name) + ": " + reason;
            return false;
        }
        // A damaged table shows only this heading, since read_table empties its entries. A table
        // removed since the listing shows its name with no mark and no rows.
        text += name +
                (state == table_state::damaged ? " (damaged: " + reason + ")"
                 : state == table_state::newer ? " (made by a later version)"
                                               : "") +
                "\n";
        for (std::size_t i = 0; i < table.size(); ++i) {
            char row[160];
            std::snprintf(row, sizeof row, "%3zu. score %d, best juggle %d, %s, ", i + 1,
                          table[i].score, table[i].best_juggle, table[i].date.c_str());
            // The recording's name is joined on outside the fixed buffer, so its length is not
            // bound by the 160 bytes of row.
            text += row + table[i].recording + "\n";
        }
    }
    // A folder that does not exist yet lists as empty, so a player who has never kept a game gets
    // this line and not an error.
    if (names.empty()) text = "no games kept in " + shown(folder) + "\n";
    return true;
}

bool kept_recording(const std::filesystem::path& folder, bool best, std::filesystem::path& path,
                    std::string& error) {
    std::error_code failed;
    if (!best) {
        path = folder / last_recording_name;
        if (std::filesystem::is_regular_file(path, failed)) return true;
        error = "no game kept in " + shown(folder) + " yet";
        return false;
    }
    std::vector<score_entry> table;
    std::string reason;
    // Only the ordinary table is looked at, so a day's game is never given as the best. The table
    // is read without its lock and is not repaired from here.
    const table_state state = read_table(folder / scores_file_name, table, reason);
    if (state != table_state::whole || table.empty()) {
        error = state == table_state::whole || state == table_state::missing
                    ? "no best game kept in " + shown(folder) + " yet"
                    : shown(folder / scores_file_name) + ": " + reason;
        return false;
    }
    path = folder / table.front().recording;
    return true;
}
