// The spike field's drawing, from the vertex arrays the rules colour and sink each frame
// (world/spike_field.h). Depends on GL and the spike field.
#pragma once

class spikefield;

// Every spike as the rules left it, bases included.
void draw_spike_field(const spikefield& field);
// The same, as the frame draws them: only the sides that can face the camera, culled.
void draw_spike_field_facing(const spikefield& field);
// The GL state that drawing the spikes leaves for the draws after them, set without drawing: for
// a frame whose scenery is copied in from a picture.
void leave_spike_field_state(const spikefield& field);
