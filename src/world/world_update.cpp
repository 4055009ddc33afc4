// The world's frame: the spike field is coloured, sunk and washed (and the frame starts with the
// spikes and the room, drawn from outside), then every person is drawn, stepped and checked
// against the flood water and the spikes, then the queue timer runs, then the blood drops fly,
// stain the floor and are drawn, and last the score popups. The rules here make no GL call: the
// drawing comes through a world_drawing, given from outside, at its place in the order. Depends on
// format_text and the world's own state.
#include <algorithm>
#include <cmath>

#include "services/text.h"
#include "world/blooddrop.h"
#include "world/room.h"
#include "world/world.h"

namespace {
constexpr double float_push_x = 0.01;  // the water nudges a floating point toward the camera...
constexpr double float_lift_z = 0.32;  // ...and up, a little more than gravity pulls down
constexpr double spike_top_z = 10.0;   // a point coming down through here lands on a spike
constexpr int spike_stain_reach = 10, spike_stain_limit = 99;
constexpr double spike_stain_amount = 0.1;
constexpr int spike_drops = 3;
constexpr std::int32_t impaled_points = 50;

// A drop crossing the far wall sticks to it and slides down, 0.4 .. 0.8 of its speed kept.
constexpr double drop_wall_damping = 0.4;
constexpr double drop_wall_damping_range = 0.4;
constexpr int drop_stain_reach = 3, drop_stain_limit = 8;
constexpr double drop_stain_amount = 0.2;
constexpr std::int32_t drop_lifetime = 100;  // frames; a drop is drawn 101 times

// Far beyond the room a coordinate cannot be counted in cells any more; no stain reaches the
// floor from there.
constexpr double stain_coordinate_limit = 1.0e9;
}  // namespace

void world::step() {
    update_spike_field(false);
    move_everything(nullptr);
}

std::vector<const person*> world::standing_still() const {
    std::vector<const person*> still;
    // While anyone in line walks, the line is drawn as ever: people side by side in line show
    // faces in one plane, and where they overlap, the one drawn first keeps the pixel.
    for (const auto& body : bodies) {
        if (!body->launched && body->walking) return {};
    }
    for (const auto& body : bodies) {
        if (!body->launched && !body->removed) still.push_back(body.get());
    }
    return still;
}

void world::update_spike_field(bool drawing) {
    // The field has a generator sequence of its own; the game's sequence goes on afterwards from
    // the number drawn here. The layout never changes, so it is worked out on the first frame
    // only (that is when the field's seed is drawn from); every frame seeds with the number drawn.
    const int resume_seed = random.next();
    if (spike_field.empty()) spike_field.lay_out();
    if (drawing) {
        spike_field.update(blood_map, water_level);
    } else {
        spike_field.wash(blood_map, water_level);
    }
    random.seed(static_cast<std::uint32_t>(resume_seed));
}

void world::move_everything(world_drawing* drawing) {
    for (std::size_t i = 0; i < bodies.size();) {
        person& p = *bodies[i];
        if (p.removed) {
            forget(p);
            bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(i));
            ++line_changes;
            continue;
        }
        if (drawing) drawing->draw(p);
        // Someone in line moves only by walking (a step of the walk moves every point).
        if (!p.launched && p.walking) ++line_changes;
        p.update(*this);
        check_points(p);
        ++i;
    }

    if (advance_timer == 0) advance();
    if (advance_timer >= 0) --advance_timer;

    update_blood_drops(drawing);
    step_popups(drawing);
}

void world::forget(const person& leaving) {
    // Only the front person is ever launched, so only the front can be removed while still in
    // line: it was flung out of the room by launches that kept restarting the timer before its
    // advance. Its advance comes now (the line moves up, a newcomer joins) and the pending one is
    // cancelled, which would otherwise pop the next person, who was never launched.
    if (!queue.empty() && queue.front() == &leaving) {
        advance();
        advance_timer = -1;
        return;
    }
    const auto found = std::find(queue.begin(), queue.end(), &leaving);
    if (found != queue.end()) queue.erase(found);
}

void world::check_points(person& p) {
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        point& q = *p.points[i];
        // Under water a point floats free of its spike; nothing else happens to it this frame.
        if (water_level > q.z) {
            if (!p.launched) ++line_changes;
            q.pinned = false;
            q.x += float_push_x;
            q.z += float_lift_z;
            continue;
        }
        // Only a step that comes down through the spikes' height impales; a point already lying
        // low never does.
        if (q.z < spike_top_z && q.prev_z >= spike_top_z) {
            if (!p.launched) ++line_changes;
            stain(q.x, q.y, spike_stain_reach, spike_stain_limit, spike_stain_amount);
            q.pinned = true;
            q.pin_x = q.x;
            q.pin_y = q.y;
            q.pin_z = q.z;
            // The point is pinned already, so these drops show for this frame only.
            for (int d = 0; d < spike_drops; ++d) spawn_blood_drop(q);
            if (!p.struck) {
                play(sound_cue::oof);
                spawn_popup(format_text("IMPALED +%i", impaled_points), q);
                score += impaled_points;
            }
            play(sound_cue::spike);
            p.struck = true;
        }
    }
}

void world::stain(double x, double y, int reach, int limit, double amount) {
    const double column = std::trunc(x + 100.0);
    const double row = std::trunc(y + 100.0);
    if (!(std::fabs(column) < stain_coordinate_limit && std::fabs(row) < stain_coordinate_limit)) {
        return;
    }
    const auto cx = static_cast<std::int64_t>(column);
    const auto cy = static_cast<std::int64_t>(row);
    const auto cells = static_cast<std::int64_t>(blood_map.size());
    // The disc reaches one cell further on its negative sides. Only the linear index is checked,
    // so a disc crossing a side wall spills onto the opposite wall one row over.
    for (int k = -reach; k < reach; ++k) {
        for (int l = -reach; l < reach; ++l) {
            if (k * k + l * l > limit) continue;
            const std::int64_t n = (cx + k) + blood_map_side * (cy + l);
            if (n >= 0 && n < cells) blood_map[static_cast<std::size_t>(n)] += amount;
        }
    }
}

void world::update_blood_drops(world_drawing* drawing) {
    // One pass in creation order; spent drops are dropped as the pass goes and the survivors close
    // ranks behind them, so a frame in which thousands of drops expire stays one linear pass.
    std::size_t kept = 0;
    for (std::size_t j = 0; j < blood_drops.size(); ++j) {
        blooddrop& drop = *blood_drops[j];
        point& q = drop.p;
        q.integrate();
        // On the floor a drop stays where it landed.
        if (q.z < 0.0) {
            q.z = 0.0;
            q.damping = 0.0;
        }
        if (q.y < far_wall_y) {
            q.y = far_wall_contact_y;
            q.damping = drop_wall_damping + drop_wall_damping_range * random.next() / random_max;
        }
        ++drop.age;
        if (drawing) drawing->draw(drop);
        if (q.z < spike_top_z && q.prev_z > spike_top_z) {
            stain(q.x, q.y, drop_stain_reach, drop_stain_limit, drop_stain_amount);
        }
        if (drop.age <= drop_lifetime) {
            if (kept != j) blood_drops[kept] = std::move(blood_drops[j]);
            ++kept;
        }
    }
    blood_drops.resize(kept);
}
