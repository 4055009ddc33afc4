// What a board said about a game sent to it, read into the one line the end screen shows: the
// game's place on the board, the board's own sentence when it refused the game, or that it could
// not be reached. And the address a game is sent to, with the player's name in it. Depends on the
// C++ library alone (nlohmann's JSON reader in board_answer.cpp).
#pragma once

#include <cstdint>
#include <string>

// A board's answer as it came back, or why none came.
struct board_reply {
    bool reached = false;  // an HTTP answer came back
    long status = 0;       // its status, when reached
    std::string body;      // its body, when reached
    std::string error;     // why no answer came, when not reached
};

// The end screen's line while the game is on its way, and when no answer came.
constexpr const char* sending_text = "SENDING TO THE BOARD";
constexpr const char* unreachable_text = "THE BOARD COULD NOT BE REACHED";
constexpr const char* unreadable_text = "THE BOARD'S ANSWER COULD NOT BE READ";

// What the end screen and the game's log make of a reply. A kept game's line gives its place on
// the board it entered: "BOARD: 3RD PLACE", or "BOARD OF THE DAY: 3RD PLACE" for a day's game.
struct board_verdict {
    bool kept = false;       // the board took the game
    std::int64_t id = 0;     // the game's number there, when kept
    std::int64_t place = 0;  // its place there, when kept and told
    std::string line;        // the end screen's line, in its lettering
    std::string sentence;    // the board's own sentence, as it said it, when it refused the game
};

board_verdict verdict_of(const board_reply& reply);

// 1ST, 2ND, 3RD, 4TH, 11TH, 12TH, 13TH, 21ST, 101ST, 111TH...
std::string ordinal_text(std::int64_t place);

// A sentence as the end screen's lettering draws it: in capitals, printable ASCII only (anything
// else becomes '?'), without the full stop at its end, and cut with "..." past
// max_line_characters (the end screen draws a long line smaller, to fit).
constexpr std::size_t max_line_characters = 100;
std::string in_lettering(const std::string& sentence);

// Where a game is sent: the board's address, without a slash at its end, then /api/games?name=
// and the name with every byte outside A-Z a-z 0-9 - . _ ~ written as %XX.
std::string submit_url(const std::string& board, const std::string& name);
std::string percent_encoded(const std::string& text);
