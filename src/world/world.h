// world: every person in the game, the queue outside the basement window, the floor's blood map
// and the timer that advances the queue after a launch. Construction, launch and advance live in
// world.cpp; the per-frame update in world_update.cpp; the room and spike drawing in room_draw.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "gfx/still_picture.h"
#include "world/person.h"
#include "world/spike_field.h"

constexpr int blood_map_side = 200;  // one cell per unit of the -100..100 floor, each way
constexpr int blood_map_cells = blood_map_side * blood_map_side;

class world {
public:
    // Twenty-one people in line, the front one walking to the launch pad.
    world();
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    // Blood on the floor: cell (cx, cy) has index cx + 200 cy; 1 reddens a spike's tip, 2 the
    // whole spike.
    std::vector<double> blood_map;
    std::deque<person*> queue;                   // waiting people, front first; all in bodies
    std::deque<std::unique_ptr<person>> bodies;  // every person, oldest first; owns them
    std::int32_t advance_timer = -1;             // -1 idle; 5 after a launch
    int people_launched = 0;  // people the lever has kicked off the pad, each counted once
    // The spikes as this frame colours and sinks them; laid out on the first frame.
    spikefield spike_field;

    void launch(double force);  // kicks the person on the pad; ignored while it still walks
    void advance();             // the launched person leaves the line, a newcomer joins it
    // The whole per-frame work of the world, drawn into a frame it clears first.
    void update_and_draw();
    // The same in two parts, for a frame that draws the gun between them: first the spike
    // field's rules with the frame cleared and the spikes and the room drawn (the frame starts
    // here, with the current clear colour), then the people, the queue timer, the blood
    // drops and the popups. With keep_still, the spikes, the room and the people standing still
    // (in line or on the pad) are drawn into a still picture only when one of them has changed,
    // and the picture is copied into every frame. The copy replaces every pixel, so nothing may
    // be drawn before the first part; the frame comes out the same, pixel for pixel.
    void update_and_draw_still(bool keep_still);
    void update_and_draw_moving();
    // The same frame without a GL call: the rules of update_and_draw with every drawing left out,
    // drawing the same random numbers, staining and washing the same cells, playing the same cues.
    void step();

    // Adds amount to every cell of a disc around the floor point (x, y).
    void stain(double x, double y, int reach, int limit, double amount);

    // The spike field's rules for one frame: it draws one number from the game's generator,
    // lays the field out under its own seed on the first frame, colours the spikes by the blood
    // under them, sinks them by the flood, washes their cells above a water level of 10, and
    // seeds the generator with the number drawn so the game's sequence goes on from there. A
    // frame that draws nothing only washes.
    void update_spike_field(bool drawing = true);

    void draw_room() const;  // the stone room, walkway, ledge and window bars (room_draw.cpp)
    void draw_spike_field() const;  // the spikes as update_spike_field left them (room_draw.cpp)
    // The same, as the frame draws them: only the sides that face the camera (room_draw.cpp).
    void draw_spike_field_facing() const;
    // The frame cleared, then the spikes and the room: drawn, or copied over the whole frame
    // from the still picture with the people standing still (room_draw.cpp).
    void draw_still_scene(bool keep_still);

private:
    // A new person at rest at (-115, y, 63), at the back of the line.
    void add_newcomer(double y);
    // The front person to the pad, everyone else to their place in line.
    void line_up();
    // The frame after the room and the spikes: people, queue timer, blood drops, popups.
    void run_frame(bool drawing);
    // Takes a person that is about to be destroyed off the line.
    void forget(const person& leaving);
    // The flood and the spikes against every point of p, after its step.
    void check_points(person& p);
    // The drops fly, stain the floor where they land, are drawn and retire.
    void update_blood_drops(bool drawing);

    // The still picture, and what it was drawn from: the spike field's revision and every
    // colour and point of the people standing still, in the order they were drawn.
    still_picture still_scene;
    std::uint64_t still_scene_revision = 0;
    std::vector<double> still_people_drawn;
    // This frame's people standing still, in the picture copied in: the frame does not draw them.
    std::vector<const person*> still_people;
};
