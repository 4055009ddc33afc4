// The picture of a frame: the fixed GL state set once after the window opens, and one frame's
// drawing in the frame loop's order (clear, camera, the shotgun, the world, the flood water, the
// HUD or the end screen), without the buffer swap. The aim, the shot and the world's update are
// made between the drawing steps, as the world moves while it is drawn. The frame loop in
// game.cpp and the golden-image test both draw through here. Depends on GL, the frame state, the
// world, the camera and the HUD.
#pragma once

class mesh;
class world;
struct frame_state;

constexpr int window_width = 640;
constexpr int window_height = 480;

// The player's gun, loaded once at start-up.
extern mesh shotgun_mesh;

// Texturing, blending function, depth test and the light that stays fixed to the viewer.
void set_fixed_gl_state();

// The steps of a frame's picture, for benchmarks that time them one by one.
void set_game_camera();
void draw_shotgun(const frame_state& state);
void draw_water_plane(double level);
void set_screen_projection();

// One frame from the clear to the HUD: the aim and the shot are taken, the world is stepped and
// drawn, the HUD's crosshair and score climb. On a software renderer the spikes, the room and the
// people in line come from a still picture (the world's keep_still); the second form chooses.
void draw_frame(frame_state& state, world& game_world);
void draw_frame(frame_state& state, world& game_world, bool keep_still);
