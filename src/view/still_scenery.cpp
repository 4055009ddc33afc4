// The still scenery: the pictures' upkeep from the world's revisions and the aim, and the frame's
// start drawn or copied. Depends on the world's drawing, the shotgun's and the still picture.
#include "view/still_scenery.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "view/assets.h"
#include "view/person_draw.h"
#include "view/room_draw.h"
#include "view/scene.h"
#include "view/spike_draw.h"
#include "world/frame.h"
#include "world/person.h"
#include "world/world.h"

namespace {
// The people a picture holds, in the order given, gathered and sent as the frame sends its own.
void draw_people(const std::vector<const person*>& bodies, assets& art) {
    people_drawing gathered;
    for (const person* body : bodies) gathered.add(*body, art);
    gathered.send(art);
}

// A flung body joins the picture once it has lain still this many frames: one that only pauses
// in its flight is not worth a new picture.
constexpr int frames_to_lie_still = 5;
}  // namespace

still_scenery::gun_leftovers still_scenery::gun_leftovers_now() {
    gun_leftovers left;
    glGetFloatv(GL_CURRENT_COLOR, left.colour);
    glGetFloatv(GL_CURRENT_NORMAL, left.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, left.texcoord);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &left.texture);
    return left;
}

void still_scenery::leave_gun_state(const gun_leftovers& left) {
    glColor4fv(left.colour);
    glNormal3fv(left.normal);
    glTexCoord4fv(left.texcoord);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(left.texture));
}

void still_scenery::watch_bodies(const world& scene_world) {
    for (auto& [body, seen] : bodies_seen) seen.present = false;
    std::vector<const person*> lying;
    std::vector<double> points;
    for (const auto& body : scene_world.bodies) {
        if (!body->launched || body->removed) continue;
        points.clear();
        for (const auto& p : body->points) points.insert(points.end(), {p->x, p->y, p->z});
        seen_body& seen = bodies_seen[body.get()];
        seen.present = true;
        if (points == seen.points) {
            ++seen.frames_still;
        } else {
            seen.points = points;
            seen.frames_still = 0;
        }
        if (seen.frames_still >= frames_to_lie_still) lying.push_back(body.get());
    }
    for (auto it = bodies_seen.begin(); it != bodies_seen.end();) {
        it = it->second.present ? std::next(it) : bodies_seen.erase(it);
    }
    if (lying != bodies_lying) {
        bodies_lying = lying;
        ++lying_revision;
    }
}

bool still_scenery::pictures_ready() {
    // Both pictures are made for the frame bound now; a new frame (after a switch to fullscreen,
    // say) gets new, empty ones. A refusal is for good: the context will not change what it
    // offers.
    if (refused) return false;
    if (!room.start() || !scene.start() || !framed.start() || !room_and_line.start()) {
        refused = true;
        return false;
    }
    return true;
}

void still_scenery::draw(const world& scene_world, const frame_state& state, assets& art,
                         bool keep) {
    held.clear();
    whole = nullptr;
    const aim now_aim{state.gun_yaw, state.gun_pitch};
    const this_frame frame{scene_world, art, now_aim, now_aim == aim_last_frame};
    aim_last_frame = now_aim;
    if (!keep || !pictures_ready()) {
        draw_scenery(scene_world, art);
        draw_gun(frame);
        return;
    }
    draw_room_once(art);
    watch_bodies(scene_world);
    const std::vector<const person*> standing = scene_world.standing_still();
    const std::vector<const person*> still = still_people(scene_world, standing);
    // The line's revision matters only while someone stands in the picture: while the line
    // walks, the picture holds the room and the spikes alone and stays as it is.
    const contents now{scene_world.spike_field.revision,
                       standing.empty() ? 0 : scene_world.line_revision(),
                       bodies_lying.empty() ? 0 : lying_revision, still.size()};
    const bool spikes_moving = spikes_move(now.spikes);
    ++copied;

    if (scene.holds_picture() && now == in_scene) {
        put_back_scene(frame, now, still);
    } else if (spikes_moving) {
        draw_spikes_over_room(frame, now, standing);
    } else {
        draw_scene_anew(frame, now, still);
    }
}

void still_scenery::draw_gun(const this_frame& frame) {
    draw_shotgun(frame.now_aim.yaw, frame.now_aim.pitch, frame.art);
}

void still_scenery::draw_room_once(assets& art) {
    if (room.holds_picture()) return;
    room.begin_drawing();
    ++drawn_count;
    draw_room(art);
    room.end_drawing();
}

std::vector<const person*> still_scenery::still_people(
    const world& scene_world, const std::vector<const person*>& standing) const {
    // In the world's order, as the frame would draw them.
    std::vector<const person*> still;
    for (const auto& body : scene_world.bodies) {
        const person* one = body.get();
        if (std::find(standing.begin(), standing.end(), one) != standing.end() ||
            std::find(bodies_lying.begin(), bodies_lying.end(), one) != bodies_lying.end()) {
            still.push_back(one);
        }
    }
    return still;
}

bool still_scenery::spikes_move(std::uint64_t spike_revision) {
    const bool changed = spike_revision != spikes_last_frame;
    const bool moving = changed && spikes_changed_before;
    spikes_last_frame = spike_revision;
    spikes_changed_before = changed;
    return moving;
}

void still_scenery::put_back_scene(const this_frame& frame, const contents& now,
                                   const std::vector<const person*>& still) {
    held = still;
    if (!bodies_lying.empty()) ++copied_with_bodies;
    const spikefield& spikes = frame.scene.spike_field;
    if (framed.holds_picture() && scene_in_framed == now && aim_in_framed == frame.now_aim) {
        framed.put_back();  // over every pixel, the gun's included
        whole = &framed;
        ++copied_with_gun;
        leave_spike_field_state(spikes);
        leave_gun_state(left_by_gun);
        return;
    }
    if (frame.aim_rests) {
        // The aim rested for a frame: it may rest for many. The gun goes into a picture of its
        // own over the scene's, drawn exactly as the frame would draw it.
        ++drawn_count;
        framed.begin_drawing_from(scene);
        leave_spike_field_state(spikes);
        draw_gun(frame);
        left_by_gun = gun_leftovers_now();
        framed.end_drawing();
        framed.put_back();
        whole = &framed;
        scene_in_framed = now;
        aim_in_framed = frame.now_aim;
        ++copied_with_gun;
        return;
    }
    scene.put_back();  // over every pixel: the frame needs no clear
    leave_spike_field_state(spikes);
    draw_gun(frame);
}

void still_scenery::draw_spikes_over_room(const this_frame& frame, const contents& now,
                                          const std::vector<const person*>& standing) {
    // The spikes changed on the frame before as well: a picture of them would serve this frame
    // alone. The room comes from its picture, the spikes are drawn over it, and the people
    // standing still are drawn by the frame. A picture of the room holds the people standing in
    // line as well, and the gun while the aim rests: the spikes lie behind the gun and in front of
    // the line, far from both, so whether drawn before them or after they lose and win the same
    // pixels; they are drawn after.
    const behind_spikes now_behind{frame.aim_rests ? frame.now_aim : aim{}, frame.aim_rests,
                                   now.line, standing.size()};
    if (!(room_and_line.holds_picture() && in_room_and_line == now_behind)) {
        ++drawn_count;
        room_and_line.begin_drawing_from(room);
        if (frame.aim_rests) {
            draw_gun(frame);
            left_by_gun = gun_leftovers_now();
        }
        draw_people(standing, frame.art);
        room_and_line.end_drawing();
        in_room_and_line = now_behind;
    }
    room_and_line.put_back();
    held = standing;
    draw_spike_field_facing(frame.scene.spike_field, frame.art.batches.spikes);
    if (frame.aim_rests) {
        leave_gun_state(left_by_gun);
        ++copied_with_gun;
    } else {
        draw_gun(frame);
    }
}

void still_scenery::draw_scene_anew(const this_frame& frame, const contents& now,
                                    const std::vector<const person*>& still) {
    ++drawn_count;
    scene.begin_drawing_from(room);
    draw_spike_field_facing(frame.scene.spike_field, frame.art.batches.spikes);
    draw_people(still, frame.art);
    scene.end_drawing();
    in_scene = now;
    scene.put_back();
    held = still;
    if (!bodies_lying.empty()) ++copied_with_bodies;
    leave_spike_field_state(frame.scene.spike_field);
    draw_gun(frame);
}

bool still_scenery::holds(const person& body) const {
    return std::find(held.begin(), held.end(), &body) != held.end();
}
