// The board's games in PostgreSQL, through libpq: the same table the SQLite store keeps, so that
// several boards behind one load balancer share one database and nothing else. Each call borrows
// a connection from a small pool (one thread per connection at a time, as libpq asks), and a
// connection the database dropped is replaced and the call made once more. Every statement has
// its values as parameters; the recording travels as binary both ways. Depends on libpq and
// board_store.h.
#include <libpq-fe.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "board/board_store.h"

namespace {

// The schema's versions, each the statements that bring the one before it to it. A board meets a
// database made by an older board and brings it up to date; one made by a newer board it leaves
// alone.
const char* const migration_1 = R"sql(
CREATE TABLE games (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    juggle INTEGER NOT NULL,
    people INTEGER NOT NULL,
    frames BIGINT NOT NULL,
    checksum TEXT COLLATE "C" NOT NULL UNIQUE,
    version TEXT NOT NULL,
    day TEXT COLLATE "C",
    submitted TEXT COLLATE "C" NOT NULL,
    line TEXT NOT NULL,
    recording BYTEA NOT NULL
);
CREATE INDEX games_best ON games (score DESC, submitted, id);
CREATE INDEX games_day_best ON games (day, score DESC, submitted, id);
)sql";

const char* const migrations[] = {migration_1};
constexpr int schema_version = static_cast<int>(std::size(migrations));

// Every board takes this advisory lock while it creates or migrates the tables, so that boards
// started at once on an empty database do not each try to make them.
constexpr const char* migration_lock = "7316400901";

// The connections a board keeps open between calls; a burst beyond them gets connections of its
// own, closed when it is done.
constexpr std::size_t idle_connections = 8;

constexpr const char* connect_timeout_seconds = "10";

const char* const game_columns =
    "id, name, score, juggle, people, frames, checksum, version, COALESCE(day, ''), submitted, "
    "line";

// Results are freed however a call leaves.
struct result_free {
    void operator()(PGresult* result) const { PQclear(result); }
};
using result_ptr = std::unique_ptr<PGresult, result_free>;

struct connection_free {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using connection_ptr = std::unique_ptr<PGconn, connection_free>;

// libpq's messages end with a newline and may run over several lines: the board's error is one
// sentence.
std::string first_line(const char* message) {
    std::string text = message ? message : "";
    std::size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text.empty() ? "the database gave no reason" : text;
}

std::string now_utc() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::int64_t to_int64(const char* text) {
    return std::strtoll(text, nullptr, 10);
}

bool is_sqlstate(const PGresult* result, const char* state) {
    const char* got = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return got && std::string(got) == state;
}

// A statement with text parameters (and, where given, binary ones), its results as text unless
// binary_result.
result_ptr run(PGconn* connection, const char* sql, const std::vector<const char*>& values,
               const std::vector<int>& lengths = {}, const std::vector<int>& formats = {},
               bool binary_result = false) {
    return result_ptr(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr,
                                   values.data(), lengths.empty() ? nullptr : lengths.data(),
                                   formats.empty() ? nullptr : formats.data(),
                                   binary_result ? 1 : 0));
}

bool succeeded(const result_ptr& result) {
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string error_of(PGconn* connection, const result_ptr& result) {
    if (result && PQresultErrorMessage(result.get())[0] != '\0')
        return first_line(PQresultErrorMessage(result.get()));
    return first_line(PQerrorMessage(connection));
}

board_game game_of_row(const PGresult* result, int row) {
    board_game game;
    game.id = to_int64(PQgetvalue(result, row, 0));
    game.name = PQgetvalue(result, row, 1);
    game.score = static_cast<int>(to_int64(PQgetvalue(result, row, 2)));
    game.juggle = static_cast<int>(to_int64(PQgetvalue(result, row, 3)));
    game.people = static_cast<int>(to_int64(PQgetvalue(result, row, 4)));
    game.frames = to_int64(PQgetvalue(result, row, 5));
    game.checksum = PQgetvalue(result, row, 6);
    game.version = PQgetvalue(result, row, 7);
    game.day = PQgetvalue(result, row, 8);
    game.submitted = PQgetvalue(result, row, 9);
    game.line = PQgetvalue(result, row, 10);
    return game;
}

void ignore_notice(void*, const char*) {}

connection_ptr connect(const std::string& url, std::string& error) {
    // A database that does not answer must not hold a server's thread for the system's TCP
    // timeout of minutes; the URL may say otherwise, as its words come after these.
    const char* const keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* const values[] = {connect_timeout_seconds, "pitfling-board", url.c_str(), nullptr};
    connection_ptr connection(PQconnectdbParams(keywords, values, 1));
    if (!connection) {
        error = "out of memory for a database connection";
        return nullptr;
    }
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        error = "cannot connect to the database: " + first_line(PQerrorMessage(connection.get()));
        return nullptr;
    }
    // The board's texts are UTF-8 whatever the database's default, and PostgreSQL's notices
    // ("already exists, skipping") are no business of the board's log.
    PQsetNoticeProcessor(connection.get(), ignore_notice, nullptr);
    if (PQsetClientEncoding(connection.get(), "UTF8") != 0) {
        error = "the database cannot speak UTF-8: " + first_line(PQerrorMessage(connection.get()));
        return nullptr;
    }
    return connection;
}

// Brings the database to the schema this board knows, in one transaction under the migration
// lock: a board that dies half way leaves the tables as they were.
bool migrate(PGconn* connection, std::string& error) {
    auto step = [&](const char* sql, const std::vector<const char*>& values = {}) {
        result_ptr result = run(connection, sql, values);
        if (succeeded(result)) return result;
        error = "cannot prepare the database: " + error_of(connection, result);
        return result_ptr();
    };
    if (!step("BEGIN")) return false;
    auto give_up = [&] {
        result_ptr rollback(PQexec(connection, "ROLLBACK"));
        return false;
    };
    if (!step("SELECT pg_advisory_xact_lock($1::bigint)", {migration_lock}) ||
        !step("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
        return give_up();
    result_ptr current = step("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (!current) return give_up();
    int version = static_cast<int>(to_int64(PQgetvalue(current.get(), 0, 0)));
    if (version > schema_version) {
        error = "the database was made by a newer board (its tables are at version " +
                std::to_string(version) + ", this board knows " + std::to_string(schema_version) +
                ")";
        return give_up();
    }
    for (int next = version + 1; next <= schema_version; ++next) {
        result_ptr applied(PQexec(connection, migrations[next - 1]));
        if (!succeeded(applied)) {
            error = "cannot prepare the database: " + error_of(connection, applied);
            return give_up();
        }
    }
    if (version < schema_version) {
        std::string text = std::to_string(schema_version);
        if (!step("DELETE FROM schema_version") ||
            !step("INSERT INTO schema_version (version) VALUES ($1::integer)", {text.c_str()}))
            return give_up();
    }
    return static_cast<bool>(step("COMMIT"));
}

class postgres_store : public board_store {
public:
    postgres_store(std::string url, connection_ptr first) : url_(std::move(url)) {
        idle_.push_back(std::move(first));
    }

    add_outcome add_game(board_game& game, const std::string& recording,
                         std::string& error) override {
        if (game.submitted.empty()) game.submitted = now_utc();
        std::string score = std::to_string(game.score), juggle = std::to_string(game.juggle),
                    people = std::to_string(game.people), frames = std::to_string(game.frames);
        std::vector<const char*> values = {
            game.name.c_str(),      score.c_str(),
            juggle.c_str(),         people.c_str(),
            frames.c_str(),         game.checksum.c_str(),
            game.version.c_str(),   game.day.empty() ? nullptr : game.day.c_str(),
            game.submitted.c_str(), game.line.c_str(),
            recording.data()};
        std::vector<int> lengths(values.size(), 0);
        lengths.back() = static_cast<int>(recording.size());
        std::vector<int> formats(values.size(), 0);
        formats.back() = 1;

        add_outcome outcome = add_outcome::failed;
        bool once_more = false;
        bool done = with_connection(error, [&](PGconn* connection, bool again) {
            once_more = again;
            result_ptr result = run(connection,
                                    "INSERT INTO games (name, score, juggle, people, frames, "
                                    "checksum, version, day, submitted, line, recording) VALUES "
                                    "($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) RETURNING id",
                                    values, lengths, formats);
            if (succeeded(result)) {
                game.id = to_int64(PQgetvalue(result.get(), 0, 0));
                outcome = add_outcome::kept;
                return true;
            }
            if (is_sqlstate(result.get(), "23505")) {
                outcome = add_outcome::duplicate;
                return true;
            }
            error = error_of(connection, result);
            return false;
        });
        if (!done) return add_outcome::failed;
        // The first try's connection broke after the row may have been committed: a duplicate
        // of a game with the same name, checksum and time is that row, kept.
        if (outcome == add_outcome::duplicate && once_more) {
            std::int64_t id = 0;
            if (kept_as(game, id, error) && id != 0) {
                game.id = id;
                return add_outcome::kept;
            }
        }
        return outcome;
    }

    bool places_of(const board_game& game, std::int64_t& place_all, std::int64_t& place_day,
                   std::string& error) override {
        std::string score = std::to_string(game.score), id = std::to_string(game.id);
        // A game's place is one more than the games before it in the board's order.
        const char* better =
            "(score > $1::integer OR (score = $1::integer AND (submitted < $2 OR "
            "(submitted = $2 AND id < $3::bigint))))";
        std::string sql = std::string("SELECT COUNT(*) FILTER (WHERE ") + better +
                          "), COUNT(*) FILTER (WHERE day = $4 AND " + better + ") FROM games";
        return with_connection(error, [&](PGconn* connection, bool) {
            result_ptr result = run(connection, sql.c_str(),
                                    {score.c_str(), game.submitted.c_str(), id.c_str(),
                                     game.day.empty() ? nullptr : game.day.c_str()});
            if (!succeeded(result)) {
                error = error_of(connection, result);
                return false;
            }
            place_all = to_int64(PQgetvalue(result.get(), 0, 0)) + 1;
            place_day = game.day.empty() ? 0 : to_int64(PQgetvalue(result.get(), 0, 1)) + 1;
            return true;
        });
    }

    bool games(const board_query& query, std::vector<board_game>& out,
               std::string& error) override {
        std::string limit = std::to_string(query.limit), offset = std::to_string(query.offset);
        std::string sql = std::string("SELECT ") + game_columns + " FROM games" +
                          (query.day.empty() ? " WHERE $3::text IS NULL" : " WHERE day = $3") +
                          " ORDER BY score DESC, submitted, id LIMIT $1::bigint OFFSET $2::bigint";
        return with_connection(error, [&](PGconn* connection, bool) {
            result_ptr result = run(
                connection, sql.c_str(),
                {limit.c_str(), offset.c_str(), query.day.empty() ? nullptr : query.day.c_str()});
            if (!succeeded(result)) {
                error = error_of(connection, result);
                return false;
            }
            out.clear();
            for (int row = 0; row < PQntuples(result.get()); ++row)
                out.push_back(game_of_row(result.get(), row));
            return true;
        });
    }

    bool recording(std::int64_t id, std::string& bytes, bool& found, std::string& error) override {
        std::string text = std::to_string(id);
        return with_connection(error, [&](PGconn* connection, bool) {
            result_ptr result = run(connection, "SELECT recording FROM games WHERE id = $1::bigint",
                                    {text.c_str()}, {}, {}, true);
            if (!succeeded(result)) {
                error = error_of(connection, result);
                return false;
            }
            found = PQntuples(result.get()) == 1;
            if (found)
                bytes.assign(PQgetvalue(result.get(), 0, 0),
                             static_cast<std::size_t>(PQgetlength(result.get(), 0, 0)));
            else
                bytes.clear();
            return true;
        });
    }

    bool healthy(std::string& error) override {
        return with_connection(error, [&](PGconn* connection, bool) {
            // A standby answers but cannot take a game.
            result_ptr result(PQexec(connection, "SELECT pg_is_in_recovery()"));
            if (!succeeded(result)) {
                error = error_of(connection, result);
                return false;
            }
            if (std::string(PQgetvalue(result.get(), 0, 0)) != "f") {
                error = "the database is a standby and cannot take games";
                return false;
            }
            return true;
        });
    }

private:
    // The id of the row holding this very game (same checksum, name and time), 0 when there is
    // none.
    bool kept_as(const board_game& game, std::int64_t& id, std::string& error) {
        return with_connection(error, [&](PGconn* connection, bool) {
            result_ptr result =
                run(connection,
                    "SELECT id FROM games WHERE checksum = $1 AND name = $2 AND "
                    "submitted = $3",
                    {game.checksum.c_str(), game.name.c_str(), game.submitted.c_str()});
            if (!succeeded(result)) {
                error = error_of(connection, result);
                return false;
            }
            id = PQntuples(result.get()) == 1 ? to_int64(PQgetvalue(result.get(), 0, 0)) : 0;
            return true;
        });
    }

    // Runs work on a connection of the pool. When the connection turns out broken (the database
    // restarted, or dropped it while it sat idle), a new one is made and work runs once more,
    // told so by its second argument.
    bool with_connection(std::string& error, const std::function<bool(PGconn*, bool again)>& work) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            connection_ptr connection = borrow(error);
            if (!connection) return false;
            bool ok = work(connection.get(), attempt > 0);
            if (PQstatus(connection.get()) == CONNECTION_OK) {
                give_back(std::move(connection));
                return ok;
            }
            if (ok) return true;
            // One connection dropped is most often all of them (the database restarted).
            std::lock_guard<std::mutex> hold(mutex_);
            idle_.clear();
        }
        return false;
    }

    connection_ptr borrow(std::string& error) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (!idle_.empty()) {
                connection_ptr connection = std::move(idle_.back());
                idle_.pop_back();
                return connection;
            }
        }
        return connect(url_, error);
    }

    void give_back(connection_ptr connection) {
        // A connection left inside a transaction by a failed call must not carry it to the next.
        if (PQtransactionStatus(connection.get()) != PQTRANS_IDLE) return;
        std::lock_guard<std::mutex> hold(mutex_);
        if (idle_.size() < idle_connections) idle_.push_back(std::move(connection));
    }

    std::string url_;
    std::mutex mutex_;
    std::vector<connection_ptr> idle_;
};

}  // namespace

std::unique_ptr<board_store> open_postgres_store(const std::string& url, std::string& error) {
    connection_ptr connection = connect(url, error);
    if (!connection || !migrate(connection.get(), error)) return nullptr;
    return std::make_unique<postgres_store>(url, std::move(connection));
}
