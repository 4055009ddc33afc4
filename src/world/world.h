// world: every person in the game, the queue outside the basement window, the floor's blood map
// and the timer that advances the queue after a launch. Construction, launch and advance live in
// world.cpp; the per-frame update in world_update.cpp; the room and spike drawing in room_draw.cpp.
// The world makes no GL call outside its drawing files and keeps nothing for drawing's sake but
// the spike field's arrays; what a picture of it may keep between frames, it reports.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "world/person.h"
#include "world/spike_field.h"
#include "world/world_drawing.h"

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

    // A frame of the world is two parts, with the drawing of the scenery between them: first the
    // spike field's rules (update_spike_field), then run_frame: every person drawn, stepped and
    // checked against the flood and the spikes, the queue timer, the blood drops moved and
    // drawn, the popups moved and drawn. drawing, when given, draws each of them as it comes.
    void run_frame(world_drawing* drawing);
    // The whole frame drawn into a frame it clears first: the spike field's rules, the spikes
    // and the room, then run_frame drawing everything.
    void update_and_draw();
    // The same frame without a GL call, drawing the same random numbers, staining and washing
    // the same cells, playing the same cues.
    void step();

    // Adds amount to every cell of a disc around the floor point (x, y).
    void stain(double x, double y, int reach, int limit, double amount);

    // The spike field's rules for one frame: it draws one number from the game's generator,
    // lays the field out under its own seed on the first frame, washes the spikes' cells above a
    // water level of 10 and, for a frame that is drawn, colours the spikes by the blood under
    // them and sinks them by the flood; then it seeds the generator with the number drawn, so
    // the game's sequence goes on from there.
    void update_spike_field(bool drawing = true);

    // What a picture of the scenery may keep from frame to frame (the room never changes): the
    // spikes, and the people standing still in line, who stand still while no one in the line
    // walks. The spike field's revision changes whenever blood or the flood changes a spike; the
    // line's whenever someone in it may look different: a launch, a step of anyone in line,
    // someone joining or leaving.
    std::uint64_t line_revision() const { return line_changes; }
    std::vector<const person*> standing_still() const;

    void draw_room() const;  // the stone room, walkway, ledge and window bars (room_draw.cpp)
    void draw_spike_field() const;  // the spikes as update_spike_field left them (room_draw.cpp)
    // The same, as the frame draws them: only the sides that face the camera (room_draw.cpp).
    void draw_spike_field_facing() const;
    // The frame cleared, then the room and the spikes, as a frame starts (room_draw.cpp).
    void draw_scenery() const;
    // The GL state that drawing the spikes leaves for the draws after them, set without drawing:
    // for a frame whose scenery is copied in from a picture (room_draw.cpp).
    void leave_spike_field_state() const;

private:
    // A new person at rest at (-115, y, 63), at the back of the line.
    void add_newcomer(double y);
    // The front person to the pad, everyone else to their place in line.
    void line_up();
    // Takes a person that is about to be destroyed off the line.
    void forget(const person& leaving);
    // The flood and the spikes against every point of p, after its step.
    void check_points(person& p);
    // The drops fly, stain the floor where they land, are drawn and retire.
    void update_blood_drops(world_drawing* drawing);

    // Counts the changes to the people in line that a picture of them would show.
    std::uint64_t line_changes = 0;
};
