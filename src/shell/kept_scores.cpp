// The table in the folder: the lock, the strict read, the rebuild from recordings, the safe write.
#include "shell/kept_scores.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "world/headless.h"
#include "world/replay.h"

namespace {
constexpr const char* program = "pitfling";
// The most a whole table can hold: its version line and ten entries, each with its line end.
constexpr std::uintmax_t table_most_bytes = (scores_kept + 1) * (scores_line_most_bytes + 1);
// The names tried are .bad, then .bad.1 up to .bad.999, which bounds the search in
// set_table_aside.
constexpr int aside_names_tried = 1000;

std::string shown(const std::filesystem::path& path) {
    return path.u8string();
}

bool named_in(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Temporaries a killed process left: nobody else writes the table while the lock is held.
void remove_stale_temporaries(const std::filesystem::path& folder, const std::string& table_name) {
    // The table's name is part of the prefix, so another table's temporaries, guarded by another
    // lock, are not touched. The lock file itself, scores.txt.lock, does not match either.
    const std::string prefix = table_name + temporary_suffix;
    std::error_code failed;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (it->path().filename().u8string().compare(0, prefix.size(), prefix) == 0)
            stale.push_back(it->path());
    }
    // Removal waits until the listing is done, so the folder does not change under the iterator. A
    // file that cannot be removed is left for the next game kept.
    for (const auto& path : stale) std::filesystem::remove(path, failed);
}
}  // namespace

table_state read_table(const std::filesystem::path& file, std::vector<score_entry>& table,
                       std::string& reason) {
    table.clear();
    std::error_code failed;
    // The size is checked first so that a huge file is never loaded. When the size cannot be told,
    // as for a missing file, the read below decides between missing and unreadable.
    const std::uintmax_t size = std::filesystem::file_size(file, failed);
    if (!failed && size > table_most_bytes) {
        reason = "longer than a table";
        return table_state::damaged;
    }
    std::string text;
    bool missing = false;
    if (!read_whole_file(file, text, missing, reason))
        return missing ? table_state::missing : table_state::unreadable;
    switch (read_scores_text(text, table, reason)) {
        case scores_reading::whole:
            return table_state::whole;
        case scores_reading::newer:
            return table_state::newer;
        case scores_reading::damaged:
            break;
    }
    // Only a damaged table gets here. Entries read before the damage was met are dropped, so
    // callers never take part of a table for the whole.
    table.clear();
    return table_state::damaged;
}

bool replay_with_rules(const std::filesystem::path& recording, std::string& line,
                       std::string& version) {
    replay recorded;
    std::string error;
    // line and version are set only once the recording has been read, so a failure leaves the
    // caller's values alone.
    if (!read_replay(recording.u8string(), recorded, error)) return false;
    line = replay_summary(recorded);
    version = recorded.game_version;
    return true;
}

std::vector<score_entry> entries_from_recordings(const std::filesystem::path& folder,
                                                 const replay_to_line& replay,
                                                 const std::vector<std::string>& skipped) {
    // Inside this function the parameter named replay hides the type of the same name from
    // world/replay.h.
    std::vector<std::filesystem::path> recordings;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::filesystem::path& path = it->path();
        // Names are filtered before any replay, so a skipped recording costs nothing and its
        // contents are not looked at.
        if (path.extension() == ".pfr" && !named_in(skipped, path.filename().u8string()) &&
            it->is_regular_file(failed))
            recordings.push_back(path);
    }
    // By name first, so that games of the same score and time always rebuild in one order.
    std::sort(recordings.begin(), recordings.end());
    std::vector<score_entry> entries;
    for (const auto& path : recordings) {
        score_entry entry;
        std::string line;
        std::int64_t seconds = 0;
        // The replay must come first: it fills the line that read_summary_line takes apart. A
        // recording that fails any step is passed over without a message, so one bad file does not
        // stop the rebuild.
        if (!replay(path, line, entry.version) || !read_summary_line(line, entry) ||
            !modified_seconds(path, seconds))
            continue;
        entry.date = utc_date(seconds);
        // The entry takes the name the file already has, not one built from the date just read, so
        // the rebuilt table points at files that are there.
        entry.recording = path.filename().u8string();
        if (entry_is_valid(entry)) entries.push_back(entry);
    }
    // The sort is stable, so entries that ranks_before holds equal stay in the name order set
    // above.
    std::stable_sort(entries.begin(), entries.end(), ranks_before);
    return entries;
}

bool set_table_aside(const std::filesystem::path& file, std::filesystem::path& moved_to,
                     std::string& error) {
    // The stem drops the last extension, so scores.txt becomes scores and then scores.bad, not
    // scores.txt.bad.
    const std::filesystem::path base = file.parent_path() / file.stem();
    std::error_code failed;
    for (int n = 0; n < aside_names_tried; ++n) {
        // The path is built afresh on each turn, as += would otherwise pile one ending on another.
        moved_to = base;
        moved_to += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // a name in use.
        if (std::filesystem::exists(std::filesystem::symlink_status(moved_to, failed))) continue;
        std::filesystem::rename(file, moved_to, failed);
        if (failed) {
            error = failed.message();
            return false;
        }
        return true;
    }
    error = "no free name to set it aside under";
    return false;
}

keep_result keep_game(const std::filesystem::path& folder, const score_entry& game,
                      const keep_options& how) {
    keep_result result;
    const std::filesystem::path file = folder / how.table_name;
    // The entry is checked before the lock is taken, so a bad one leaves nothing new in the
    // folder.
    if (!entry_is_valid(game)) {
        result.error = "the game's entry cannot be kept as it is";
        return result;
    }
    file_lock lock;
    std::filesystem::path lock_file = file;
    // The lock is a file of its own because the table is replaced by a new file on each save: a
    // lock held on the old one would not keep out a process that opens the new one.
    lock_file += ".lock";
    if (!lock.take(lock_file, result.error)) {
        result.error = shown(lock_file) + ": " + result.error;
        return result;
    }
    // This must follow the lock: without it, the temporary of another process in the middle of a
    // save could be deleted.
    remove_stale_temporaries(folder, how.table_name);

    std::vector<score_entry> before;
    std::string reason;
    const table_state state = read_table(file, before, reason);
    switch (state) {
        case table_state::whole:
        case table_state::missing:
            break;
        case table_state::unreadable:
            result.error = shown(file) + ": " + reason;
            return result;
        case table_state::newer:
            std::fprintf(stderr, "%s: %s: made by a later version of the game; left as it is\n",
                         program, shown(file).c_str());
            result.status = keep_status::newer_table;
            result.error = shown(file) + ": made by a later version of the game";
            return result;
        case table_state::damaged: {
            std::filesystem::path aside;
            std::string error;
            if (!set_table_aside(file, aside, error)) {
                std::fprintf(stderr, "%s: %s: damaged (%s), and cannot be set aside: %s\n", program,
                             shown(file).c_str(), reason.c_str(), error.c_str());
                result.error = shown(file) + ": damaged, and cannot be set aside: " + error;
                return result;
            }
            std::fprintf(stderr, "%s: %s: damaged (%s); set aside as %s%s\n", program,
                         shown(file).c_str(), reason.c_str(), shown(aside.filename()).c_str(),
                         how.replay ? " and rebuilt from the recordings" : "");
            if (how.replay) {
                std::vector<std::string> skipped = how.not_rebuilt_from;
                // The game's recording may already lie in the folder, and rebuilding from it would
                // enter the game a second time beside the entry added below.
                skipped.push_back(game.recording);
                before = entries_from_recordings(folder, how.replay, skipped);
            }
            result.rebuilt = static_cast<bool>(how.replay);
            break;
        }
    }

    // before stays uncut while the table is trimmed to size, so recordings_let_go can see what
    // fell out. A rebuild that finds 14 recordings leaves at most ten in the table, and the others
    // count as let go.
    result.table = before;
    if (result.table.size() > scores_kept) result.table.resize(scores_kept);
    result.place = add_to_table(result.table, game);
    before.push_back(game);
    // A whole table that the game did not enter is unchanged and is not written again. After a
    // missing or damaged one the file no longer exists under its name, so it is written even when
    // the game has no place.
    if (result.place != 0 || state != table_state::whole) {
        std::string error;
        if (!replace_file(file, scores_text(result.table), error, how.watch)) {
            result.error = shown(file) + ": " + error;
            // The table and the place are cleared so that the caller is not told of a table that
            // never reached the disk.
            result.table.clear();
            result.place = 0;
            return result;
        }
    }
    // This is worked out only after the new table is written, so no recording is offered for
    // deletion while the table on disk may still name it.
    result.let_go = recordings_let_go(before, result.table);
    result.status = keep_status::kept;
    return result;
}
