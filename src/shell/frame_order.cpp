// The one order of a frame, around the rules of frame.cpp and the world's step, with the drawing
// of frame_draw.cpp in its places. Depends on the frame's rules, the world, the frame's picture
// and the shared shot segment and flood height.
#include "shell/frame_order.h"

#include "services/services.h"
#include "shell/frame.h"
#include "shell/frame_draw.h"
#include "world/world.h"

bool play_frame(frame_state& state, world& game_world, const frame_input& input,
                frame_picture* picture) {
    if (input.clock_ticked) tick_once(state);
    move_water(state, water_level);
    apply_input(state, input);
    if (input.quit) return false;
    run_frame(state, game_world, picture);
    return true;
}

void run_frame(frame_state& state, world& game_world, frame_picture* picture) {
    if (const auto force = work_lever(state)) game_world.launch(*force);
    if (picture) picture->begin();
    aim_gun(state);
    cast_shot(state, shot_ray);
    game_world.update_spike_field(picture != nullptr);
    if (picture) picture->draw_scenery(game_world, state);
    game_world.run_frame(picture);
    if (picture) picture->finish(state);
    state.mouse_was_down = state.mouse_down;
}
