// The files that take longest to read at start-up, decoded on a thread of their own while SDL
// starts and the window opens: the music (a minute of MP3 costs libmad about a tenth of a second)
// and the pictures. Each is handed over whole when its turn comes in the load order, as if
// decoded there. The sound effects load on the game thread in their place.
//
// The thread touches no SDL state but the music buffer's own mutex, which it creates: it reads
// the files with the C library, the music with libmad and the pictures with libpng. A picture of
// a kind libpng alone does not give as SDL_image does is decoded when taken, on the game thread;
// so is each file where no thread can be made (a process at its limit, a browser without
// threads). Depends on the audio decoders, the textures' pictures and SDL's threads.
#pragma once

#include <SDL/SDL_thread.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "gfx/texture.h"

class decoding_ahead {
public:
    enum class where { own_thread, when_taken };

    // Starts decoding the music and the pictures: on a thread of its own, unless asked to wait
    // until each is taken or no thread can be made.
    decoding_ahead(std::string music_path, std::vector<std::string> picture_paths,
                   where asked = where::own_thread);
    // Waits for the thread and frees whatever was not taken.
    ~decoding_ahead();
    decoding_ahead(const decoding_ahead&) = delete;
    decoding_ahead& operator=(const decoding_ahead&) = delete;

    // The music's decoder, once: null where the file could not be read or decoded, and later.
    std::unique_ptr<decoder> take_music();
    // The picture of picture_paths[index], once: decoded now, on the calling thread, where it
    // was not decoded ahead; empty where it cannot be decoded, for an index out of range, and
    // later.
    texture_picture take_picture(std::size_t index);
    // True when a thread of its own decodes (or decoded) the files.
    bool on_own_thread() const { return worker != nullptr || joined; }

private:
    static int decode_on_worker(void* self);
    void decode();
    void wait();

    const std::string music_path;
    const std::vector<std::string> picture_paths;
    // Written by the worker until it is joined.
    std::unique_ptr<decoder> music;
    std::vector<texture_picture> pictures;
    SDL_Thread* worker = nullptr;
    bool joined = false;  // the thread decoded the files, and is done
    bool music_taken = false;
    std::vector<bool> pictures_taken;
};
