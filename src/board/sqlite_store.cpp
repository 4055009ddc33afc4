// The board's games in an embedded SQLite file, board.sqlite in the data folder: one connection
// behind a mutex (the server's threads take turns; a replay, not the database, is what takes
// time), write-ahead logging, and every commit on disk before it returns (synchronous=FULL), so
// that a game answered "kept" survives the board being killed or the machine losing power.
//
// The schema, the same in PostgreSQL (postgres_store.cpp), made and migrated on start:
//   schema_version(version INTEGER NOT NULL)      one row: the migrations applied
//   games(
//     id         INTEGER PRIMARY KEY              given in order, never reused
//     name       TEXT NOT NULL                    as the server checked it
//     score, juggle, people, frames  INTEGER NOT NULL
//     checksum   TEXT NOT NULL UNIQUE             the same game twice is one game
//     version    TEXT NOT NULL                    the game version that made the recording
//     day        TEXT                             NULL, or 'YYYY-MM-DD' for a day's game
//     submitted  TEXT NOT NULL                    'YYYY-MM-DDTHH:MM:SSZ', UTC
//     line       TEXT NOT NULL                    the verifier's line
//     recording  BLOB NOT NULL)                   the recording, byte for byte
//   games_best (score DESC, submitted, id)        the board of every game, best first
//   games_day_best (day, score DESC, submitted, id)  each day's board
// Depends on SQLite.
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <mutex>

#include "board/board_store.h"

namespace {

constexpr int busy_timeout_ms = 5000;

// Each migration takes the schema from its index to the next; a board applies those it lacks.
constexpr const char* migrations[] = {
    "CREATE TABLE games ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " juggle INTEGER NOT NULL,"
    " people INTEGER NOT NULL,"
    " frames INTEGER NOT NULL,"
    " checksum TEXT NOT NULL UNIQUE,"
    " version TEXT NOT NULL,"
    " day TEXT,"
    " submitted TEXT NOT NULL,"
    " line TEXT NOT NULL,"
    " recording BLOB NOT NULL);"
    "CREATE INDEX games_best ON games (score DESC, submitted, id);"
    "CREATE INDEX games_day_best ON games (day, score DESC, submitted, id);",
};

constexpr const char* game_columns =
    "id, name, score, juggle, people, frames, checksum, version, day, submitted, line";

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A prepared statement, finalized when it goes.
class statement {
public:
    statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~statement() { sqlite3_finalize(handle); }
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;
    explicit operator bool() const { return handle != nullptr; }
    sqlite3_stmt* get() const { return handle; }
    void text(int at, const std::string& value) {
        sqlite3_bind_text(handle, at, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    void number(int at, std::int64_t value) { sqlite3_bind_int64(handle, at, value); }
    std::string text_of(int column) const {
        const unsigned char* value = sqlite3_column_text(handle, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(handle, column)))
                     : std::string();
    }

private:
    sqlite3_stmt* handle = nullptr;
};

class sqlite_store final : public board_store {
public:
    explicit sqlite_store(sqlite3* opened) : db(opened) {}
    ~sqlite_store() override { sqlite3_close_v2(db); }
    sqlite_store(const sqlite_store&) = delete;
    sqlite_store& operator=(const sqlite_store&) = delete;

    bool migrate(std::string& error);

    add_outcome add_game(board_game& game, const std::string& recording,
                         std::string& error) override;
    bool places_of(const board_game& game, std::int64_t& place_all, std::int64_t& place_day,
                   std::string& error) override;
    bool games(const board_query& query, std::vector<board_game>& out, std::string& error) override;
    bool recording(std::int64_t id, std::string& bytes, bool& found, std::string& error) override;
    bool healthy(std::string& error) override;

private:
    bool run(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    bool failed(std::string& error) {
        error = sqlite3_errmsg(db);
        return false;
    }
    bool place_in(const board_game& game, bool same_day, std::int64_t& place, std::string& error);

    sqlite3* db;
    std::mutex lock;
};

bool sqlite_store::migrate(std::string& error) {
    if (!run("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", error)) {
        return false;
    }
    if (!run("BEGIN IMMEDIATE", error)) return false;
    std::int64_t applied = 0;
    bool ok = run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error);
    if (ok) {
        statement read(db, "SELECT version FROM schema_version");
        if (!read) {
            ok = failed(error);
        } else if (sqlite3_step(read.get()) == SQLITE_ROW) {
            applied = sqlite3_column_int64(read.get(), 0);
        } else {
            ok = run("INSERT INTO schema_version (version) VALUES (0)", error);
        }
    }
    const std::int64_t known = static_cast<std::int64_t>(std::size(migrations));
    if (ok && applied > known) {
        error = "the database was made by a newer board (schema " + std::to_string(applied) + ")";
        ok = false;
    }
    for (std::int64_t step = applied; ok && step < known; ++step) {
        ok = run(migrations[step], error);
    }
    if (ok && applied < known) {
        statement write(db, "UPDATE schema_version SET version = ?");
        write.number(1, known);
        ok = write && sqlite3_step(write.get()) == SQLITE_DONE;
        if (!ok) failed(error);
    }
    std::string ignored;
    if (!ok) return run("ROLLBACK", ignored), false;
    return run("COMMIT", error);
}

add_outcome sqlite_store::add_game(board_game& game, const std::string& bytes, std::string& error) {
    const std::lock_guard<std::mutex> held(lock);
    if (game.submitted.empty()) game.submitted = utc_now();
    statement insert(db,
                     "INSERT INTO games (name, score, juggle, people, frames, checksum, version,"
                     " day, submitted, line, recording) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    if (!insert) return failed(error), add_outcome::failed;
    insert.text(1, game.name);
    insert.number(2, game.score);
    insert.number(3, game.juggle);
    insert.number(4, game.people);
    insert.number(5, game.frames);
    insert.text(6, game.checksum);
    insert.text(7, game.version);
    if (game.day.empty()) {
        sqlite3_bind_null(insert.get(), 8);
    } else {
        insert.text(8, game.day);
    }
    insert.text(9, game.submitted);
    insert.text(10, game.line);
    sqlite3_bind_blob64(insert.get(), 11, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    // One statement outside a transaction is a transaction of its own: when it is done, the row
    // is committed (and, with synchronous=FULL, on disk).
    const int result = sqlite3_step(insert.get());
    if (result == SQLITE_DONE) {
        game.id = sqlite3_last_insert_rowid(db);
        return add_outcome::kept;
    }
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_UNIQUE) return add_outcome::duplicate;
    failed(error);
    return add_outcome::failed;
}

bool sqlite_store::place_in(const board_game& game, bool same_day, std::int64_t& place,
                            std::string& error) {
    const std::string sql =
        std::string(
            "SELECT COUNT(*) + 1 FROM games WHERE (score > ?1 OR (score = ?1 AND"
            " (submitted < ?2 OR (submitted = ?2 AND id < ?3))))") +
        (same_day ? " AND day = ?4" : "");
    statement count(db, sql.c_str());
    if (!count) return failed(error);
    count.number(1, game.score);
    count.text(2, game.submitted);
    count.number(3, game.id);
    if (same_day) count.text(4, game.day);
    if (sqlite3_step(count.get()) != SQLITE_ROW) return failed(error);
    place = sqlite3_column_int64(count.get(), 0);
    return true;
}

bool sqlite_store::places_of(const board_game& game, std::int64_t& place_all,
                             std::int64_t& place_day, std::string& error) {
    const std::lock_guard<std::mutex> held(lock);
    place_day = 0;
    if (!place_in(game, false, place_all, error)) return false;
    return game.day.empty() || place_in(game, true, place_day, error);
}

bool sqlite_store::games(const board_query& query, std::vector<board_game>& out,
                         std::string& error) {
    const std::lock_guard<std::mutex> held(lock);
    const std::string sql = std::string("SELECT ") + game_columns + " FROM games" +
                            (query.day.empty() ? "" : " WHERE day = ?3") +
                            " ORDER BY score DESC, submitted, id LIMIT ?1 OFFSET ?2";
    statement select(db, sql.c_str());
    if (!select) return failed(error);
    select.number(1, query.limit);
    select.number(2, query.offset);
    if (!query.day.empty()) select.text(3, query.day);
    out.clear();
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(select.get())) == SQLITE_ROW) {
        board_game game;
        game.id = sqlite3_column_int64(select.get(), 0);
        game.name = select.text_of(1);
        game.score = sqlite3_column_int(select.get(), 2);
        game.juggle = sqlite3_column_int(select.get(), 3);
        game.people = sqlite3_column_int(select.get(), 4);
        game.frames = sqlite3_column_int64(select.get(), 5);
        game.checksum = select.text_of(6);
        game.version = select.text_of(7);
        game.day = select.text_of(8);
        game.submitted = select.text_of(9);
        game.line = select.text_of(10);
        out.push_back(std::move(game));
    }
    return result == SQLITE_DONE || failed(error);
}

bool sqlite_store::recording(std::int64_t id, std::string& bytes, bool& found, std::string& error) {
    const std::lock_guard<std::mutex> held(lock);
    statement select(db, "SELECT recording FROM games WHERE id = ?");
    if (!select) return failed(error);
    select.number(1, id);
    const int result = sqlite3_step(select.get());
    found = result == SQLITE_ROW;
    if (found) {
        const void* blob = sqlite3_column_blob(select.get(), 0);
        const int size = sqlite3_column_bytes(select.get(), 0);
        bytes.assign(static_cast<const char*>(blob), static_cast<std::size_t>(size));
        return true;
    }
    return result == SQLITE_DONE || failed(error);
}

bool sqlite_store::healthy(std::string& error) {
    const std::lock_guard<std::mutex> held(lock);
    statement check(db, "SELECT version FROM schema_version");
    if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return failed(error);
    return true;
}

}  // namespace

std::unique_ptr<board_store> open_sqlite_store(const std::string& folder, std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot make the folder " + folder + ": " + made.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(folder) / "board.sqlite").string();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busy_timeout_ms);
    auto store = std::make_unique<sqlite_store>(db);
    if (!store->migrate(error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return store;
}
