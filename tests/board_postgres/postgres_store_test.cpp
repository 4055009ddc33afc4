// The board's PostgreSQL store against a real PostgreSQL 15, started for this program by
// tests/board/postgres.sh in a folder of its own and stopped when the program ends (or, should it
// die, by the script's watch on it). Each test gets a fresh database on that server. The store's
// contract is board_store.h's: best first by score, then the earlier submitted, then the lower
// id; a checksum kept once; recordings byte for byte. With PITFLING_TEST_POSTGRES_URL set the
// tests use that server instead. Depends on GoogleTest, libpq and the store.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/board_store.h"
#include "board_postgres/cutting_proxy.h"
#include "scratch_folder.h"

namespace {

// Starts or borrows one PostgreSQL server for the run and drives the store from
// open_postgres_store through its calls for adding, listing, placing, fetching recordings and
// health. The server's URL travels in an environment variable: the global environment sets it
// unless it is already set, and the fixture reads it, creates a database there and rewrites the
// URL to name it. The fixture opens the store on first use, so a test can reset it and have the
// next helper call reconnect. Conditions the store's own calls can't bring about come from a
// second libpq connection or a proxy that loses an answer.
const char* const url_variable = "PITFLING_TEST_POSTGRES_URL";

std::string script() {
    return std::string(PITFLING_SOURCE_DIR) + "/tests/board/postgres.sh";
}

// Runs a shell command and gives its output's first line, empty when it failed.
std::string first_line_of(const std::string& command) {
    // The deleter runs pclose on each way out. It waits for the command to end, so a caller can
    // rely on the script having finished when this returns.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    char buffer[512] = {};
    // fgets stops after the first newline or after 511 characters, whichever comes first, and
    // gives null when the command printed nothing.
    std::string line = std::fgets(buffer, sizeof buffer, pipe.get()) ? buffer : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The server for the whole program; its URL is handed to the tests through the environment.
class postgres_server : public testing::Environment {
public:
    void SetUp() override {
        // A server named from outside is only borrowed: started_ stays false, so TearDown neither
        // stops it nor clears the variable.
        if (std::getenv(url_variable)) return;
        folder_ = make_scratch_folder("board_postgres");
        ASSERT_FALSE(folder_.empty());
        // The cluster runs as another user when the tests run as root: it must reach the folder.
        chmod(folder_.c_str(), 0755);
        std::string url = first_line_of("bash " + script() + " start " + folder_.string() +
                                        "/server " + std::to_string(getpid()));
        // rfind with position 0 can match only at the start, so this is a prefix test. A failure
        // returns before started_ is set, and the text printed instead of a URL appears in the
        // message.
        ASSERT_EQ(url.rfind("postgresql://", 0), 0u) << "PostgreSQL did not start: " << url;
        // setenv copies the string, so the URL outlives this local variable.
        setenv(url_variable, url.c_str(), 1);
        started_ = true;
    }

    void TearDown() override {
        if (!started_) return;
        // The script has ended by the time this returns, so the folder is removed only after the
        // stop command has run.
        first_line_of("bash " + script() + " stop " + folder_.string() + "/server");
        remove_scratch_folder(folder_);
        unsetenv(url_variable);
    }

private:
    std::filesystem::path folder_;
    // True only when this program started the server itself and so has to stop it.
    bool started_ = false;
};

// The URL with another database in place of the server's own.
std::string with_database(const std::string& url, const std::string& database) {
    std::size_t start = url.find('/', url.find("://") + 3);
    // The query part is carried over whole, because it can hold the host the connection needs.
    std::size_t end = url.find('?', start);
    return url.substr(0, start + 1) + database + (end == std::string::npos ? "" : url.substr(end));
}

// The URL with the server's socket looked for in another folder.
std::string with_host(const std::string& url, const std::string& folder) {
    // Replaces everything after "host=", so host has to be the URL's last parameter:
    // "...?host=/tmp/a" with "/tmp/b" gives "...?host=/tmp/b".
    return url.substr(0, url.find("host=") + 5) + folder;
}

// Reads to the end of the URL, under the same condition as with_host: nothing may follow the host.
std::string host_of(const std::string& url) {
    return url.substr(url.find("host=") + 5);
}

// A connection of the test's own, to do to the database what no board would.
class admin_connection {
public:
    // PQconnectdb gives back an object even when connecting failed, so callers ask ok() before
    // relying on it.
    explicit admin_connection(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
        // An empty processor keeps the server's notices, such as the one for dropping a database
        // that isn't there, out of the test output.
        PQsetNoticeProcessor(
            connection_, [](void*, const char*) {}, nullptr);
    }
    ~admin_connection() { PQfinish(connection_); }
    // A copy would call PQfinish on the same connection a second time.
    admin_connection(const admin_connection&) = delete;
    admin_connection& operator=(const admin_connection&) = delete;

    bool ok() const { return PQstatus(connection_) == CONNECTION_OK; }

    // The first value of the statement's answer; "error: ..." when it failed.
    std::string value(const std::string& sql) {
        // Sent as plain text with no transaction around it, which CREATE DATABASE and DROP
        // DATABASE require.
        PGresult* result = PQexec(connection_, sql.c_str());
        // Three cases come back as an empty string: a command that succeeded, a query without
        // rows, and an empty or null value. The tests compare commands with "" to see that they
        // succeeded.
        ExecStatusType status = PQresultStatus(result);
        std::string text;
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
            text = PQgetvalue(result, 0, 0);
        else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            text = std::string("error: ") + PQresultErrorMessage(result);
        // PQgetvalue points into the result, so the text has to be copied out before this frees
        // it.
        PQclear(result);
        return text;
    }

private:
    PGconn* connection_;
};

// Builds a game whose other fields follow from its checksum and score, so that a mixed-up column
// shows. Score 500 gives juggle 3, people 6 and frames 18500. The id is left for the store to fill
// in.
board_game game(std::string checksum, int score, std::string submitted, std::string day = "") {
    board_game g;
    g.name = "player " + checksum;
    g.score = score;
    g.juggle = score % 7;
    g.people = score % 11 + 1;
    g.frames = 18000 + score;
    // The parameter is moved from here, so the name is built before this line, and the game's line
    // below reads g.checksum instead.
    g.checksum = std::move(checksum);
    g.version = "1.0";
    g.day = std::move(day);
    g.submitted = std::move(submitted);
    g.line = "score " + std::to_string(score) + ", checksum " + g.checksum;
    return g;
}

// YYYY-MM-DDTHH:MM:SSZ, digits where the digits go.
bool is_utc_time(const std::string& text) {
    // A 'd' stands for any digit, and other characters must match themselves. Only the shape is
    // compared, not whether the date exists.
    const std::string form = "dddd-dd-ddTdd:dd:ddZ";
    // Equal lengths keep text[i] within range in the loop.
    if (text.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                           : text[i] != form[i])
            return false;
    return true;
}

std::vector<std::string> checksums_of(const std::vector<board_game>& games) {
    std::vector<std::string> out;
    for (const board_game& g : games) out.push_back(g.checksum);
    return out;
}

// A fresh database for each test, dropped after it whatever the store left connected.
class postgres_store_test : public testing::Test {
protected:
    void SetUp() override {
        const char* url = std::getenv(url_variable);
        ASSERT_NE(url, nullptr) << "no PostgreSQL for the tests";
        server_url_ = url;
        // The test's name is cut to 40 characters so that the process id at the end survives: 5 +
        // 40 + 1 plus a seven-digit id makes 53 bytes. The id keeps programs sharing one server
        // apart.
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // PostgreSQL keeps 63 bytes of a name.
        database_ =
            "test_" + std::string(info->name()).substr(0, 40) + "_" + std::to_string(getpid());
        // PostgreSQL folds unquoted names in SQL to lower case but takes the name in a URL as
        // written. Lowering it here makes CREATE DATABASE and the later connection mean the same
        // database.
        std::transform(database_.begin(), database_.end(), database_.begin(),
                       [](unsigned char c) { return std::isalnum(c) ? std::tolower(c) : '_'; });
        // Connects to the server's own database, since the test's does not exist yet.
        admin_connection admin(server_url_);
        ASSERT_TRUE(admin.ok());
        ASSERT_EQ(admin.value("CREATE DATABASE " + database_), "");
        url_ = with_database(server_url_, database_);
    }

    void TearDown() override {
        // The store closes first, so its connections end in the ordinary way before the drop.
        store_.reset();
        admin_connection admin(server_url_);
        // IF EXISTS covers the test that drops its database itself, and FORCE ends sessions that
        // would otherwise make the drop fail. The statement runs from the server's own database
        // because a session can't drop the one it is connected to.
        admin.value("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    }

    // Opens the store on the first call and again on the first call after store_.reset(). Nothing
    // guards the opening, so a test with threads calls this once before starting them.
    board_store& store() {
        if (!store_) {
            std::string error;
            store_ = open_postgres_store(url_, error);
            EXPECT_TRUE(store_) << error;
        }
        return *store_;
    }

    // Takes the game by reference because add_game writes the id into it, and the time as well
    // when none was given.
    void add(board_game& g, add_outcome expected = add_outcome::kept) {
        std::string error;
        EXPECT_EQ(store().add_game(g, "recording of " + g.checksum, error), expected) << error;
    }

    std::vector<board_game> listed(const board_query& query = {}) {
        std::vector<board_game> out;
        std::string error;
        EXPECT_TRUE(store().games(query, out, error)) << error;
        return out;
    }

    std::string server_url_, database_, url_;
    std::unique_ptr<board_store> store_;
};

TEST_F(postgres_store_test, games_come_back_whole_and_best_first) {
    // Ties on score go to the earlier submitted; ties on both to the lower id (the one added
    // first), whatever order the checksums sort in.
    std::vector<board_game> added = {
        game("c1", 500, "2027-01-02T10:00:00Z"), game("c2", 900, "2027-01-02T12:00:00Z"),
        game("c3", 500, "2027-01-02T09:00:00Z"), game("a4", 500, "2027-01-02T10:00:00Z"),
        game("c5", 0, "2027-01-01T00:00:00Z"),   game("c6", 900, "2027-01-02T11:59:59Z"),
    };
    // 10,000,000,000 is above 4,294,967,295, so a 32-bit column or conversion anywhere on the way
    // would change it.
    added[1].frames = 10'000'000'000;  // past 32 bits
    added[1].day = "2027-01-02";
    for (board_game& g : added) add(g);
    // A set drops repeats, so equal sizes mean distinct ids; the check for 0 shows that each game
    // had its id filled in.
    std::set<std::int64_t> ids;
    for (const board_game& g : added) ids.insert(g.id);
    EXPECT_EQ(ids.size(), added.size());
    EXPECT_EQ(ids.count(0), 0u);

    std::vector<board_game> best = listed();
    // c6 beats c2 at 900 by one second, and c3 leads the 500s by an hour. c1 and a4 tie on score
    // and time, so the id decides, although "a4" sorts before "c1".
    EXPECT_EQ(checksums_of(best), (std::vector<std::string>{"c6", "c2", "c3", "c1", "a4", "c5"}));
    ASSERT_EQ(best.size(), added.size());
    // Place 1 holds c2, which is added[1], the game given the large frame count and the day.
    const board_game& kept = best[1];
    const board_game& given = added[1];
    EXPECT_EQ(kept.id, given.id);
    EXPECT_EQ(kept.name, given.name);
    EXPECT_EQ(kept.score, given.score);
    EXPECT_EQ(kept.juggle, given.juggle);
    EXPECT_EQ(kept.people, given.people);
    EXPECT_EQ(kept.frames, 10'000'000'000);
    EXPECT_EQ(kept.version, given.version);
    EXPECT_EQ(kept.day, "2027-01-02");
    EXPECT_EQ(kept.submitted, "2027-01-02T12:00:00Z");
    EXPECT_EQ(kept.line, given.line);
    // c6 was added without a day and must come back with an empty one.
    EXPECT_EQ(best[0].day, "");
}

TEST_F(postgres_store_test, a_game_without_a_time_is_given_the_time_it_was_kept) {
    board_game g = game("now", 10, "");
    add(g);
    EXPECT_TRUE(is_utc_time(g.submitted)) << g.submitted;
    ASSERT_EQ(listed().size(), 1u);
    // The time written back into the caller's game has to be the one stored, not a second reading
    // of the clock.
    EXPECT_EQ(listed()[0].submitted, g.submitted);
}

TEST_F(postgres_store_test, a_checksum_is_kept_once) {
    board_game first = game("same", 100, "2027-01-02T10:00:00Z");
    add(first);
    // The repeat scores 300, above the other game's 200. Had it replaced the first, "same" would
    // lead the board; it stays second with 100.
    board_game again = game("same", 300, "2027-01-02T11:00:00Z");
    again.name = "someone else";
    add(again, add_outcome::duplicate);
    board_game other = game("other", 200, "2027-01-02T11:00:00Z");
    add(other);

    std::vector<board_game> best = listed();
    EXPECT_EQ(checksums_of(best), (std::vector<std::string>{"other", "same"}));
    EXPECT_EQ(best[1].name, first.name);
    EXPECT_EQ(best[1].score, 100);
}

TEST_F(postgres_store_test, a_days_board_holds_that_days_games_alone) {
    std::vector<board_game> added = {
        game("d1a", 10, "2027-01-01T10:00:00Z", "2027-01-01"),
        game("d2a", 50, "2027-01-02T10:00:00Z", "2027-01-02"),
        game("free", 99, "2027-01-02T10:00:00Z"),
        game("d1b", 30, "2027-01-01T11:00:00Z", "2027-01-01"),
        game("d2b", 20, "2027-01-02T11:00:00Z", "2027-01-02"),
    };
    for (board_game& g : added) add(g);

    struct case_ {
        std::string day;
        std::vector<std::string> expected;
    };
    for (const case_& c : std::vector<case_>{
             {"2027-01-01", {"d1b", "d1a"}},
             {"2027-01-02", {"d2a", "d2b"}},
             {"2027-01-03", {}},
             {"", {"free", "d2a", "d1b", "d2b", "d1a"}},
         }) {
        board_query query;
        // An empty day asks for the whole board, not for games without a day: the last case
        // expects "free" together with the dated games.
        query.day = c.day;
        EXPECT_EQ(checksums_of(listed(query)), c.expected) << "day " << c.day;
    }
}

TEST_F(postgres_store_test, limit_and_offset_page_through_the_board) {
    for (int i = 0; i < 7; ++i) {
        board_game g = game("p" + std::to_string(i), 100 * i, "2027-01-02T10:00:00Z");
        add(g);
    }
    std::vector<std::string> whole = checksums_of(listed());
    ASSERT_EQ(whole.size(), 7u);

    std::vector<std::string> paged;
    // Offsets 0, 3 and 6 over seven games give pages of 3, 3 and 1.
    for (std::int64_t offset = 0; offset < 9; offset += 3) {
        board_query query;
        query.limit = 3;
        query.offset = offset;
        std::vector<std::string> page = checksums_of(listed(query));
        EXPECT_EQ(page.size(), offset == 6 ? 1u : 3u) << "offset " << offset;
        paged.insert(paged.end(), page.begin(), page.end());
    }
    // Joined pages equal to the whole board show that no game is skipped or repeated at a page's
    // edge.
    EXPECT_EQ(paged, whole);

    board_query past;
    // An offset equal to the number of games is an empty page, not an error.
    past.offset = 7;
    EXPECT_TRUE(listed(past).empty());
    board_query none;
    // A limit of 0 means no games, not no limit.
    none.limit = 0;
    EXPECT_TRUE(listed(none).empty());
}

TEST_F(postgres_store_test, places_count_the_games_before_in_the_boards_order) {
    std::vector<board_game> added = {
        game("a", 500, "2027-01-02T10:00:00Z", "2027-01-02"),
        game("b", 700, "2027-01-02T10:00:00Z"),
        game("c", 500, "2027-01-02T10:00:00Z", "2027-01-02"),  // ties a, added later
        game("d", 500, "2027-01-02T09:00:00Z", "2027-01-01"),  // ties a, submitted earlier
        game("e", 100, "2027-01-02T10:00:00Z", "2027-01-02"),
    };
    for (board_game& g : added) add(g);

    // Expected places by index into added, counted from 1, with day 0 for a game without a day.
    struct case_ {
        std::size_t game;
        std::int64_t all, day;
    };
    // The whole board runs b, d, a, c, e. So a is third overall and first of its day, where c and
    // e follow it, while d is second overall and alone on its day.
    for (const case_& c :
         std::vector<case_>{{0, 3, 1}, {1, 1, 0}, {2, 4, 2}, {3, 2, 1}, {4, 5, 3}}) {
        // Starting at -1, a value no case expects, shows up a place the store never wrote.
        std::int64_t all = -1, day = -1;
        std::string error;
        ASSERT_TRUE(store().places_of(added[c.game], all, day, error)) << error;
        EXPECT_EQ(all, c.all) << added[c.game].checksum;
        EXPECT_EQ(day, c.day) << added[c.game].checksum;
        // A place is where the game stands on the board the server lists.
        EXPECT_EQ(listed()[static_cast<std::size_t>(all - 1)].checksum, added[c.game].checksum);
    }
}

TEST_F(postgres_store_test, recordings_come_back_byte_for_byte) {
    std::string every_byte;
    for (int i = 0; i < 256; ++i) every_byte.push_back(static_cast<char>(255 - i));
    // One mebibyte, so a large recording is covered as well as the short ones.
    std::string noise(1 << 20, '\0');
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 generator(7);
    for (char& c : noise) c = static_cast<char>(generator());
    // The explicit length of 7 keeps the zero bytes, where a plain literal would end at the first
    // one. The text with backslashes and quotes would change if it were ever read as an escaped
    // literal.
    const std::vector<std::string> recordings = {
        every_byte,
        std::string("\0\0\0PFR\0", 7),
        std::string(5, '\xff') + std::string(5, '\0'),
        "\\x41 E'\\\\' -- not text",
        noise,
    };
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        board_game g = game("r" + std::to_string(i), 1, "2027-01-02T10:00:00Z");
        std::string error;
        ASSERT_EQ(store().add_game(g, recordings[i], error), add_outcome::kept) << error;
        ids.push_back(g.id);
    }
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        std::string bytes, error;
        bool found = false;
        ASSERT_TRUE(store().recording(ids[i], bytes, found, error)) << error;
        EXPECT_TRUE(found);
        EXPECT_EQ(bytes.size(), recordings[i].size()) << "recording " << i;
        EXPECT_TRUE(bytes == recordings[i]) << "recording " << i;
    }
    // Both outputs start out wrong on purpose. An unknown id is a successful call that must set
    // found to false and clear the bytes.
    std::string bytes = "left over", error;
    bool found = true;
    ASSERT_TRUE(store().recording(ids.back() + 1000, bytes, found, error)) << error;
    EXPECT_FALSE(found);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(postgres_store_test, names_are_kept_exactly_as_given) {
    // Quotes, SQL, markup, backslashes, placeholders, UTF-8 and outer spaces: each would change if
    // a name were pasted into a statement, escaped or trimmed on its way.
    const std::vector<std::string> names = {
        "O'Brien",
        "x'); DROP TABLE games; --",
        "<script>alert(\"board\")</script>",
        "back\\slash $1 %s %n",
        "Zo\xc3\xab \xe5\x90\x8d\xe5\x89\x8d",
        "  spaced  ",
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Scores fall from 100 to 95, so the board lists the names in the order they were added
        // and can be compared by index.
        board_game g =
            game("n" + std::to_string(i), static_cast<int>(100 - i), "2027-01-02T10:00:00Z");
        g.name = names[i];
        add(g);
    }
    std::vector<board_game> best = listed();
    ASSERT_EQ(best.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(best[i].name, names[i]);
}

TEST_F(postgres_store_test, threads_adding_at_once_each_keep_their_games) {
    constexpr int threads = 6;
    constexpr int games_each = 40;
    // Opens the store on this thread; the workers then use store_ directly and never reach the
    // unguarded opening.
    store();
    std::atomic<int> kept_shared{0}, duplicates_shared{0}, failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        workers.emplace_back([&, t] {
            for (int i = 0; i < games_each; ++i) {
                // The thread number in the checksum keeps these games distinct, so any outcome but
                // kept is a failure.
                board_game g = game("t" + std::to_string(t) + "_" + std::to_string(i), t * 1000 + i,
                                    "2027-01-02T10:00:00Z");
                std::string error;
                if (store_->add_game(g, "bytes", error) != add_outcome::kept) ++failures;
                // Every thread also offers the one game all of them have: one keeps it.
                if (i == games_each / 2) {
                    board_game shared = game("shared", 1, "2027-01-02T10:00:00Z");
                    add_outcome outcome = store_->add_game(shared, "bytes", error);
                    if (outcome == add_outcome::kept) ++kept_shared;
                    if (outcome == add_outcome::duplicate) ++duplicates_shared;
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(kept_shared.load(), 1);
    EXPECT_EQ(duplicates_shared.load(), threads - 1);

    board_query everything;
    // Set well above the 241 games expected, so that the query's limit can't hide a missing one.
    everything.limit = 10000;
    std::vector<board_game> best = listed(everything);
    // Six threads with 40 games each, plus the shared one, make 241.
    EXPECT_EQ(best.size(), static_cast<std::size_t>(threads * games_each + 1));
    std::set<std::int64_t> ids;
    for (const board_game& g : best) ids.insert(g.id);
    EXPECT_EQ(ids.size(), best.size());
    // The strict comparison accepts equal neighbours, which do occur: "shared" and "t0_1" both
    // score 1.
    EXPECT_TRUE(
        std::is_sorted(best.begin(), best.end(),
                       [](const board_game& a, const board_game& b) { return a.score > b.score; }));
}

TEST_F(postgres_store_test, a_reopened_store_finds_its_games_and_migrates_once) {
    board_game g = game("kept", 42, "2027-01-02T10:00:00Z");
    add(g);
    for (int reopen = 0; reopen < 2; ++reopen) {
        // With the store reset, listed() opens a new one on a database that already has its
        // tables.
        store_.reset();
        ASSERT_EQ(checksums_of(listed()), std::vector<std::string>{"kept"});
    }
    admin_connection admin(url_);
    // One row per recorded version is joined into a list, so a migration recorded again on
    // reopening would read "1,1".
    EXPECT_EQ(admin.value("SELECT string_agg(version::text, ',') FROM schema_version"), "1");
    board_game again = game("kept", 42, "2027-01-02T11:00:00Z");
    add(again, add_outcome::duplicate);
}

TEST_F(postgres_store_test, boards_started_at_once_share_one_database) {
    constexpr int boards = 8;
    // Sized before the threads start, so each writes its own elements and neither vector
    // reallocates under them.
    std::vector<std::unique_ptr<board_store>> stores(boards);
    std::vector<std::string> errors(boards);
    std::vector<std::thread> starts;
    for (int b = 0; b < boards; ++b)
        starts.emplace_back([&, b] { stores[b] = open_postgres_store(url_, errors[b]); });
    for (std::thread& start : starts) start.join();
    for (int b = 0; b < boards; ++b) ASSERT_TRUE(stores[b]) << errors[b];

    for (int b = 0; b < boards; ++b) {
        board_game g = game("b" + std::to_string(b), b, "2027-01-02T10:00:00Z");
        std::string error;
        ASSERT_EQ(stores[b]->add_game(g, "bytes", error), add_outcome::kept) << error;
    }
    // b3 was added through stores[3] and is offered here through stores[5], so the refusal has to
    // come from the shared database and not from one store's memory.
    board_game taken = game("b3", 3, "2027-01-02T10:00:00Z");
    std::string error;
    EXPECT_EQ(stores[5]->add_game(taken, "bytes", error), add_outcome::duplicate);
    std::vector<board_game> seen;
    ASSERT_TRUE(stores[0]->games({}, seen, error)) << error;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(boards));
}

TEST_F(postgres_store_test, a_connection_the_database_dropped_is_replaced) {
    board_game first = game("before", 1, "2027-01-02T10:00:00Z");
    // This add also makes the store connect, so there is a connection to end below.
    add(first);
    std::string error;
    ASSERT_TRUE(store().healthy(error)) << error;
    // What a restart of the database does to every connection a board holds.
    admin_connection admin(url_);
    // The count must not be 0, or the test would have cut nothing. The query leaves out its own
    // session, which has to live to answer.
    EXPECT_NE(admin.value("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                          "datname = current_database() AND pid <> pg_backend_pid()"),
              "0");
    EXPECT_TRUE(store().healthy(error)) << error;
    // The health check may already have replaced the lost connection, so they are ended again for
    // add_game to meet a dead one itself.
    admin.value(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
        "current_database() AND pid <> pg_backend_pid()");
    board_game second = game("after", 2, "2027-01-02T10:00:00Z");
    add(second);
    EXPECT_EQ(checksums_of(listed()), (std::vector<std::string>{"after", "before"}));
}

TEST_F(postgres_store_test, a_game_committed_as_its_connection_broke_is_answered_kept) {
    std::filesystem::path folder = make_scratch_folder("proxy");
    ASSERT_FALSE(folder.empty());
    {
        // Declared before the store, so it is destroyed after it and outlives the store's
        // connections. The inner block ends both before the folder is removed.
        cutting_proxy proxy(folder.string(), host_of(url_));
        ASSERT_TRUE(proxy.ready());
        std::string error;
        // The same URL with the proxy's folder as host, so this store's traffic passes through the
        // proxy while admin connects directly.
        std::unique_ptr<board_store> relayed =
            open_postgres_store(with_host(url_, folder.string()), error);
        ASSERT_TRUE(relayed) << error;
        board_game first = game("first", 1, "2027-01-02T10:00:00Z");
        ASSERT_EQ(relayed->add_game(first, "bytes", error), add_outcome::kept) << error;

        // The row is committed, its answer lost: the store tries again on a new connection,
        // meets its own row, and knows it for the game it was adding.
        proxy.cut_next_answer();
        board_game cut = game("cut", 500, "2027-01-02T10:00:01Z");
        EXPECT_EQ(relayed->add_game(cut, "bytes", error), add_outcome::kept) << error;
        EXPECT_TRUE(proxy.answer_was_cut());
        admin_connection admin(url_);
        // The id handed to the caller must be that of the row committed before the cut.
        EXPECT_EQ(admin.value("SELECT id FROM games WHERE checksum = 'cut'"),
                  std::to_string(cut.id));
        // Two rows, "first" and "cut": the second try added none.
        EXPECT_EQ(admin.value("SELECT COUNT(*) FROM games"), "2");

        // Someone else's game with that checksum is still a duplicate.
        board_game again = game("cut", 500, "2027-01-02T10:00:02Z");
        again.name = "someone else";
        EXPECT_EQ(relayed->add_game(again, "bytes", error), add_outcome::duplicate) << error;

        // A read whose answer is lost is read again.
        proxy.cut_next_answer();
        std::vector<board_game> out;
        EXPECT_TRUE(relayed->games({}, out, error)) << error;
        EXPECT_TRUE(proxy.answer_was_cut());
        EXPECT_EQ(checksums_of(out), (std::vector<std::string>{"cut", "first"}));
    }
    remove_scratch_folder(folder);
}

TEST_F(postgres_store_test, health_and_every_call_fail_with_a_reason_once_the_database_is_gone) {
    board_game g = game("gone", 1, "2027-01-02T10:00:00Z");
    // Opens the store while the database still exists, so the calls below fail in a working store
    // and not in opening one.
    add(g);
    admin_connection admin(server_url_);
    ASSERT_EQ(admin.value("DROP DATABASE " + database_ + " WITH (FORCE)"), "");

    std::string error;
    EXPECT_FALSE(store().healthy(error));
    // The reason has to name the database, here in the lower-case form SetUp gave it.
    EXPECT_NE(error.find("\"" + database_ + "\" does not exist"), std::string::npos) << error;
    // Cleared before the next call, so that a text found afterwards was written by that call.
    error.clear();
    board_game later = game("later", 2, "2027-01-02T10:00:00Z");
    // A lost database must be told apart from a duplicate, which would say that the game is
    // already on the board.
    EXPECT_EQ(store().add_game(later, "bytes", error), add_outcome::failed);
    EXPECT_FALSE(error.empty());
    std::vector<board_game> out;
    error.clear();
    EXPECT_FALSE(store().games({}, out, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(postgres_store_test, a_database_it_cannot_use_is_refused_with_a_reason) {
    // Opening once creates the schema, so there is a version row to change; the store is closed
    // before that.
    store();
    store_.reset();
    admin_connection admin(url_);
    // 99 is above the 1 that this store records, so the database looks like a later board's.
    ASSERT_EQ(admin.value("UPDATE schema_version SET version = 99"), "");
    std::string error;
    EXPECT_FALSE(open_postgres_store(url_, error));
    EXPECT_NE(error.find("newer board"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(open_postgres_store(with_database(url_, "no_such_database"), error));
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    // libpq's messages can end in a newline or run over several lines; the store's reason must be
    // a single line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest takes ownership of the environment and deletes it. It has to be registered before
    // RUN_ALL_TESTS, which runs its SetUp ahead of the first test.
    testing::AddGlobalTestEnvironment(new postgres_server);
    return RUN_ALL_TESTS();
}
