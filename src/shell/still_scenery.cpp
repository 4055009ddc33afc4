// The still scenery: the pictures' upkeep from the world's revisions, and the frame's start drawn
// or copied. Depends on the world's drawing and the still picture.
#include "shell/still_scenery.h"

#include <algorithm>

#include "world/person.h"
#include "world/world.h"

bool still_scenery::pictures_ready() {
    // Both pictures are made for the frame bound now; a new frame (after a switch to fullscreen,
    // say) gets new, empty ones. A refusal is for good: the context will not change what it
    // offers.
    if (refused) return false;
    if (!room.start() || !scene.start()) {
        refused = true;
        return false;
    }
    return true;
}

void still_scenery::draw(const world& scene_world, bool keep) {
    standing.clear();
    if (!keep || !pictures_ready()) {
        scene_world.draw_scenery();
        return;
    }
    if (!room.holds_picture()) {
        room.begin_drawing();
        scene_world.draw_room();
        room.end_drawing();
    }

    const std::vector<const person*> still = scene_world.standing_still();
    // The line's revision matters only while someone stands in the picture: while the line
    // walks, the picture holds the room and the spikes alone and stays as it is.
    const contents now{scene_world.spike_field.revision,
                       still.empty() ? 0 : scene_world.line_revision(), still.size()};
    const bool spikes_changed = now.spikes != spikes_last_frame;
    const bool spikes_moving = spikes_changed && spikes_changed_before;
    spikes_last_frame = now.spikes;
    spikes_changed_before = spikes_changed;
    ++copied;

    if (scene.holds_picture() && now == in_scene) {
        scene.put_back();  // over every pixel: the frame needs no clear
        standing = still;
        scene_world.leave_spike_field_state();
        return;
    }
    if (spikes_moving) {
        // The spikes changed on the frame before as well: a picture of them would serve this
        // frame alone. The room comes from its picture, the spikes are drawn over it, and the
        // people standing still are drawn by the frame.
        room.put_back();
        scene_world.draw_spike_field_facing();
        return;
    }
    scene.begin_drawing_from(room);
    scene_world.draw_spike_field_facing();
    for (const person* body : still) body->draw();
    scene.end_drawing();
    in_scene = now;
    scene.put_back();
    standing = still;
    scene_world.leave_spike_field_state();
}

bool still_scenery::holds(const person& body) const {
    return std::find(standing.begin(), standing.end(), &body) != standing.end();
}
