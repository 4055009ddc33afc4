// The order of a frame: the clock, the flood water, the frame's input, the lever, the aim, the
// shot and the world's step, with the picture drawn around them when one is given. The game in
// its window, a recorded game played back in it and a recorded game played headless all run
// their frames through here, so that they are one game: the same rules in the same order, drawing
// the same random numbers. Depends on the frame's rules and the world; the picture is the view's,
// behind the frame_drawing interface.
#pragma once

#include "world/world_drawing.h"

class world;
struct frame_input;
struct frame_state;

// What draws a frame around its rules: begin before the aim and the shot, the scenery after the
// spike field's rules, the world's people, drops and popups as its step reaches them, and finish
// after the step (the water, the HUD). The picture draws no random number.
class frame_drawing : public world_drawing {
public:
    virtual void begin() = 0;
    virtual void draw_scenery(const world& scene, const frame_state& state) = 0;
    virtual void finish(const world& scene, const frame_state& state) = 0;

protected:
    ~frame_drawing() = default;
};

// One whole frame from its input: the sounds of the frame before are forgotten, the clock ticks
// where the input says, the water moves by the Space held before, then the frame takes the
// input's pointer, button and Space, and the frame goes on from the lever
// (play_frame_from_lever). False when the player left the game in this frame: it ends there,
// unfinished, as the game does at once.
bool play_frame(frame_state& state, world& game_world, const frame_input& input,
                frame_drawing* picture);

// The frame from the lever on, with the input already in the state: the lever (a release
// launches), the aim and the shot, the spike field's rules, the scenery and the gun, the world's
// people, queue, blood and popups, the water and the HUD. Without a picture nothing is drawn and
// the game is the same.
void play_frame_from_lever(frame_state& state, world& game_world, frame_drawing* picture);
