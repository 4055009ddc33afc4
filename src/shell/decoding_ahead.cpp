// The music and the pictures decoded on a thread of their own, or on the game thread when no
// thread can be made. Depends on the audio decoders, the textures' pictures and SDL's threads.
#include "shell/decoding_ahead.h"

#include <utility>

decoding_ahead::decoding_ahead(std::string music_file, std::vector<std::string> picture_files,
                               where asked)
    : music_path(std::move(music_file)),
      picture_paths(std::move(picture_files)),
      pictures(picture_paths.size()),
      pictures_taken(picture_paths.size(), false) {
    if (asked == where::own_thread) worker = SDL_CreateThread(decode_on_worker, this);
}

decoding_ahead::~decoding_ahead() {
    if (worker) SDL_WaitThread(worker, nullptr);
}

int decoding_ahead::decode_on_worker(void* self) {
    static_cast<decoding_ahead*>(self)->decode();
    return 0;
}

// The music first: it takes longest.
void decoding_ahead::decode() {
    music.reset(create_decoder(music_path.c_str()));
    for (std::size_t i = 0; i < picture_paths.size(); ++i) {
        pictures[i] = texture_picture::decode_png_alone(picture_paths[i].c_str());
    }
}

// Once it returns, everything decoded ahead is the caller's to take.
void decoding_ahead::wait() {
    if (!worker) return;
    SDL_WaitThread(worker, nullptr);
    worker = nullptr;
    joined = true;
}

// Without a thread each file is decoded when taken, and only then: the browser shows the intro
// before it decodes the music.
std::unique_ptr<decoder> decoding_ahead::take_music() {
    if (music_taken) return nullptr;
    music_taken = true;
    wait();
    if (!joined) return std::unique_ptr<decoder>(create_decoder(music_path.c_str()));
    return std::move(music);
}

texture_picture decoding_ahead::take_picture(std::size_t index) {
    if (index >= picture_paths.size() || pictures_taken[index]) return {};
    pictures_taken[index] = true;
    wait();
    texture_picture picture = joined
                                  ? std::move(pictures[index])
                                  : texture_picture::decode_png_alone(picture_paths[index].c_str());
    if (picture.empty()) return texture_picture::decode(picture_paths[index].c_str());
    return picture;
}
