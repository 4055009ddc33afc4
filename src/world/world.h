// world: the whole game as the rules keep it. Every person, the queue outside the basement window,
// the floor's blood map and the timer that advances the queue after a launch; the blood drops and
// the score popups in the air; the score and the longest juggle; the current shot, the flood's
// height and the random generator; and the sounds the frame asked for. Construction, launch and
// advance live in world.cpp; the per-frame update in world_update.cpp; drops and popups in
// blooddrop.cpp and popup.cpp. The world draws nothing: it hands each thing to a world_drawing
// at its moment in the frame and reports what a picture of it may keep between frames. Depends on
// the services and the C++ library alone.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "services/generator.h"
#include "services/geometry.h"
#include "world/blooddrop.h"
#include "world/person.h"
#include "world/popup.h"
#include "world/sound_cue.h"
#include "world/spike_field.h"
#include "world/world_drawing.h"

constexpr int blood_map_side = 200;  // one cell per unit of the -100..100 floor, each way
constexpr int blood_map_cells = blood_map_side * blood_map_side;

class world {
public:
    // Twenty-one people in line, the front one walking to the launch pad; the generator starts
    // from seed, and the people's clothes are its first numbers.
    explicit world(std::uint32_t seed = 1);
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

    generator random;             // every number the game draws, in the game's order
    std::int32_t score = 0;       // the player's total; only grows
    std::int32_t max_juggle = 0;  // the longest juggle of the game; only grows
    std::vector<std::unique_ptr<blooddrop>> blood_drops;  // in the air, in creation order
    std::vector<std::unique_ptr<popup>> popups;           // rising, in creation order
    segment shot = {{0, 0, 0}, {0, 0, 0}};  // this frame's pellet; all zero without a shot
    double water_level = -100.0;            // the flood's height; it starts far below the floor
    std::vector<cue_played> sounds;         // asked for since the frame began

    // A variant of the cue drawn from the generator, for the shell to play.
    void play(sound_cue cue);
    // A red popup with text, at (x - 29, y, z) of the point (popup.cpp).
    void spawn_popup(std::string text, const point& at);
    // A drop at the source carrying its horizontal velocity with a random spread, falling at
    // 2..4 (blooddrop.cpp).
    void spawn_blood_drop(const point& source);
    // The popups' pass of a frame: rise, fade from red to yellow, be drawn (when drawing is
    // given), retire after 100 passes (popup.cpp).
    void step_popups(world_drawing* drawing);

    void launch(double force);  // kicks the person on the pad; ignored while it still walks
    void advance();             // the launched person leaves the line, a newcomer joins it

    // A frame of the world is two parts, with the drawing of the scenery between them: first the
    // spike field's rules (update_spike_field), then move_everything: every person drawn,
    // stepped and checked against the flood and the spikes, the queue timer, the blood drops
    // moved and drawn, the popups moved and drawn. drawing, when given, draws each of them as it
    // comes.
    void move_everything(world_drawing* drawing);
    // Both parts with nothing drawn: the same random numbers, the same cells stained and washed,
    // the same cues asked for.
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
