// The on-screen layer drawn over the scene at the end of every frame: while the game runs, the
// lever handle and its track, the spinning crosshair at the pointer, the climbing score and the
// clock; once the clock has run out, the end screen with the father's word, the final score and
// the longest juggle. The HUD keeps what is its own from frame to frame: the score as shown, the
// crosshair's spin and a notice for the player. Depends on GL, the frame state, the world's score,
// and the pictures and HUD font of the assets.
//
// Both drawing functions expect what the frame sets up before them: lighting off, an orthographic
// projection over the picture (x 0..640 to the right, y 0..480 downward, z -10..10), model-view
// identity, depth testing and blending on.
#pragma once

#include <cstdint>
#include <string>

class font;
class vertex_batch;
class world;
struct assets;
struct frame_state;

// A line of text in white, centred on (x, y) of the picture, scale pixels to the text unit,
// upright on the y-down picture.
void draw_centred_text(font& lettering, const char* text, double x, double y, double scale);

class hud {
public:
    // The HUD of a running game: the score shown climbs toward the world's, the crosshair turns.
    void draw(const frame_state& state, const world& scene, assets& art);
    // The end screen that replaces the HUD once the clock reads 0.
    void draw_end_screen(const world& scene, assets& art);

    // The score as the HUD shows it: it climbs toward the world's score, 25 points a frame.
    std::int32_t shown_score = 0;
    // The crosshair's spin in degrees: a full turn every 100 frames.
    double crosshair_angle = 0.0;
    // A line for the player at the foot of the HUD and the end screen, empty unless something
    // went wrong that they should know of (a recording that stopped).
    std::string notice;
    // A line on the end screen saying where the game stands among the games kept ("NEW BEST"),
    // or that it could not be kept; empty when nothing is kept (a replay, --no-save).
    std::string standing;
    // A line on the end screen under the standing, with the board's answer for the game it was
    // sent to ("SENDING TO THE BOARD", its place there, the board's sentence); empty when the
    // game is sent nowhere.
    std::string board;

private:
    void climb_shown_score(std::int32_t score);
    void draw_crosshair(const frame_state& state, vertex_batch& pictures, assets& art);
};
