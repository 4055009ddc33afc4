// The flood water over still scenery, on a software renderer. The water is blended over most of
// the window on every frame while it stands in the room, and it is drawn last, over the people
// in flight, the blood and the popups, so no picture of the scenery can hold it. But while the
// water stands still over scenery that comes whole from a picture, the water over that picture
// is the same on every frame: it is kept in a picture of its own, the scenery's with the water
// drawn over it, and copied into every part of the window that nothing else touched this frame.
// The rest, the parts where the people, the blood and the popups may have drawn, get the water
// drawn over them as ever. The window is cut into square tiles for this: a thing's box in the
// room, projected, says which tiles its drawing may reach. The frame comes out the same, pixel
// for pixel, as one with the water drawn whole. Depends on the drawn bounds, the water's drawing
// (scene.h) and the still picture (gfx).
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/camera.h"
#include "gfx/still_picture.h"
#include "view/drawn_bounds.h"

class vertex_batch;

class still_water {
public:
    // A new frame: nothing has been drawn over the scenery yet.
    void begin_frame();
    // Something was drawn over the scenery, all of it inside this box of the room, with the
    // frame's camera current.
    void touched(const room_box& bounds);
    // The frame's water at level. scenery names the picture the frame's scenery was copied from
    // whole (null when any of it was drawn) and pictures_drawn counts the scenery's pictures
    // drawn so far, so that a picture drawn anew is told from the one before. Without a picture to
    // start from, the water is drawn as ever. The water comes from its batch.
    void finish(double level, const still_picture* scenery, std::uint64_t pictures_drawn,
                vertex_batch& water);

    // How many frames took the water from its picture.
    std::uint64_t frames_copied() const { return copied; }

private:
    // What the water's picture was drawn over, and what the last frame stood on.
    struct under_water {
        const still_picture* scenery = nullptr;
        std::uint64_t pictures_drawn = 0;
        double level = 0;
        bool operator==(const under_water& other) const {
            return scenery == other.scenery && pictures_drawn == other.pictures_drawn &&
                   level == other.level;
        }
    };

    // The window's size and the camera, read on the first touch of a frame.
    bool read_view();
    // The water drawn in the touched tiles and copied in the others.
    void water_from_picture(double level, vertex_batch& water);

    still_picture watered;
    bool refused = false;
    under_water in_watered, last_frame;
    bool watered_made = false;

    int viewport[4] = {0, 0, 0, 0};
    clip_transform camera;
    bool view_read = false;
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> tiles;  // rows from the bottom, 1 where something may have drawn
    bool any_touched = false;

    std::uint64_t copied = 0;
};
