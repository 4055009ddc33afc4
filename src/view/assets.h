// Everything the game draws with, loaded once at start-up by the shell and handed to the view:
// the six pictures, the two fonts (the HUD's and the popups'; each keeps its own glyph cache) and
// the shotgun's model, and the buffers the frame's parts are drawn from, each filled again only
// when what it holds changed. Drawing binds textures, fills glyph caches and buffers, so the view
// takes it as a non-const reference. Depends on gfx and the spike field's buffer (spike_draw.h).
#pragma once

#include "gfx/font.h"
#include "gfx/mesh.h"
#include "gfx/texture.h"
#include "gfx/vertex_batch.h"
#include "view/spike_draw.h"

// One buffer for each part of the frame, in the order the frame draws them.
struct frame_batches {
    vertex_batch room;    // the stone room and the window's bars: filled once
    spike_buffer spikes;  // every spike; written where a spike moved or took blood
    vertex_batch gun;     // the shotgun's model: filled once
    vertex_batch people;  // every limb of every person drawn this frame
    vertex_batch blood;   // the blood drops' sprites of this frame
    vertex_batch water;   // the flood's surface
    vertex_batch hud;     // the HUD's pictures: the handle and the crosshair
};

struct assets {
    texture stone;      // the room's walls and floor
    texture pull;       // the lever's handle
    texture fabric;     // clothes, tinted with the shirt's and the trousers' colours
    texture shotgun;    // the gun's skin
    texture crosshair;  // the spinning sight at the pointer
    texture blood;      // a drop's splat
    font hud_font;
    font popup_font;
    mesh shotgun_mesh;
    frame_batches batches;
};
