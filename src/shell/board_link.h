// The games sent to a board when the player names one (--board URL --name NAME): each game whose
// clock ran out, once kept in the player's folder, goes to the board on a thread of its own, and
// the end screen's line follows the answer: "SENDING TO THE BOARD", then the game's place there,
// the board's sentence, or that it could not be reached. The answer goes to the game's output as
// well. Only the Linux build can send (libcurl, the sending module); elsewhere available() says
// no and the game refuses --board before it starts. Depends on the sending module where it is
// built.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class board_link {
public:
    board_link(std::string board_url, std::string name);
    ~board_link();
    board_link(const board_link&) = delete;
    board_link& operator=(const board_link&) = delete;

    // Whether this build can send games to a board at all.
    static bool available();

    // The game whose recording is at this path has ended and was kept: it goes to the board, and
    // the end screen says so until the answer comes.
    void send(const std::filesystem::path& recording, std::string& end_screen_line);
    // Looked at every frame: once the answer has come, it is told on the game's output, and the
    // end screen's line becomes it while that game's end screen shows.
    void look(std::string& end_screen_line);
    // Another game has begun: an answer still on its way is told on the output when it comes,
    // but the new game's screen is not the old game's.
    void game_started();
    // The game is leaving: an answer on its way is waited for, at most the sending's timeout,
    // so that a game sent is never left untold.
    void finish();

    // The board's address, the game on its way: the build's own (board_link.cpp).
    struct state;

private:
    std::unique_ptr<state> link;
};
