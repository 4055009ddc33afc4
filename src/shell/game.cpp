// Start-up and the frame loop: opens the window, sets the fixed GL state, loads every asset in
// its order, builds the world, plays the intro and then runs the fourteen steps of a frame. The
// rules of each step live in frame.cpp and the picture in frame_draw.cpp; this file only pumps
// SDL, swaps and sleeps. A frame
// takes its input from the player (and may record it) or from a recorded game, which can also be
// played through the rules alone, with no window.
#include "shell/game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "audio/mixer.h"
#include "gfx/font.h"
#include "gfx/mesh.h"
#include "gfx/texture.h"
#include "services/services.h"
#include "shell/decoding_ahead.h"
#include "shell/frame.h"
#include "shell/frame_draw.h"
#include "shell/intro.h"
#include "shell/options.h"
#include "shell/replay.h"
#include "shell/screen.h"
#include "shell/window.h"
#include "world/popup.h"
#include "world/world.h"

namespace {
constexpr Uint32 frame_sleep_ms = 10;

std::time_t wall_clock() {
    return std::time(nullptr);
}

constexpr const char* music_path = "sounds/music.mp3";

// Everything the game reads at start-up, in its order; the music comes decoded from the thread
// that decoded it while the window opened.
void load_assets(mixer& sounds, int& music, decoding_ahead& music_ahead) {
    stone_texture.load("textures/stone.png");
    pull_texture.load("textures/pull.png");
    fabric_texture.load("textures/fabric.png");
    shotgun_texture.load("textures/shotgun.png");
    crosshair_texture.load("textures/crosshair.png");
    blood_texture.load("textures/blood.png");
    load_sound_cues(sounds);
    music = sounds.load(music_path, music_ahead.take());
    shotgun_mesh.load("models/shotgun.bzw");
    init_font_library();
    hud_font.load("fonts/Skir.ttf");
    popup_font.load("fonts/Skir.ttf");
}

// Every pending event; returns true when the player left the game (Escape, the close button).
bool take_events(frame_state& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        const event_result result = apply_event(state, event);
        if (result == event_result::quit) return true;
        if (result == event_result::toggle_fullscreen) toggle_fullscreen();
    }
    return false;
}

// While a recorded game plays, the player's pointer, button and keys do nothing; only leaving
// works.
bool take_leaving_events() {
    frame_state ignored;
    return take_events(ignored);
}

// Where a frame's input comes from, and where it goes: the player's events, optionally written
// to a recording, or a recorded game's frames in their order.
struct frame_source {
    const replay* playback = nullptr;   // the recorded game being played back, if any
    std::size_t frames_played = 0;      // so far; the next recorded frame's index in playback
    replay_writer* recorder = nullptr;  // open while a recording is being made
    std::string record_path;            // for the message when a write fails
};

// The summary of a finished game, one line: the figures a replay is checked against.
void print_summary(const world& game_world, std::size_t frames) {
    std::printf("score %d, best juggle %d, frames %zu, people launched %d\n", score, max_juggle,
                frames, game_world.people_launched);
}

void record(frame_source& source, const frame_input& input) {
    if (!source.recorder || !source.recorder->is_open()) return;
    std::string error;
    if (!source.recorder->write(input, error)) {
        std::fprintf(stderr, "pitfling: recording to %s stopped: %s\n", source.record_path.c_str(),
                     error.c_str());
    }
}

// Steps 1 to 4 of a frame: the clock, the flood and the frame's input, from the player or the
// recording. Returns false when the game ends in this frame's events, which leave it unfinished.
bool take_input(frame_state& state, frame_source& source, bool windowed) {
    if (source.playback) {
        const frame_input& input = source.playback->frames[source.frames_played++];
        if (input.clock_ticked) tick_once(state);
        if (windowed) glEnable(GL_LIGHTING);
        move_water(state, water_level);
        if (windowed && take_leaving_events()) quit_game();
        apply_input(state, input);
        return !input.quit;
    }
    const bool ticked = tick_clock(state, wall_clock);
    glEnable(GL_LIGHTING);
    move_water(state, water_level);
    const bool quit = take_events(state);
    ++source.frames_played;
    record(source, input_of(state, ticked, quit));
    return !quit;
}

// Steps 5 to 14 of a frame: the lever, the shot and the world's rules, with everything drawn
// around them when windowed. Without a window the frame is the same game: the same rules in the
// same order and the same random numbers, only no GL call.
void finish_frame(frame_state& state, world& game_world, bool windowed) {
    if (const auto force = work_lever(state)) game_world.launch(*force);
    if (!windowed) {
        aim_gun(state);
        cast_shot(state, shot_ray);
        game_world.step();
        state.mouse_was_down = state.mouse_down;
        return;
    }
    draw_frame(state, game_world);

    SDL_GL_SwapBuffers();
    SDL_Delay(frame_sleep_ms);
    state.mouse_was_down = state.mouse_down;
}

[[noreturn]] void run_frames(world& game_world, frame_source& source) {
    frame_state state;
    state.last_second = wall_clock();
    for (;;) {
        // A recorded game ends where the player left it; its figures are printed as a headless
        // replay prints them.
        if (source.playback && source.frames_played == source.playback->frames.size()) {
            print_summary(game_world, source.frames_played);
            quit_game();
        }
        if (!take_input(state, source, true)) {
            // A recorded game, live or played back, ends with its figures.
            if (source.playback || source.recorder) print_summary(game_world, source.frames_played);
            quit_game();
        }
        finish_frame(state, game_world, true);
    }
}

// A recorded game through the rules alone, as fast as the machine goes: no window, no sound
// device, every random number the windowed game draws.
int replay_headless(const replay& recorded) {
    random_seed(recorded.seed);
    world* game_world = new world;  // kept to the end, as in the windowed game
    frame_source source;
    source.playback = &recorded;
    frame_state state;
    while (source.frames_played < recorded.frames.size()) {
        if (!take_input(state, source, false)) break;
        finish_frame(state, *game_world, false);
    }
    print_summary(*game_world, source.frames_played);
    std::fflush(stdout);
    return 0;
}

// Paths named on the command line are the player's, taken from where the game was started, even
// when the data folder is elsewhere.
std::string from_start_folder(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[4096];
    if (!getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

}  // namespace

int run_game(const options& chosen) {
    replay recorded;
    if (!chosen.replay_path.empty()) {
        std::string error;
        if (!read_replay(chosen.replay_path, recorded, error)) {
            std::fprintf(stderr, "pitfling: %s: %s\n", chosen.replay_path.c_str(), error.c_str());
            return 1;
        }
    }
    const std::string record_path = from_start_folder(chosen.record_path);
    if (!chosen.data_directory.empty() && chdir(chosen.data_directory.c_str()) != 0) {
        std::fprintf(stderr, "pitfling: cannot use the data folder %s: %s\n",
                     chosen.data_directory.c_str(), std::strerror(errno));
        return 1;
    }
    if (chosen.headless) return replay_headless(recorded);

    ask_for_scaled_window(chosen);  // read by the SDL layer when it starts

    // Every subsystem, one at a time: a single one that cannot start (no sound device, say)
    // would fail a combined SDL_Init and leave the library unable to open even the window.
    SDL_Init(SDL_INIT_TIMER);
    if (!start_video()) return 2;

    // The music is decoded on the second core while the rest of SDL starts and the window opens
    // (which takes longer), and joins the mixer whole in its place in the load order. The work
    // starts only once the display has answered: while the game greets the X server it has both
    // cores, so that the greeting is over as quickly as it can be.
    decoding_ahead music_ahead(music_path);

    for (const Uint32 subsystem : {SDL_INIT_AUDIO, SDL_INIT_CDROM, SDL_INIT_JOYSTICK}) {
        SDL_InitSubSystem(subsystem);
    }
    IMG_Init(IMG_INIT_PNG);
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    if (!display) return 2;
    const int bits_per_pixel = display->vfmt ? display->vfmt->BitsPerPixel : 0;
    if (!open_window(bits_per_pixel)) return 0;
    SDL_WM_SetCaption("Pitfling", "Pitfling");
    // Opened as a window first and then switched, so that Alt+Enter later finds the window's
    // own size to go back to.
    if (chosen.fullscreen) toggle_fullscreen();
    set_fixed_gl_state();

    // Made once and kept for the whole run, like everything loaded here.
    mixer* sounds = new mixer;
    int music = 0;
    load_assets(*sounds, music, music_ahead);
    sounds->get(music).set_playing(true);
    sounds->get(music).set_looping(true);

    frame_source source;
    if (!chosen.replay_path.empty()) {
        source.playback = &recorded;
        random_seed(recorded.seed);
    } else {
        const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
        random_seed(seed);
        if (!record_path.empty()) {
            source.recorder = new replay_writer;
            source.record_path = chosen.record_path;
            std::string error;
            if (!source.recorder->open(record_path, seed, game_version(), error)) {
                std::fprintf(stderr, "pitfling: cannot record to %s: %s\n",
                             chosen.record_path.c_str(), error.c_str());
            }
        }
    }
    world* game_world = new world;
    glEnable(GL_BLEND);
    // A recorded game starts where the recording did: at the first frame of play.
    if (!source.playback) run_intro();
    run_frames(*game_world, source);
}
