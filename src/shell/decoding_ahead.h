// The music decoded ahead: the longest file to read at start-up (a minute of MP3 costs libmad
// about a tenth of a second) is decoded on a thread of its own while SDL starts and the window
// opens, and handed to the mixer whole when its turn comes in the load order, as if decoded
// there. Everything else loads on the game thread in its place.
//
// The thread touches no SDL state but the buffer's own mutex, which it creates: it reads the file
// with the C library and decodes it with libmad. Where no thread can be made (a process at its
// limit, a browser without threads), the music is decoded on the game thread when it is taken.
// Depends on the audio decoders and SDL's threads.
#pragma once

#include <SDL/SDL_thread.h>

#include <memory>
#include <string>

#include "audio/decoder.h"

class decoding_ahead {
public:
    enum class where { own_thread, when_taken };

    // Starts decoding the file at path: on a thread of its own, unless asked to wait until it is
    // taken or no thread can be made.
    explicit decoding_ahead(std::string path, where asked = where::own_thread);
    // Waits for the thread and frees whatever was not taken.
    ~decoding_ahead();
    decoding_ahead(const decoding_ahead&) = delete;
    decoding_ahead& operator=(const decoding_ahead&) = delete;

    // The decoder, once: null where the file could not be read or decoded, and on a later call.
    std::unique_ptr<decoder> take();
    // True when a thread of its own decodes (or decoded) the file.
    bool on_own_thread() const { return worker != nullptr || joined; }
    const std::string& file() const { return path; }

private:
    static int decode_on_worker(void* self);
    void decode();
    void join();

    const std::string path;
    std::unique_ptr<decoder> decoded;  // written by the worker until it is joined
    SDL_Thread* worker = nullptr;
    bool joined = false;
    bool taken = false;
};
