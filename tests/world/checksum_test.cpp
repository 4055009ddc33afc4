// The game's checksum: two worlds that played the same frames agree on it, and a change to any
// one thing the rules keep (a point, a cell of blood, a drop, a popup, the score, the flood, the
// generator) changes it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "scenes.h"
#include "world/checksum.h"

namespace {

// A world two launches into its game, with bodies in flight, blood and popups.
std::unique_ptr<world> played(unsigned seed) {
    auto room = std::make_unique<world>(seed);
    person& first = scenes::body_in_flight(*room, 40, 12);
    const point& target = *first.points[0];
    room->shot = scenes::pellet_through({target.x, target.y, target.z});
    room->step();
    scenes::clear_shot(*room);
    scenes::body_in_flight(*room, 20, 60);
    return room;
}

TEST(checksum, the_same_game_gives_the_same_sum_and_any_change_another) {
    const std::uint64_t first = game_checksum(*played(7));
    const auto room = played(7);
    const std::uint64_t again = game_checksum(*room);
    EXPECT_EQ(again, first);
    ASSERT_FALSE(room->blood_drops.empty() && room->popups.empty())
        << "the scene should leave blood";

    struct change {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    };
    double& x = room->bodies.back()->points[0]->x;
    const double x_was = x;
    const change changes[] = {
        {"a point one ulp over", [&] { x = std::nextafter(x, 1e9); }, [&] { x = x_was; }},
        {"a cell of blood", [&] { room->blood_map[20100] += 0.25; },
         [&] { room->blood_map[20100] -= 0.25; }},
        {"the score", [&] { room->score += 1; }, [&] { room->score -= 1; }},
        {"the flood", [&] { room->water_level += 1.0; }, [&] { room->water_level -= 1.0; }},
        {"the generator", [&] { room->random.next(); }, [] {}},
    };
    for (const change& c : changes) {
        const std::uint64_t before = game_checksum(*room);
        c.make();
        EXPECT_NE(game_checksum(*room), before) << c.name;
        c.undo();
    }
}

}  // namespace
