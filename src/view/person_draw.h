// People's drawing: ten boxes to a person, one laid along each stick, gathered from every person
// the frame draws into the frame's people batch and sent in two draws, the heads and then the
// clothes. Depends on GL, the person, the assets (the fabric texture and the people batch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/model_transform.h"

class person;
struct assets;

// The people of one part of a frame, gathered as the world's step reaches each and sent together
// before anything else is drawn: first every head (plain skin, untextured), then every shirt and
// trousers limb (the fabric), each in the order the people came. The matrices current at the
// first person place them all. Only one gathering fills the people batch at a time.
class people_drawing {
public:
    // The person's limbs as they stand now, placed in the room on the CPU.
    void add(const person& body, assets& art);
    // Draws everyone added since the last send and empties the batch; nothing when nobody was
    // added. Leaves GL's state as drawing the last person by itself would: texturing on with the
    // fabric bound, the last trousers colour current, and the normal and texture coordinate of
    // the last box's last corner.
    void send(assets& art);

private:
    std::size_t head_indices = 0;  // the heads' indices, at the front of the batch's list
    bool gathering = false;        // someone was added since the last send
    bool any_box = false;          // and at least one of their boxes
    std::uint8_t last_trousers[3] = {0, 0, 0};
    model_transform camera;  // the matrices at the first person
};

// One person drawn at once: gathered alone and sent.
void draw_person(const person& body, assets& art);
