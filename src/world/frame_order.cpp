// The one order of a frame, around the rules of frame.cpp and the world's step, with the picture's
// drawing in its places. Depends on the frame's rules and the world.
#include "world/frame_order.h"

#include "world/frame.h"
#include "world/world.h"

bool play_frame(frame_state& state, world& game_world, const frame_input& input,
                frame_drawing* picture) {
    game_world.sounds.clear();
    if (input.clock_ticked) tick_once(state);
    move_water(state, game_world.water_level);
    apply_input(state, input);
    if (input.quit) return false;
    play_frame_from_lever(state, game_world, picture);
    return true;
}

void play_frame_from_lever(frame_state& state, world& game_world, frame_drawing* picture) {
    if (const auto force = work_lever(state)) game_world.launch(*force);
    if (picture) picture->begin();
    aim_gun(state);
    cast_shot(state, game_world);
    game_world.update_spike_field(picture != nullptr);
    if (picture) picture->draw_scenery(game_world, state);
    game_world.move_everything(picture);
    if (picture) picture->finish(game_world, state);
    state.mouse_was_down = state.mouse_down;
}
