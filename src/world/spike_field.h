// spikefield: the field of spikes over the basement floor as ready-made vertex arrays, with no GL
// call. The layout comes from the game's generator under a fixed seed, so it is worked out once:
// every spike's place, turn and size, and its vertices and normals in the world, the very
// triangles that draw_pyramid would send for it under its own turned and moved frame. Each frame
// then only colours the spikes by the blood under them, sinks them by the flood and washes their
// cells. Depends on the game's generator (services/generator.h) and the blood map's size
// (world.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class spikefield {
public:
    // Four sides from the apex (apex, then two base corners each: +Y, -X, -Y, +X), then the base
    // as two triangles (B1 B2 B4, B2 B3 B4), in draw_pyramid's order.
    static constexpr int vertices_per_spike = 18;

    struct spike {
        std::size_t cell;  // the blood map cell under its grid point
        double height;     // 5..20
        double axis[3];    // its own z axis in the world: it sinks along it
    };

    // Lays the field out from a generator of its own under the field's seed, drawing as the
    // field always has, ten numbers a spike and one a step; the game's sequence is left alone.
    void lay_out();
    bool empty() const { return spikes.empty(); }
    std::size_t vertex_count() const { return spikes.size() * vertices_per_spike; }

    // One frame, spike by spike in the field's order: each takes its colours from its cell of
    // blood_map (tip and base), sinks by height * flood_height / 10 along its axis while the water
    // is above the floor, and with the water above 10 washes its cell by 0.01 if any blood is
    // left there. A map of another size than the world's reads as clean and is left alone. A
    // frame that changes a colour or a place counts a new revision.
    void update(std::vector<double>& blood_map, double flood_height);
    // The washing alone, as update does it, for a frame that draws nothing: the rules need the
    // blood map, not the colours and places of the spikes.
    void wash(std::vector<double>& blood_map, double flood_height) const;

    // The layout: lay_out fills these, and standing holds three numbers for every vertex of
    // every spike.
    std::vector<spike> spikes;
    std::vector<double> standing;  // x y z per vertex, every spike upright out of the water
    std::vector<float> normals;    // x y z per vertex, unit length, in the world
    // Made by update.
    std::vector<float> positions;       // x y z per vertex, this frame's
    std::vector<std::uint8_t> colours;  // r g b a per vertex, this frame's; alpha is always 255
    // 1 for a spike the flood has sunk wholly a unit or more under the floor: from where the
    // camera stands the floor hides it, and no pixel of it can show, so it is not drawn.
    std::vector<std::uint8_t> buried;
    // Counts the updates that changed a colour or a place: a picture of the field drawn at an
    // earlier revision is out of date.
    std::uint64_t revision = 0;

private:
    double placed_at_flood = 0;  // the flood level the positions were worked out for
};
