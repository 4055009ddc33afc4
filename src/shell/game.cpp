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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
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
#include "shell/frame_order.h"
#include "shell/hud.h"
#include "shell/intro.h"
#include "shell/options.h"
#include "shell/platform.h"
#include "shell/replay.h"
#include "shell/screen.h"
#include "shell/window.h"
#include "world/checksum.h"
#include "world/popup.h"
#include "world/world.h"

namespace {
constexpr Uint32 frame_sleep_ms = 10;

std::time_t wall_clock() {
    return std::time(nullptr);
}

constexpr const char* music_path = "sounds/music.mp3";
// The textures in the load order, with their files.
struct texture_file {
    texture* loaded;
    const char* path;
};
const texture_file texture_files[] = {
    {&stone_texture, "textures/stone.png"},         {&pull_texture, "textures/pull.png"},
    {&fabric_texture, "textures/fabric.png"},       {&shotgun_texture, "textures/shotgun.png"},
    {&crosshair_texture, "textures/crosshair.png"}, {&blood_texture, "textures/blood.png"}};

std::vector<std::string> picture_paths() {
    std::vector<std::string> paths;
    for (const texture_file& file : texture_files) paths.emplace_back(file.path);
    return paths;
}

// The music joins the mixer and plays, over and over.
void start_music(mixer& sounds, decoding_ahead& ahead) {
    const int music = sounds.load(music_path, ahead.take_music());
    sounds.get(music).set_playing(true);
    sounds.get(music).set_looping(true);
}

// Everything the game reads at start-up, in its order; the music and the pictures come decoded
// from the thread that decoded them while the window opened. Where the music waits for the
// intro's first frame, it is left out here.
void load_assets(mixer& sounds, decoding_ahead& ahead) {
    for (std::size_t i = 0; i < std::size(texture_files); ++i) {
        texture_files[i].loaded->load(ahead.take_picture(i));
    }
    load_sound_cues(sounds);
    if (!music_after_first_frame()) start_music(sounds, ahead);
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

// Where a frame's input comes from, and where it goes: the player's events, written to a
// recording when one is made, or a recorded game's frames in their order.
struct frame_source {
    const replay* playback = nullptr;   // the recorded game being played back, if any
    std::size_t frames_played = 0;      // so far; the next recorded frame's index in playback
    frame_state player;                 // the pointer, button and Space as the events leave them
    replay_writer* recorder = nullptr;  // while a recording is being made
    std::string record_path;            // as the player named it, for the messages
};

// The summary of a finished game, one line: the figures a replay is checked against, and the
// checksum of everything the game's rules keep.
void print_summary(const world& game_world, std::size_t frames) {
    std::printf("score %d, best juggle %d, frames %zu, people launched %d, checksum %016llx\n",
                score, max_juggle, frames, game_world.people_launched,
                static_cast<unsigned long long>(game_checksum(game_world)));
}

// The player is told on screen as well: a game started from the desktop has no terminal.
void recording_stopped(frame_source& source, const std::string& reason) {
    std::fprintf(stderr, "pitfling: recording to %s stopped after %zu frames: %s\n",
                 source.record_path.c_str(), source.recorder->frames_written(), reason.c_str());
    hud_notice = "Recording stopped: " + reason;
    source.recorder = nullptr;
}

void record(frame_source& source, const frame_input& input) {
    if (!source.recorder) return;
    std::string error;
    if (!source.recorder->write(input, error)) recording_stopped(source, error);
}

// The next frame's input: the player's (the clock read, the events taken, the frame recorded) or
// the recording's next frame; none when a recorded game has no frame left.
std::optional<frame_input> next_input(frame_source& source, frame_state& state, bool windowed) {
    if (source.playback) {
        if (source.frames_played == source.playback->frames.size()) return std::nullopt;
        if (windowed && take_leaving_events()) quit_game();
        return source.playback->frames[source.frames_played++];
    }
    const bool ticked = clock_moved_on(state, wall_clock);
    const bool quit = take_events(source.player);
    const frame_input input = input_of(source.player, ticked, quit);
    ++source.frames_played;
    record(source, input);
    return input;
}

[[noreturn]] void run_frames(world& game_world, frame_source& source) {
    frame_state state;
    state.last_second = wall_clock();
    frame_picture picture;
    for (;;) {
        const std::optional<frame_input> input = next_input(source, state, true);
        if (!input || !play_frame(state, game_world, *input, &picture)) {
            // A recorded game, live or played back, ends with its figures.
            if (source.playback || source.recorder) print_summary(game_world, source.frames_played);
            quit_game();
        }
        SDL_GL_SwapBuffers();
        SDL_Delay(frame_sleep_ms);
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
    while (const std::optional<frame_input> input = next_input(source, state, false)) {
        if (!play_frame(state, *game_world, *input, nullptr)) break;
    }
    print_summary(*game_world, source.frames_played);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int run_game(const options& chosen) {
    replay recorded;
    if (!chosen.replay_path.empty()) {
        std::string error;
        if (!read_replay(chosen.replay_path, recorded, error)) {
            std::fprintf(stderr, "pitfling: %s: %s\n", chosen.replay_path.c_str(), error.c_str());
            return unusable_file_status;
        }
        const std::string warning = replay_warning(recorded, game_version());
        if (!warning.empty()) {
            std::fprintf(stderr, "pitfling: %s: %s\n", chosen.replay_path.c_str(), warning.c_str());
        }
    }
    // A recording's file is opened before anything else starts: a path that cannot be written
    // ends the game before a window opens. Its old content stays until the recording begins, and
    // a file made here for a game that never began is removed again.
    replay_writer recorder;
    if (!chosen.record_path.empty()) {
        std::string error;
        if (!recorder.open(chosen.record_path, error)) {
            std::fprintf(stderr, "pitfling: cannot record to %s: %s\n", chosen.record_path.c_str(),
                         error.c_str());
            return unusable_file_status;
        }
    }
    const std::string data_folder =
        chosen.data_directory.empty() ? default_data_folder() : chosen.data_directory;
    std::string folder_error;
    if (!data_folder.empty() && !enter_folder(data_folder, folder_error)) {
        std::fprintf(stderr, "pitfling: cannot use the data folder %s: %s\n", data_folder.c_str(),
                     folder_error.c_str());
        return unusable_file_status;
    }
    if (chosen.headless) return replay_headless(recorded);

    ask_for_scaled_window(chosen);  // read by the SDL layer when it starts

    // The music and the pictures are decoded on the second core while SDL starts and the window
    // opens (which takes longer), and each joins the mixer or its texture whole in its place in
    // the load order.
    decoding_ahead ahead(music_path, picture_paths(),
                         can_start_threads() ? decoding_ahead::where::own_thread
                                             : decoding_ahead::where::when_taken);

    // Every subsystem, one at a time: a single one that cannot start (no sound device, say)
    // would fail a combined SDL_Init and leave the library unable to open even the window.
    SDL_Init(SDL_INIT_TIMER);
    if (!start_video()) return no_display_status;

    for (const Uint32 subsystem : {SDL_INIT_AUDIO, SDL_INIT_CDROM, SDL_INIT_JOYSTICK}) {
        SDL_InitSubSystem(subsystem);
    }
    IMG_Init(IMG_INIT_PNG);
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    if (!display) return no_display_status;
    const int bits_per_pixel = display->vfmt ? display->vfmt->BitsPerPixel : 0;
    if (!open_window(bits_per_pixel)) {
        std::fprintf(stderr, "pitfling: cannot open the game's window: %s\n", SDL_GetError());
        return no_window_status;
    }
    SDL_WM_SetCaption("Pitfling", "Pitfling");
    // Opened as a window first and then switched, so that Alt+Enter later finds the window's
    // own size to go back to.
    if (chosen.fullscreen) toggle_fullscreen();
    set_fixed_gl_state();

    // Made once and kept for the whole run, like everything loaded here.
    mixer* sounds = new mixer;
    load_assets(*sounds, ahead);
    const auto music_now = [sounds, &ahead] {
        if (music_after_first_frame()) start_music(*sounds, ahead);
    };

    frame_source source;
    if (!chosen.replay_path.empty()) {
        source.playback = &recorded;
        random_seed(recorded.seed);
    } else {
        const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
        random_seed(seed);
        if (recorder.is_open()) {
            source.recorder = &recorder;
            source.record_path = chosen.record_path;
            std::string error;
            if (!recorder.begin(seed, game_version(), error)) recording_stopped(source, error);
        }
    }
    world* game_world = new world;
    glEnable(GL_BLEND);
    // A recorded game starts where the recording did: at the first frame of play.
    if (source.playback) {
        music_now();
    } else {
        run_intro(music_now);
    }
    run_frames(*game_world, source);
}
