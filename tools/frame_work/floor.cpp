// The floor program: what any game on this SDL, GL and sound set-up pays before it draws
// anything. It starts SDL as the game does (every subsystem one at a time), opens the same
// 640 x 480 window with the same GL attributes (dropping multisampling on a software renderer, as
// the game does), opens the sound device with the game's format and a silent callback, and then
// runs frames that only pump events, clear, swap and sleep 10 ms. The frame probe measures it
// beside the game (tools/frame_work.sh); the game's cost above it is the game's own.
//
// Usage: pitfling_floor [SECONDS]   (default 10; Escape or closing the window ends it sooner)
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shell/window.h"

namespace {
constexpr Uint32 frame_sleep_ms = 10;

void silence(void*, Uint8* stream, int length) {
    std::memset(stream, 0, static_cast<size_t>(length));
}

// The game's device: 44100 Hz, 16-bit stereo, 1024 frames a callback.
void open_sound() {
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.freq = 44100;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = silence;
    if (SDL_OpenAudio(&wanted, nullptr) == 0) SDL_PauseAudio(0);
}

bool asked_to_quit() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    SDL_Init(SDL_INIT_TIMER);
    if (!start_video()) return 2;
    for (const Uint32 subsystem : {SDL_INIT_AUDIO, SDL_INIT_CDROM, SDL_INIT_JOYSTICK}) {
        SDL_InitSubSystem(subsystem);
    }
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    if (!display) return 2;
    const int bits_per_pixel = display->vfmt ? display->vfmt->BitsPerPixel : 0;
    if (!open_window(bits_per_pixel)) return 1;
    SDL_WM_SetCaption("Pitfling floor", "Pitfling floor");
    open_sound();

    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < static_cast<Uint32>(seconds * 1000.0) && !asked_to_quit()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        SDL_Delay(frame_sleep_ms);
    }
    SDL_Quit();
    return 0;
}
