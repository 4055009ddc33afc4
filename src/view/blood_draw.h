// A blood drop's sprite: the splat facing the camera, sized by the drop. Depends on GL, the drop
// and the blood texture.
#pragma once

struct assets;
struct blooddrop;

void draw_blood_sprite(const blooddrop& drop, assets& art);
