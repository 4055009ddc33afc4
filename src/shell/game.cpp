// Start-up and the frame loop: opens the window, sets the fixed GL state, loads every asset in
// its order, builds the world, plays the intro and then one frame after another. The rules of a
// frame live in the world (world/frame_order.h) and the picture in the view; this file only pumps
// SDL, plays the sounds the frame asked for, swaps and sleeps. A frame takes its input from the
// player (and may record it) or from a recorded game, which can also be played through the rules
// alone, with no window.
#include "shell/game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "platform/page.h"
#include "platform/platform.h"
#include "shell/board_link.h"
#include "shell/decoding_ahead.h"
#include "shell/events.h"
#include "shell/intro.h"
#include "shell/keeping.h"
#include "shell/options.h"
#include "shell/save_folder.h"
#include "shell/screen.h"
#include "shell/sound_cues.h"
#include "shell/window.h"
#include "view/assets.h"
#include "view/frame_picture.h"
#include "view/hud.h"
#include "view/scene.h"
#include "world/day.h"
#include "world/frame.h"
#include "world/frame_order.h"
#include "world/headless.h"
#include "world/replay.h"
#include "world/version.h"
#include "world/world.h"

namespace {
constexpr Uint32 frame_sleep_ms = 10;
constexpr const char* program_name = "pitfling";

std::time_t wall_clock() {
    return std::time(nullptr);
}

constexpr const char* music_path = "sounds/music.mp3";
// The textures in the load order, with their files.
struct texture_file {
    texture assets::*loaded;
    const char* path;
};
constexpr texture_file texture_files[] = {
    {&assets::stone, "textures/stone.png"},         {&assets::pull, "textures/pull.png"},
    {&assets::fabric, "textures/fabric.png"},       {&assets::shotgun, "textures/shotgun.png"},
    {&assets::crosshair, "textures/crosshair.png"}, {&assets::blood, "textures/blood.png"}};

std::vector<std::string> picture_paths() {
    std::vector<std::string> paths;
    for (const texture_file& file : texture_files) paths.emplace_back(file.path);
    return paths;
}

// Everything that lives as long as the game's window: made once and kept for the whole run, as
// the process ends from inside the frame loop.
struct running_game {
    mixer sounds;
    sound_cues cues;
    assets art;
    hud overlay;
};

// The music joins the mixer and plays, over and over.
void start_music(mixer& sounds, decoding_ahead& ahead) {
    const int music = sounds.load(music_path, ahead.take_music());
    sounds.get(music).set_playing(true);
    sounds.get(music).set_looping(true);
}

// Everything the game reads at start-up, in its order; the music and the pictures come decoded
// from the thread that decoded them while the window opened. Where the music waits for the
// intro's first frame, it is left out here.
void load_assets(running_game& game, decoding_ahead& ahead) {
    for (std::size_t i = 0; i < std::size(texture_files); ++i) {
        (game.art.*texture_files[i].loaded).load(ahead.take_picture(i));
    }
    game.cues.load(game.sounds);
    if (!music_after_first_frame()) start_music(game.sounds, ahead);
    game.art.shotgun_mesh.load("models/shotgun.bzw");
    game.art.hud_font.load("fonts/Skir.ttf");
    game.art.popup_font.load("fonts/Skir.ttf");
}

// Every pending event; returns true when the player left the game (Escape, the close button).
// again tells that Enter was pressed among them.
bool take_events(frame_state& state, bool& again) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (asks_for_another_game(event)) again = true;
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
    bool again = false;
    return take_events(ignored, again);
}

// The game keeping itself in the player's folder: its own recording as it goes, beside the one
// the player may ask for with --record, entered into its table when it ends.
struct game_keeper {
    std::filesystem::path folder;
    std::filesystem::path playing;  // the recording while the game goes on
    file_lock playing_lock;         // tells the games to come that this one still plays
    replay_writer recorder;
    bool keeping = false;
    bool failed = false;  // it could not be kept, and the player was told
    bool over = false;    // the game has ended and was kept, or not
};

// Said once: the game plays on and keeps nothing.
void cannot_keep(game_keeper& keeper, const std::string& reason) {
    std::fprintf(stderr, "pitfling: this game cannot be kept: %s\n", reason.c_str());
    if (keeper.keeping) {
        keeper.recorder.close();
        std::error_code ignored;
        std::filesystem::remove(keeper.playing, ignored);
    }
    keeper.playing_lock.release();
    keeper.keeping = false;
    keeper.failed = true;
}

// The game's own recording begun in the player's folder, locked before its first byte is
// written: a game that starts meanwhile leaves it alone.
void begin_playing_file(game_keeper& keeper, std::uint32_t seed, std::uint32_t day) {
    keeper.playing = keeper.folder / playing_recording_name();
    std::string error;
    if (!keeper.playing_lock.take(keeper.playing, error) ||
        !keeper.recorder.open(keeper.playing.u8string(), seed, game_version(), error, day)) {
        std::error_code ignored;
        std::filesystem::remove(keeper.playing, ignored);
        keeper.playing_lock.release();
        cannot_keep(keeper, keeper.playing.u8string() + ": " + error);
        return;
    }
    keeper.keeping = true;
}

// Where a frame's input comes from, and where it goes: the player's events, written to a
// recording when one is made, or a recorded game's frames in their order.
struct frame_source {
    const replay* playback = nullptr;   // the recorded game being played back, if any
    std::size_t frames_played = 0;      // so far; the next recorded frame's index in playback
    frame_state player;                 // the pointer, button and Space as the events leave them
    replay_writer* recorder = nullptr;  // while a recording is being made
    std::string record_path;            // as the player named it, for the messages
    std::uint32_t day = 0;              // a day's game's day (YYYYMMDD), 0 for an ordinary one
    game_keeper* keeper = nullptr;      // the game kept in the player's folder, if it is
    board_link* board = nullptr;        // where each finished game is sent, if anywhere
    bool again_asked = false;           // Enter was pressed in this frame's events
};

// The player is told on screen as well: a game started from the desktop has no terminal.
void recording_stopped(frame_source& source, hud& overlay, const std::string& reason) {
    std::fprintf(stderr, "pitfling: recording to %s stopped after %zu frames: %s\n",
                 source.record_path.c_str(), source.recorder->frames_written(), reason.c_str());
    overlay.notice = "Recording stopped: " + reason;
    source.recorder = nullptr;
}

void record(frame_source& source, hud& overlay, const frame_input& input) {
    std::string error;
    if (source.keeper && source.keeper->keeping && !source.keeper->recorder.write(input, error)) {
        cannot_keep(*source.keeper, source.keeper->playing.u8string() + ": " + error);
    }
    if (!source.recorder) return;
    if (!source.recorder->write(input, error)) recording_stopped(source, overlay, error);
}

// The game is over (the clock ran out, or the player left): it enters its table, and the end
// screen says where it stands, or the player is told why it could not be kept. True when kept.
bool enter_the_game(game_keeper& keeper, const frame_source& source, const world& game_world,
                    hud& overlay) {
    if (!keeper.keeping) {
        if (keeper.failed) overlay.standing = not_kept_text;
        return false;
    }
    keeper.recorder.close();
    keeper.keeping = false;
    const std::string line = summary_line(game_world, source.frames_played, source.day);
    const kept_outcome outcome = keep_finished_game(keeper.folder, keeper.playing, line, source.day,
                                                    static_cast<std::int64_t>(std::time(nullptr)));
    // Held until its recording is kept: a game starting meanwhile would take it in as well.
    keeper.playing_lock.release();
    if (!outcome.kept) {
        std::fprintf(stderr, "pitfling: this game cannot be kept: %s\n", outcome.error.c_str());
    }
    overlay.standing = standing_text(outcome);
    return outcome.kept;
}

// Once a game: kept, and the page around the game told (in the browser it saves the folder). A
// game whose clock ran out, once kept, goes to the board when one was named; one left before its
// end does not.
void keep_the_game(frame_source& source, const world& game_world, hud& overlay, bool finished) {
    if (!source.keeper || source.keeper->over) return;
    source.keeper->over = true;
    const bool kept = enter_the_game(*source.keeper, source, game_world, overlay);
    tell_page_game_over(kept);
    if (kept && finished && source.board) {
        source.board->send(source.keeper->folder / last_recording_name, overlay.board);
    }
}

// Unless the player asked for nothing to be kept, or watches a recording, the game records
// itself into the player's folder from its first frame of play.
void start_keeping(const options& chosen, std::uint32_t seed, std::uint32_t day,
                   game_keeper& keeper) {
    if (chosen.no_save || !chosen.replay_path.empty()) return;
    std::string error;
    if (!make_save_folder(std::filesystem::u8path(chosen.save_directory), keeper.folder, error)) {
        cannot_keep(keeper, error);
        return;
    }
    take_in_killed_games(keeper.folder);
    begin_playing_file(keeper, seed, day);
}

// The next frame's input: the player's (the clock read, the events taken, the frame recorded) or
// the recording's next frame; none when a recorded game has no frame left.
std::optional<frame_input> next_input(frame_source& source, frame_state& state, hud& overlay) {
    if (source.playback) {
        if (source.frames_played == source.playback->frames.size()) return std::nullopt;
        if (take_leaving_events()) quit_game();
        return source.playback->frames[source.frames_played++];
    }
    const bool ticked = clock_moved_on(state, wall_clock);
    source.again_asked = false;
    const bool quit = take_events(source.player, source.again_asked);
    const frame_input input = input_of(source.player, ticked, quit);
    ++source.frames_played;
    record(source, overlay, input);
    return input;
}

// Enter on the end screen: another game at once, without the story. A recording the player asked
// for holds the game before, which ends here with its figures; the new game is kept as the first
// was, unless the folder could not be used.
void another_game(running_game& game, world*& game_world, frame_source& source,
                  frame_state& state) {
    if (source.recorder) {
        std::printf("%s\n", summary_line(*game_world, source.frames_played, source.day).c_str());
        std::fflush(stdout);
        source.recorder->close();
        source.recorder = nullptr;
    }
    const auto seed =
        source.day != 0 ? day_seed(source.day) : static_cast<std::uint32_t>(std::time(nullptr));
    delete game_world;
    game_world = new world(seed);
    state = frame_state{};
    state.last_second = wall_clock();
    source.frames_played = 0;
    game.overlay.shown_score = 0;
    game.overlay.notice.clear();
    game.overlay.standing.clear();
    game.overlay.board.clear();
    if (source.board) source.board->game_started();
    if (source.keeper) source.keeper->over = false;
    if (source.keeper && !source.keeper->failed)
        begin_playing_file(*source.keeper, seed, source.day);
    tell_page_game_begun();
}

[[noreturn]] void run_frames(running_game& game, world*& game_world_at, frame_source& source) {
    frame_state state;
    state.last_second = wall_clock();
    frame_picture picture(game.art, game.overlay);
    for (;;) {
        // Enter on the end screen, or the page's "Play again" (asked only there).
        if (!source.playback && state.seconds_left == 0 &&
            (source.again_asked || page_asks_for_another_game())) {
            another_game(game, game_world_at, source, state);
        }
        world& game_world = *game_world_at;
        const std::optional<frame_input> input = next_input(source, state, game.overlay);
        if (!input || !play_frame(state, game_world, *input, &picture)) {
            // A recorded game, live or played back, ends with its figures.
            const std::uint32_t day = source.playback ? source.playback->day : source.day;
            const std::string line = summary_line(game_world, source.frames_played, day);
            if (source.playback || source.recorder) std::printf("%s\n", line.c_str());
            keep_the_game(source, game_world, game.overlay, state.seconds_left == 0);
            if (source.board) source.board->finish();
            quit_game();
        }
        // The kept recording ends with the clock; the end screen's frames are no part of the game.
        if (state.seconds_left == 0) keep_the_game(source, game_world, game.overlay, true);
        if (source.board) source.board->look(game.overlay.board);
        game.cues.play(game_world.sounds);
        SDL_GL_SwapBuffers();
        SDL_Delay(frame_sleep_ms);
    }
}

// The recording's file is opened before anything else starts: a path that cannot be written ends
// the game before a window opens. Its old content stays until the recording begins, and a file
// made here for a game that never began is removed again.
bool open_recording(const options& chosen, replay_writer& recorder) {
    if (chosen.record_path.empty()) return true;
    std::string error;
    if (recorder.open(chosen.record_path, error)) return true;
    std::fprintf(stderr, "pitfling: cannot record to %s: %s\n", chosen.record_path.c_str(),
                 error.c_str());
    return false;
}

bool enter_data_folder(const options& chosen) {
    const std::string data_folder =
        chosen.data_directory.empty() ? default_data_folder() : chosen.data_directory;
    std::string error;
    if (data_folder.empty() || enter_folder(data_folder, error)) return true;
    std::fprintf(stderr, "pitfling: cannot use the data folder %s: %s\n", data_folder.c_str(),
                 error.c_str());
    return false;
}

// SDL, every subsystem one at a time (a single one that cannot start, no sound device say, would
// fail a combined SDL_Init and leave the library unable to open even the window), then the
// window. Returns 0, or the status to leave with.
int open_game_window(const options& chosen) {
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
    return 0;
}

// Today's date for a day's game, told before anything starts; 0 for an ordinary game. The day
// is taken once: a day's game begun before midnight stays that day's game.
bool choose_day(const options& chosen, std::uint32_t& day) {
    day = 0;
    if (!chosen.daily) return true;
    day = day_of(static_cast<std::int64_t>(std::time(nullptr)));
    if (day != 0) return true;
    std::fprintf(stderr,
                 "pitfling: cannot tell today's date for the day's game: the clock says "
                 "a time outside %s to %s\n",
                 day_text(first_day).c_str(), day_text(last_day).c_str());
    return false;
}

// The frames' source and the game's seed: a recording played back starts from its own seed; a
// day's game from its day's; a new game from the clock, written to the recording when one is
// made.
std::uint32_t choose_source(const options& chosen, const replay& recorded, std::uint32_t day,
                            replay_writer& recorder, frame_source& source, hud& overlay) {
    if (!chosen.replay_path.empty()) {
        source.playback = &recorded;
        return recorded.seed;
    }
    const auto seed = day != 0 ? day_seed(day) : static_cast<std::uint32_t>(std::time(nullptr));
    source.day = day;
    if (recorder.is_open()) {
        source.recorder = &recorder;
        source.record_path = chosen.record_path;
        std::string error;
        if (!recorder.begin(seed, game_version(), error, day)) {
            recording_stopped(source, overlay, error);
        }
    }
    return seed;
}

// --scores: the tables in the player's folder, printed.
int print_tables(const options& chosen) {
    std::filesystem::path folder;
    std::string text, error;
    if (!find_save_folder(chosen.save_directory, folder, error) ||
        !tables_text(folder, text, error)) {
        std::fprintf(stderr, "pitfling: cannot read the kept games: %s\n", error.c_str());
        return unusable_file_status;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

// The file --replay names: the recording of the best or the last game kept, or the file itself.
bool replay_file(const options& chosen, std::string& path) {
    path = chosen.replay_path;
    const bool best = path == replay_best;
    if (!best && path != replay_last) return true;
    std::filesystem::path folder, recording;
    std::string error;
    if (!find_save_folder(chosen.save_directory, folder, error) ||
        !kept_recording(folder, best, recording, error)) {
        std::fprintf(stderr, "pitfling: cannot replay the %s game: %s\n", path.c_str(),
                     error.c_str());
        return false;
    }
    path = recording.u8string();
    return true;
}

}  // namespace

int run_game(const options& chosen) {
    if (chosen.scores) return print_tables(chosen);
    replay recorded;
    std::string replay_path;
    if (!replay_file(chosen, replay_path) ||
        (!replay_path.empty() && !read_recording(program_name, replay_path, recorded))) {
        return unusable_file_status;
    }
    std::uint32_t day = 0;
    if (!choose_day(chosen, day)) return unusable_file_status;
    replay_writer recorder;
    if (!open_recording(chosen, recorder) || !enter_data_folder(chosen)) {
        return unusable_file_status;
    }
    if (chosen.headless) {
        std::printf("%s\n", replay_summary(recorded).c_str());
        std::fflush(stdout);
        return 0;
    }

    ask_for_scaled_window(chosen);  // read by the SDL layer when it starts
    // The music and the pictures are decoded on the second core while SDL starts and the window
    // opens (which takes longer), and each joins the mixer or its texture whole in its place in
    // the load order.
    decoding_ahead ahead(music_path, picture_paths(),
                         can_start_threads() ? decoding_ahead::where::own_thread
                                             : decoding_ahead::where::when_taken);
    if (const int status = open_game_window(chosen)) return status;

    auto* game = new running_game;  // kept to the end: the process ends inside the frame loop
    load_assets(*game, ahead);
    const auto music_now = [game, &ahead] {
        if (music_after_first_frame()) start_music(game->sounds, ahead);
    };

    frame_source source;
    const std::uint32_t seed =
        choose_source(chosen, recorded, day, recorder, source, game->overlay);
    auto* game_world = new world(seed);
    glEnable(GL_BLEND);
    // A recorded game starts where the recording did: at the first frame of play.
    if (source.playback) {
        music_now();
    } else {
        run_intro(game->art.hud_font, music_now);
        // Begun after the story, so that a game left in it leaves nothing behind.
        auto* keeper = new game_keeper;  // kept to the end, as the game is
        start_keeping(chosen, seed, day, *keeper);
        source.keeper = keeper;
        if (!chosen.board_url.empty()) {
            source.board = new board_link(chosen.board_url, chosen.board_name);  // kept to the end
        }
    }
    run_frames(*game, game_world, source);
}
