// The blood drops' sprites: the splat facing the camera, sized by the drop, every drop of a frame
// gathered into the frame's blood batch and sent in one draw. Depends on GL, the drop and the
// assets (the blood texture and the blood batch).
#pragma once

#include "gfx/model_transform.h"

struct assets;
struct blooddrop;

// The drops of one frame, gathered as the world's step reaches each and sent together, in the
// order they came, before anything after them is drawn. The matrices current at the first drop
// place them all.
class blood_drawing {
public:
    // The drop's sprite where the drop stands now.
    void add(const blooddrop& drop, assets& art);
    // Draws every sprite added since the last send, blended and textured, and empties the batch;
    // nothing when none was added. Leaves GL's state as drawing the last sprite by itself would:
    // blending and texturing on, the blood bound, white, the normal (0 1 0) and the texture
    // coordinate of the sprite's last corner.
    void send(assets& art);

private:
    bool gathering = false;
    model_transform camera;  // the matrices at the first drop
};

// One drop drawn at once: gathered alone and sent.
void draw_blood_sprite(const blooddrop& drop, assets& art);
