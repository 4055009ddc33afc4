// The game side of a person's step: the pellet test against the current shot segment, what one
// pellet does to a point (sound, blood, knock, torn joint) and the scoring events a flying body
// earns: "BLOWN AWAY" for the first pellet, juggles for hits high in the air, "FACEPLANT" for the
// far wall. Depends on format_text and on the world the person is in: its shot, its generator,
// its blood drops, popups and score, and the sounds it asks for.
#include <cmath>

#include "services/text.h"
#include "world/person.h"
#include "world/world.h"

namespace {
constexpr int shot_samples = 25;       // the segment is walked in 25 equal steps, end excluded
constexpr double hit_reach_sq = 30.0;  // a sample this close (squared) hits: about 5.48 units
constexpr double knock_x = -0.5;       // a pellet pushes a free point away from the camera...
constexpr double knock_z = 2.0;        // ...and up, whatever the pellet's own direction
constexpr std::int32_t scoring_cooldown = 10;  // steps before a juggle may count again

constexpr std::int32_t blown_away_points = 300;
constexpr std::int32_t juggle_points = 200;  // times the juggle number
constexpr std::int32_t faceplant_points = 100;
}  // namespace

void person::apply_shot(world& game) {
    const vec3 start = game.shot.start;
    const double dx = game.shot.end.x - start.x;
    const double dy = game.shot.end.y - start.y;
    const double dz = game.shot.end.z - start.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Frames without a pellet carry an all-zero segment.
    if (!(length > 0.0)) return;

    // Samples S, S + D/25, ..., S + 24 D/25; each one tests every point as it stands now, so a
    // point within reach of two samples is hit twice, and copies made by a hit in this pass are
    // tested by the samples that follow.
    double sample_x = start.x, sample_y = start.y, sample_z = start.z;
    for (int sample = 0; sample < shot_samples; ++sample) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            point& p = *points[i];
            const double ox = sample_x - p.x, oy = sample_y - p.y, oz = sample_z - p.z;
            if (ox * ox + oy * oy + oz * oz < hit_reach_sq) hit(p, game);
        }
        sample_x += dx / shot_samples;
        sample_y += dy / shot_samples;
        sample_z += dz / shot_samples;
    }
}

void person::hit(point& p, world& game) {
    game.play(sound_cue::hit);

    if (!struck) {
        game.play(sound_cue::oof);
        struck = true;
        juggle_count = 1;
        juggle_cooldown = scoring_cooldown;
        game.spawn_popup(format_text("BLOWN AWAY +%i", blown_away_points), p);
        game.score += blown_away_points;
    }

    const int drops = 1 + game.random.next() % 2;
    for (int i = 0; i < drops; ++i) game.spawn_blood_drop(p);

    // A juggle needs the body up in the air since the previous step, the hit point high, and
    // the cooldown run out exactly: -1 (never scored) does not count.
    if (!low && p.z > juggle_height && juggle_cooldown == 0) {
        ++juggle_count;
        juggle_cooldown = scoring_cooldown;
        game.spawn_popup(format_text("JUGGLE X%i +%i", juggle_count, juggle_points * juggle_count),
                         p);
        game.score += juggle_points * juggle_count;
        if (juggle_count > game.max_juggle) game.max_juggle = juggle_count;
    }

    // A point held by a spike takes no knock and keeps its joint.
    if (!p.pinned) {
        p.x += knock_x;
        p.z += knock_z;
        split_joint(p);
    }
}

void person::wall_impact(point& p, world& game) {
    if (!struck) {
        game.play(sound_cue::oof);
        game.play(sound_cue::hit);
        struck = true;
        game.spawn_popup(format_text("FACEPLANT +%i", faceplant_points), p);
        game.score += faceplant_points;
        juggle_cooldown = scoring_cooldown;
        juggle_count = 0;
    }
    game.spawn_blood_drop(p);
}
