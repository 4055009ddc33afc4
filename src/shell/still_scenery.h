// The scenery of the game's frame on a software renderer: the room, the spikes and the people
// standing still in line, kept as still pictures and copied into the frame in place of drawing
// them. The camera never moves and the room never changes: it is drawn once, into a picture of
// its own. The spikes change when blood reaches them or the flood moves them, the line when it
// moves on after a launch: the scene's picture (the room's, with the spikes and the standing
// people drawn over it) is drawn again only then. While the spikes change on frame after frame
// (the water rising or sinking), a picture of them would be drawn for one frame only: the frame
// then takes the room's picture and draws the spikes itself. The frame comes out the same, pixel
// for pixel, as one drawn whole. Depends on the world and its drawing, and on the still picture
// (gfx).
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/still_picture.h"

class person;
class world;

class still_scenery {
public:
    // Starts the frame with the room and the spikes, and the people standing still where the
    // picture holds them: drawn into a cleared frame, or copied over the whole frame from the
    // pictures. keep says whether pictures are wanted at all.
    void draw(const world& scene, bool keep);
    // True when this frame's picture holds the person: the frame does not draw them again.
    bool holds(const person& body) const;
    // How many frames took their scenery from the pictures so far.
    std::uint64_t frames_copied() const { return copied; }

private:
    // What the scene's picture was drawn from.
    struct contents {
        std::uint64_t spikes = 0, line = 0;
        std::size_t people = 0;
        bool operator==(const contents& other) const {
            return spikes == other.spikes && line == other.line && people == other.people;
        }
    };

    bool pictures_ready();

    still_picture room;   // the room alone, drawn once
    still_picture scene;  // the room, the spikes and the people standing still
    contents in_scene;
    bool refused = false;  // the context or its frame cannot keep a picture: never asked again
    std::uint64_t spikes_last_frame = 0;  // the spike field's revision one frame ago
    bool spikes_changed_before = false;   // and whether it had changed on that frame
    std::vector<const person*> standing;  // the people in this frame's picture
    std::uint64_t copied = 0;
};
