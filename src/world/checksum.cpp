// The game's checksum: FNV-1a over the bits of every number that the game's rules keep.
#include "world/checksum.h"

#include <cstring>

#include "world/world.h"

namespace {
// Folds the world's numbers one after another into a single 64-bit hash. game_checksum walks the
// world in a fixed order and hands each value to an add overload; all of them end in the byte
// loop, which alone changes the running hash. A byte's effect depends on those before it, so
// moving, adding or dropping a field changes the sum of the same game.
class fnv1a {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * prime;
    }
    // Numbers go in as their bits, little end first, so that every system sums them alike.
    void add(std::uint64_t value) {
        // The shift picks bytes by value, not by memory layout: 258 goes in as 2, 1, then six
        // zeros.
        for (int k = 0; k < 8; ++k) {
            const auto byte = static_cast<unsigned char>(value >> (8 * k));
            add(&byte, 1);
        }
    }
    void add(double value) {
        std::uint64_t bits = 0;
        // The bits count, not the value: 0.0 and -0.0 compare equal but go in as different bytes.
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    // A negative wraps modulo 2^64: -1 goes in as eight bytes of 255.
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(bool value) { add(std::uint64_t{value ? 1u : 0u}); }
    void add(const point& p) {
        for (const double v : {p.x, p.y, p.z, p.prev_x, p.prev_y, p.prev_z, p.mass, p.damping,
                               p.gravity, p.pin_x, p.pin_y, p.pin_z}) {
            add(v);
        }
        add(p.pinned);
    }
    std::uint64_t value() const { return hash; }

private:
    static constexpr std::uint64_t prime = 1099511628211ull;
    std::uint64_t hash = 14695981039346656037ull;
};
}  // namespace

std::uint64_t game_checksum(const world& game_world) {
    fnv1a sum;
    sum.add(static_cast<std::uint64_t>(game_world.bodies.size()));
    for (const auto& body : game_world.bodies) {
        // The count goes in first, so the same points split differently between bodies are not fed
        // as the same bytes.
        sum.add(static_cast<std::uint64_t>(body->points.size()));
        for (const auto& p : body->points) sum.add(*p);
        for (const auto& s : body->sticks) sum.add(s->rest_length);
        for (const double v :
             {body->walk_target_x, body->walk_target_y, body->walk_target_z, body->walk_divisor}) {
            sum.add(v);
        }
        for (const bool flag :
             {body->launched, body->walking, body->struck, body->removed, body->low}) {
            sum.add(flag);
        }
        // The braces pick the overload: a plain int converts equally well to several, and the call
        // would be ambiguous.
        sum.add(std::int64_t{body->juggle_cooldown});
        sum.add(std::int64_t{body->juggle_count});
    }
    sum.add(static_cast<std::uint64_t>(game_world.queue.size()));
    sum.add(std::int64_t{game_world.advance_timer});
    sum.add(std::int64_t{game_world.people_launched});
    for (const double cell : game_world.blood_map) sum.add(cell);
    sum.add(static_cast<std::uint64_t>(game_world.blood_drops.size()));
    for (const auto& drop : game_world.blood_drops) {
        sum.add(drop->p);
        sum.add(std::int64_t{drop->age});
        sum.add(drop->size);
    }
    sum.add(static_cast<std::uint64_t>(game_world.popups.size()));
    for (const auto& shown : game_world.popups) {
        sum.add(shown->text.data(), shown->text.size());
        for (const double v :
             {shown->x, shown->y, shown->z, shown->rise_speed, shown->rise_accel}) {
            sum.add(v);
        }
        // Red 1, green 2, blue 3 and alpha 4 pack into 0x01020304.
        sum.add(std::uint64_t{shown->red} << 24 | std::uint64_t{shown->green} << 16 |
                std::uint64_t{shown->blue} << 8 | shown->alpha);
    }
    sum.add(std::int64_t{game_world.score});
    sum.add(std::int64_t{game_world.max_juggle});
    sum.add(game_world.water_level);
    // The generator's state tells apart runs that match in everything else but left it at
    // different points.
    sum.add(static_cast<std::uint64_t>(game_world.random.state()));
    return sum.value();
}
