// Start-up and the frame loop: opens the window, sets the fixed GL state, loads every asset in
// its order, builds the world, plays the intro and then runs the fourteen steps of a frame. The
// rules of each step live in frame.cpp; this file only pumps SDL and orders the drawing.
#include "shell/game.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "audio/mixer.h"
#include "gfx/camera.h"
#include "gfx/font.h"
#include "gfx/mesh.h"
#include "gfx/texture.h"
#include "shell/frame.h"
#include "shell/hud.h"
#include "shell/intro.h"
#include "services/services.h"
#include "world/world.h"

namespace {
constexpr int window_width = 640;
constexpr int window_height = 480;
constexpr Uint32 frame_sleep_ms = 10;

// The camera stands above the room's open side and looks 0.7 rad down toward -x.
constexpr double camera_x = 30.0, camera_y = 0.0, camera_z = 100.0;
constexpr double camera_pitch = -0.7;
constexpr double camera_yaw = 3.141592653589793;
constexpr double camera_near = 1.0, camera_far = 100000.0;

constexpr double room_half = 100.0;  // the floor spans -100..100 in x and y

mesh shotgun_mesh;  // the player's gun, loaded once at start-up

std::time_t wall_clock() {
    return std::time(nullptr);
}

// With no display to reach, SDL falls back to a video driver that draws nowhere; the game would
// then play on unseen. Such a driver counts only when it was asked for by name.
bool on_a_real_display() {
    char name[32] = "";
    if (!SDL_VideoDriverName(name, sizeof name)) return false;
    if (std::strcmp(name, "offscreen") != 0 && std::strcmp(name, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strcmp(asked, name) == 0;
}

// A renderer that rasterises on the CPU pays for every multisample four times over and then
// resolves them: on Mesa's llvmpipe it halves the frame rate, and the game runs one step a frame.
bool software_renderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, name)) return true;
    }
    return false;
}

void drop_multisampling() {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

bool open_window(int bits_per_pixel) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    if (SDL_SetVideoMode(window_width, window_height, bits_per_pixel, SDL_OPENGL)) {
        if (!software_renderer()) return true;
        // Smooth edges cost a software renderer half its frames: open the window again without.
        drop_multisampling();
        return SDL_SetVideoMode(window_width, window_height, bits_per_pixel, SDL_OPENGL) != nullptr;
    }
    drop_multisampling();
    return SDL_SetVideoMode(window_width, window_height, bits_per_pixel, SDL_OPENGL) != nullptr;
}

void set_fixed_gl_state() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHT0);

    // Given while the model-view matrix is the identity, so the light stays fixed to the viewer.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[] = {0.5f, 0.5f, 0.5f, 0.3f};
    const GLfloat specular[] = {0.2f, 0.2f, 0.2f, 0.5f};
    const GLfloat position[] = {-8.0f, 1.0f, 6.0f, 0.2f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void load_assets(mixer& sounds, int& music) {
    stone_texture.load("textures/stone.png");
    pull_texture.load("textures/pull.png");
    fabric_texture.load("textures/fabric.png");
    shotgun_texture.load("textures/shotgun.png");
    crosshair_texture.load("textures/crosshair.png");
    blood_texture.load("textures/blood.png");
    load_sound_cues(sounds);
    music = sounds.load("sounds/music.mp3");
    shotgun_mesh.load("models/shotgun.bzw");
    init_font_library();
    hud_font.load("fonts/Skir.ttf");
    popup_font.load("fonts/Skir.ttf");
}

void take_events(frame_state& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (apply_event(state, event) == event_result::quit) quit_game();
    }
}

void draw_shotgun(const frame_state& state) {
    glPushMatrix();
    glColor3ub(255, 255, 255);
    glTranslated(30.0, 0.0, 95.0);
    glScaled(7.0, 7.0, 7.0);
    glRotated(state.gun_pitch, 0.0, 1.0, 0.0);
    glRotated(state.gun_yaw, 0.0, 0.0, 1.0);
    glRotated(90.0, 1.0, 0.0, 0.0);
    glEnable(GL_TEXTURE_2D);
    shotgun_texture.bind();
    shotgun_mesh.draw();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

void draw_water_plane(double level) {
    glColor4ub(10, 20, 200, 170);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(-room_half, -room_half, level);
    glVertex3d(-room_half, room_half, level);
    glVertex3d(room_half, room_half, level);
    glVertex3d(room_half, -room_half, level);
    glEnd();
    glFlush();
}

void set_screen_projection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, window_width, window_height, 0.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

[[noreturn]] void run_frames(world& game_world) {
    frame_state state;
    state.last_second = wall_clock();
    for (;;) {
        tick_clock(state, wall_clock);
        glEnable(GL_LIGHTING);
        move_water(state, water_level);
        take_events(state);
        if (const auto force = work_lever(state)) game_world.launch(*force);

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        set_camera(camera_x, camera_y, camera_z, window_width, window_height, 0.0, camera_pitch,
                   camera_yaw, camera_near, camera_far);
        aim_gun(state);
        draw_shotgun(state);
        cast_shot(state, shot_ray);
        game_world.update_and_draw();
        draw_water_plane(water_level);

        glDisable(GL_LIGHTING);
        set_screen_projection();
        if (state.seconds_left > 0) {
            draw_hud(state);
        } else {
            draw_end_screen();
        }

        SDL_GL_SwapBuffers();
        SDL_Delay(frame_sleep_ms);
        state.mouse_was_down = state.mouse_down;
    }
}
}  // namespace

int run_game() {
    // Every subsystem, one at a time: a single one that cannot start (no sound device, say)
    // would fail a combined SDL_Init and leave the library unable to open even the window.
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    for (const Uint32 subsystem : {SDL_INIT_AUDIO, SDL_INIT_CDROM, SDL_INIT_JOYSTICK}) {
        SDL_InitSubSystem(subsystem);
    }
    const SDL_VideoInfo* display = SDL_GetVideoInfo();
    if (!display || !on_a_real_display()) return 2;
    const int bits_per_pixel = display->vfmt ? display->vfmt->BitsPerPixel : 0;
    IMG_Init(IMG_INIT_PNG);
    if (!open_window(bits_per_pixel)) return 0;
    SDL_WM_SetCaption("Pitfling", "Pitfling");
    set_fixed_gl_state();

    // Made once and kept for the whole run, like everything loaded here.
    mixer* sounds = new mixer;
    int music = 0;
    load_assets(*sounds, music);
    sounds->get(music).set_playing(true);
    sounds->get(music).set_looping(true);

    random_seed(static_cast<unsigned>(std::time(nullptr)));
    world* game_world = new world;
    glEnable(GL_BLEND);
    run_intro();
    run_frames(*game_world);
}
