// Everything the game draws with, loaded once at start-up by the shell and handed to the view:
// the six pictures, the two fonts (the HUD's and the popups'; each keeps its own glyph cache) and
// the shotgun's model. Drawing binds textures and fills glyph caches, so the view takes it as a
// non-const reference. Depends on gfx.
#pragma once

#include "gfx/font.h"
#include "gfx/mesh.h"
#include "gfx/texture.h"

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
};
