// The scenery of the game's frame on a software renderer: the room, the spikes, the people
// standing still in line and the bodies lying still (on the spikes, mostly), kept as still
// pictures and copied into the frame in place of drawing them. The camera never moves and the room
// never changes: it is drawn once, into a picture of its own. The spikes change when blood reaches
// them or the flood moves them, the line when it moves on after a launch, a body when a pellet or
// the flood moves it: the scene's picture (the room's, with the spikes and the still people drawn
// over it) is drawn again only then. While the spikes change on frame after frame (the water rising
// or sinking), a picture of them would be drawn for one frame only: the frame then takes the room's
// picture and draws the spikes itself. The frame comes out the same, pixel for pixel, as one drawn
// whole. The gun stands in front of all of it and moves only with the aim: while the aim rests,
// a third picture holds the scene's with the gun drawn over it. Depends on the world, the drawing
// of the room, the spikes, the people and the gun (room_draw.h, spike_draw.h, person_draw.h,
// scene.h), and on the still picture (gfx).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gfx/still_picture.h"

class person;
class world;
struct assets;
struct frame_state;

class still_scenery {
public:
    // Starts the frame with the room and the spikes, and the people standing still where the
    // picture holds them, then the shotgun aimed as the state says: drawn into a cleared frame, or
    // copied over the whole frame from the pictures. keep says whether pictures are wanted at all.
    void draw(const world& scene, const frame_state& state, assets& art, bool keep);
    // True when this frame's picture holds the person: the frame does not draw them again.
    bool holds(const person& body) const;
    // How many frames took their scenery from the pictures so far, and how many of those took
    // flung bodies lying still from them too.
    std::uint64_t frames_copied() const { return copied; }
    std::uint64_t frames_with_bodies_lying() const { return copied_with_bodies; }
    // How many of them took the gun from a picture too.
    std::uint64_t frames_with_gun() const { return copied_with_gun; }
    // The picture this frame's scenery came from whole, the gun included (null when any of it was
    // drawn), and how many pictures have been drawn so far: a picture drawn anew counts again.
    const still_picture* whole_scenery() const { return whole; }
    std::uint64_t pictures_drawn() const { return drawn_count; }

private:
    // What the scene's picture was drawn from.
    struct contents {
        std::uint64_t spikes = 0, line = 0, lying = 0;
        std::size_t people = 0;
        bool operator==(const contents& other) const {
            return spikes == other.spikes && line == other.line && lying == other.lying &&
                   people == other.people;
        }
    };
    // A flung body as last seen: its points, and for how many frames they have not moved.
    struct seen_body {
        std::vector<double> points;
        int frames_still = 0;
        bool present = false;
    };

    // The aim the gun was drawn with.
    struct aim {
        double yaw = 0, pitch = 0;
        bool operator==(const aim& other) const { return yaw == other.yaw && pitch == other.pitch; }
    };
    // What the gun leaves behind in the GL state once drawn (the current colour, normal and
    // texture coordinates, the bound texture), put back when it comes from the picture.
    struct gun_leftovers {
        float colour[4] = {}, normal[3] = {}, texcoord[4] = {};
        int texture = 0;
    };

    static gun_leftovers gun_leftovers_now();
    static void leave_gun_state(const gun_leftovers& left);

    // What every step of a frame's scenery reads.
    struct this_frame {
        const world& scene;
        assets& art;
        aim now_aim;
        bool aim_rests;  // the same aim as on the frame before
    };
    static void draw_gun(const this_frame& frame);

    bool pictures_ready();
    void draw_room_once(assets& art);
    // The people standing in line and the flung bodies lying still, in the world's order.
    std::vector<const person*> still_people(const world& scene_world,
                                            const std::vector<const person*>& standing) const;
    // Notes the spike field's revision: true when it changed on this frame and the one before.
    bool spikes_move(std::uint64_t spike_revision);
    // The three ways a frame's scenery comes: the scene's picture put back (with the gun from a
    // picture of its own while the aim rests), the room's picture with the spikes drawn over it
    // while they move, or the scene's picture drawn anew and put back.
    void put_back_scene(const this_frame& frame, const contents& now,
                        const std::vector<const person*>& still);
    void draw_spikes_over_room(const this_frame& frame, const contents& now,
                               const std::vector<const person*>& standing);
    void draw_scene_anew(const this_frame& frame, const contents& now,
                         const std::vector<const person*>& still);
    // Follows every flung body from frame to frame; the ones lying still make bodies_lying.
    void watch_bodies(const world& scene_world);

    still_picture room;   // the room alone, drawn once
    still_picture scene;  // the room, the spikes and the still people
    contents in_scene;
    still_picture framed;  // the scene's picture with the gun drawn over it
    contents scene_in_framed;
    aim aim_in_framed;
    // The room's picture with the people standing in line, and the gun while the aim rests, for
    // frames of moving spikes, and what it was drawn from.
    struct behind_spikes {
        aim gun;
        bool with_gun = false;
        std::uint64_t line = 0;
        std::size_t people = 0;
        bool operator==(const behind_spikes& other) const {
            return gun == other.gun && with_gun == other.with_gun && line == other.line &&
                   people == other.people;
        }
    };
    still_picture room_and_line;
    behind_spikes in_room_and_line;
    gun_leftovers left_by_gun;
    aim aim_last_frame;
    bool refused = false;  // the context or its frame cannot keep a picture: never asked again
    std::uint64_t spikes_last_frame = 0;  // the spike field's revision one frame ago
    bool spikes_changed_before = false;   // and whether it had changed on that frame
    std::unordered_map<const person*, seen_body> bodies_seen;
    std::vector<const person*> bodies_lying;  // the flung bodies lying still, in the world's order
    std::uint64_t lying_revision = 0;         // counts the changes to bodies_lying
    std::vector<const person*> held;          // the people in this frame's picture
    std::uint64_t copied = 0, copied_with_bodies = 0, copied_with_gun = 0;
    const still_picture* whole = nullptr;
    std::uint64_t drawn_count = 0;
};
