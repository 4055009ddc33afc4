// The spike field's drawing: the vertex arrays the rules colour and sink each frame
// (world/spike_field.h) kept in a buffer object, and the sides that show drawn from it in one
// indexed draw. Depends on GL, the vertex batch and the spike field.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/vertex_batch.h"

class spikefield;

// The field's vertices in a buffer object of their own, and the places and colours they were
// filled from: the buffer is written again only where those changed (a flood moves every spike,
// blood recolours a few), and the assets keep one for the frame (assets.h). The field's revision
// cannot tell alone: every field counts its revisions from the start, so another field (the next
// game's, a test's next world at the same address) stands at the same revision with other
// colours and places.
struct spike_buffer {
    vertex_batch batch;
    std::vector<float> positions;
    std::vector<std::uint8_t> colours;
};

// Every spike as the rules left it, bases included.
void draw_spike_field(const spikefield& field, spike_buffer& kept);
// The same, as the frame draws them: only the sides that can face the camera, culled.
void draw_spike_field_facing(const spikefield& field, spike_buffer& kept);
// The GL state that drawing the spikes leaves for the draws after them, set without drawing: for
// a frame whose scenery is copied in from a picture.
void leave_spike_field_state(const spikefield& field);
