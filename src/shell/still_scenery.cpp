// The still scenery: the picture's upkeep from the world's scenery revision, and the frame's
// start drawn or copied. Depends on the world's drawing and the still picture.
#include "shell/still_scenery.h"

#include <algorithm>

#include "world/person.h"
#include "world/world.h"

void still_scenery::draw(const world& scene, bool keep) {
    standing.clear();
    if (!keep || refused || !picture.start()) {
        // A refusal is for good: the context will not change what it offers.
        refused = refused || keep;
        scene.draw_scenery();
        return;
    }
    standing = scene.standing_still();
    if (!picture.holds_picture() || drawn_revision != scene.scenery_revision()) {
        picture.begin_drawing();
        scene.draw_spike_field_facing();
        scene.draw_room();
        for (const person* body : standing) body->draw();
        picture.end_drawing();
        drawn_revision = scene.scenery_revision();
    }
    picture.put_back();  // over every pixel: the frame needs no clear
    world::leave_room_state();
    ++copied;
}

bool still_scenery::holds(const person& body) const {
    return std::find(standing.begin(), standing.end(), &body) != standing.end();
}
