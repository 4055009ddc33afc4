// The scenery of the game's frame on a software renderer: the room, the spikes and the people
// standing still in line, drawn into a still picture only when the world reports a change, and
// copied into every frame in place of drawing them. The camera never moves, the room never
// changes, the spikes change when blood reaches them or the flood moves them, and the line only
// when it moves on after a launch; so on most frames a copy replaces several milliseconds of
// textured, lit pixels. The frame comes out the same, pixel for pixel. Depends on the world and
// its drawing, and on the still picture (gfx).
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/still_picture.h"

class person;
class world;

class still_scenery {
public:
    // Starts the frame: cleared, then the spikes and the room drawn; or, with the picture in
    // use, all of it copied over the whole frame from the picture, which holds the people
    // standing still too. keep says whether the picture is wanted at all.
    void draw(const world& scene, bool keep);
    // True when this frame's picture holds the person: the frame does not draw them again.
    bool holds(const person& body) const;
    // How many frames took their scenery from the picture so far.
    std::uint64_t frames_copied() const { return copied; }

private:
    still_picture picture;
    bool refused = false;  // the context or its frame cannot keep a picture: never asked again
    std::uint64_t drawn_revision = 0;
    std::vector<const person*> standing;  // the people in this frame's picture
    std::uint64_t copied = 0;
};
