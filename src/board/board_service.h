// The board's work apart from HTTP: taking a submission through every check, its replay and the
// store, and answering reads, each as a status and a JSON body. One log line a submission goes to
// stderr. Safe to call from any number of the server's threads. Depends on the store, the
// verifier, the rate limiter, the submission rules and nlohmann's JSON.
#pragma once

#include <cstdint>
#include <string>

#include "board/board_store.h"
#include "board/rate_limiter.h"
#include "board/verifier.h"

struct board_settings {
    std::string verifier;  // pitfling-verify's path
    verifier_limits limits;
    int rate_per_minute = 20;   // submissions from one address in any sixty seconds
    std::string work_folder;    // where a recording waits as a file while it is replayed
    std::string board_version;  // the game version whose recordings the board takes
};

struct board_answer {
    int status = 200;
    std::string body;  // JSON
};

class board_service {
public:
    board_service(board_store& games, board_settings given)
        : store(games), settings(std::move(given)), limiter(settings.rate_per_minute) {}

    // POST /api/games?name=NAME from address, the recording as the body.
    board_answer submit(const std::string& address, const std::string& name,
                        const std::string& body);
    // GET /api/boards/all and /api/boards/daily/DAY: day empty for every game; limit and offset
    // as the query gave them (empty when it did not).
    board_answer board(const std::string& day, const std::string& limit, const std::string& offset);
    // GET /api/games/ID.pfr: the recording in bytes when found (status 200).
    board_answer recording(const std::string& id, std::string& bytes);
    board_answer health();

private:
    board_answer take(const std::string& address, const std::string& name, const std::string& body,
                      std::string& verdict);

    board_store& store;
    const board_settings settings;
    rate_limiter limiter;
};

// {"error": sentence}
std::string error_body(const std::string& sentence);
