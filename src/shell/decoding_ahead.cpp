// The music decoded on a thread of its own, or on the game thread when no thread can be made.
// Depends on the audio decoders and SDL's threads.
#include "shell/decoding_ahead.h"

#include <utility>

decoding_ahead::decoding_ahead(std::string file_path, where asked) : path(std::move(file_path)) {
    if (asked == where::own_thread) worker = SDL_CreateThread(decode_on_worker, this);
}

decoding_ahead::~decoding_ahead() {
    join();
}

int decoding_ahead::decode_on_worker(void* self) {
    static_cast<decoding_ahead*>(self)->decode();
    return 0;
}

void decoding_ahead::decode() {
    decoded.reset(create_decoder(path.c_str()));
}

void decoding_ahead::join() {
    if (!worker) return;
    SDL_WaitThread(worker, nullptr);
    worker = nullptr;
    joined = true;
}

std::unique_ptr<decoder> decoding_ahead::take() {
    if (taken) return nullptr;
    taken = true;
    if (worker) {
        join();
    } else if (!joined) {
        decode();  // no thread: decoded here, in its place in the load order
    }
    return std::move(decoded);
}
