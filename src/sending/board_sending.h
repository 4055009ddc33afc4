// A finished game's recording on its way to a board: sent over HTTP with libcurl on a thread of
// its own, so that the frame loop only looks whether the answer is in. Depends on libcurl and the
// board's reply (board_answer.h).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sending/board_answer.h"

// Sends the bytes to the URL as the body of a POST (application/octet-stream) and waits for the
// answer, at most timeout in all. Blocks; board_sending runs it on its own thread.
board_reply post_recording(const std::string& url, const std::string& bytes,
                           std::chrono::milliseconds timeout);

// One recording sent, the answer waited for on a thread of its own. The thread keeps what it
// shares with the sending alive itself, so a sending may be dropped at any moment, its thread
// finishing on its own.
class board_sending {
public:
    // Reads the recording and sends it to url, on a thread of its own; a recording that cannot
    // be read is answered as not sent.
    board_sending(const std::string& url, const std::filesystem::path& recording,
                  std::chrono::milliseconds timeout);

    // The answer once it has come (or the timeout passed), without waiting; none before.
    std::optional<board_reply> answer() const;
    // Waits for the answer at most this long.
    std::optional<board_reply> wait_for(std::chrono::milliseconds longest) const;

    struct shared;

private:
    std::shared_ptr<shared> state;
};
