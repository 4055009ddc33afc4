// The on-screen layer drawn over the scene at the end of every frame: while the game runs, the
// lever handle and its track, the spinning crosshair at the pointer, the climbing score and the
// clock; once the clock has run out, the end screen with the father's word, the final score and
// the longest juggle. Depends on the frame state, the textures and hud_font of the shell's
// services, and the score of the world.
//
// Both drawing functions expect what the frame loop sets up before them: lighting off, an
// orthographic projection over the window (x 0..640 to the right, y 0..480 downward, z -10..10),
// model-view identity, depth testing and blending on.
#pragma once

#include <cstdint>
#include <string>

struct frame_state;

// The score as the HUD shows it: it climbs toward the world's score, 25 points a frame.
extern std::int32_t shown_score;
// A line for the player at the foot of the HUD and the end screen, empty unless something went
// wrong that they should know of (a recording that stopped). Written by the frame loop.
extern std::string hud_notice;

// A line of hud_font text in white, centred on (x, y) of the window, scale window pixels to the
// text unit, upright on the y-down window.
void draw_centred_text(const char* text, double x, double y, double scale);

// The HUD of a running game. Advances state.crosshair_angle; reads the lever offset, the pointer
// and the clock.
void draw_hud(frame_state& state);

// The end screen that replaces the HUD once the clock reads 0.
void draw_end_screen();
