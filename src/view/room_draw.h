// The basement's scenery as the frame draws it: the stone room with its barred window, the
// walkway outside where the line waits and the ledge with the launch pad, then the spike field
// (spike_draw.h); and the whole frame drawn with nothing kept, for tests and benchmarks. Depends on
// GL, the world and the assets.
#pragma once

class world;
struct assets;

// The stone room, walkway, ledge and window bars, from vertex arrays built once.
void draw_room(assets& art);
// The frame cleared, then the room and the spikes, as a frame starts.
void draw_scenery(const world& scene, assets& art);
// The whole frame drawn into a frame it clears first: the spike field's rules, the spikes and the
// room, then the world's step drawing everything as it comes.
void update_and_draw(world& scene, assets& art);
