// The order of a frame: the clock, the flood water, the frame's input, the lever, the aim, the
// shot and the world's step, with the picture drawn around them when one is given. The game in
// its window, a recorded game played back in it and a recorded game played headless all run
// their frames through here, so that they are one game: the same rules in the same order, drawing
// the same random numbers. Depends on the frame's rules, the world and the frame's picture.
#pragma once

class frame_picture;
class world;
struct frame_input;
struct frame_state;

// One whole frame from its input: the clock ticks where the input says, the water moves by the
// Space held before, then the frame takes the input's pointer, button and Space, and the frame
// runs on (run_frame). False when the player left the game in this frame: it ends there,
// unfinished, as the game does at once.
bool play_frame(frame_state& state, world& game_world, const frame_input& input,
                frame_picture* picture);

// The frame from the lever on, with the input already in the state: the lever (a release
// launches), the aim and the shot, the spike field's rules, the scenery and the gun, the world's
// people, queue, blood and popups, the water and the HUD. Without a picture nothing is drawn and
// the game is the same.
void run_frame(frame_state& state, world& game_world, frame_picture* picture);
