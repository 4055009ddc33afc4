// Where the board keeps its games: one table of verified games, each with its recording, in an
// embedded SQLite file or in PostgreSQL, behind one interface so that the server never knows which.
// Every call may come from any of the server's threads at once; each store makes that safe itself.
// A game is reported kept only once its row is committed, so a board killed at any moment holds
// every game it answered for. Depends on the C++ library (and each store on its own client
// library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A game as the board keeps it: what its replay on the board said, never what a player claimed.
struct board_game {
    std::int64_t id = 0;  // given by the store when the game is added
    std::string name;     // the player's name, as checked by the server
    int score = 0;
    int juggle = 0;  // the best juggle
    int people = 0;  // people launched
    std::int64_t frames = 0;
    std::string checksum;   // the checksum of the game as it ended, as the replay's line prints it
    std::string version;    // the game's version that made the recording
    std::string day;        // a day's game: its day as YYYY-MM-DD; empty for an ordinary game
    std::string submitted;  // when the board took it, UTC, YYYY-MM-DDTHH:MM:SSZ
    std::string line;       // the verifier's line for the game
};

// Which games a board lists, best first (the higher score, then the earlier submitted, then the
// lower id): every game, or a day's alone.
struct board_query {
    std::string day;  // YYYY-MM-DD for that day's games; empty for every game
    std::int64_t limit = 100;
    std::int64_t offset = 0;
};

enum class add_outcome { kept, duplicate, failed };

class board_store {
public:
    virtual ~board_store() = default;

    // Adds a verified game and its recording in one transaction, setting game.id (and
    // game.submitted when it was empty). duplicate when a game with the same checksum is kept
    // already; failed with the reason in error when the database refused.
    virtual add_outcome add_game(board_game& game, const std::string& recording,
                                 std::string& error) = 0;

    // The kept game's place on its boards: among every game, and among its day's (0 for an
    // ordinary game). False with the reason when it cannot be told.
    virtual bool places_of(const board_game& game, std::int64_t& place_all, std::int64_t& place_day,
                           std::string& error) = 0;

    // The games the query asks for, best first.
    virtual bool games(const board_query& query, std::vector<board_game>& out,
                       std::string& error) = 0;

    // A kept game's recording, byte for byte. found is false (and the result true) when no game
    // has that id.
    virtual bool recording(std::int64_t id, std::string& bytes, bool& found,
                           std::string& error) = 0;

    // True when the database answers and can take games now.
    virtual bool healthy(std::string& error) = 0;
};

// Opens (creating and migrating on the way) the SQLite database board.sqlite in the folder, which
// is made when missing. Null with the reason in error when it cannot.
std::unique_ptr<board_store> open_sqlite_store(const std::string& folder, std::string& error);

// Connects to PostgreSQL at the URL (postgresql://...), creating and migrating the tables. Null
// with the reason in error when it cannot. Several boards may share one database.
std::unique_ptr<board_store> open_postgres_store(const std::string& url, std::string& error);
