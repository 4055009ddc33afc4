// The picture of a frame: the fixed GL state set once after the window opens, and the drawing
// that the frame's order (frame_order.h) calls around the rules: the camera, the scenery and the
// shotgun, the world's people, blood and popups as its step reaches them, then the flood water
// and the HUD or the end screen, without the buffer swap. Depends on GL, the frame state, the
// world, the camera, the still scenery and the HUD.
#pragma once

#include <cstdint>

#include "shell/still_scenery.h"
#include "shell/still_water.h"
#include "world/world_drawing.h"

class mesh;
class world;
struct frame_state;

constexpr int window_width = 640;
constexpr int window_height = 480;

// The player's gun, loaded once at start-up.
extern mesh shotgun_mesh;

// Texturing, blending function, depth test and the light that stays fixed to the viewer.
void set_fixed_gl_state();

// The steps of a frame's picture, for benchmarks that time them one by one.
void set_game_camera();
void draw_shotgun(const frame_state& state);
void draw_water_plane(double level);
// The current colour, normal, blending and texturing as drawing the water leaves them.
void leave_water_state();
void set_screen_projection();

// What draws the game's frames. On a software renderer the scenery comes from a still picture
// (still_scenery.h); elsewhere, or when asked, everything is drawn on every frame. The frames
// come out the same either way.
class frame_picture final : public world_drawing {
public:
    enum class scenery { as_the_renderer_suits, kept_still, drawn_whole };
    explicit frame_picture(scenery choice = scenery::as_the_renderer_suits);

    // Before the frame's aim and shot: lighting on, blending off, the clear colour, the camera.
    void begin();
    // After the spike field's rules: the frame starts with the scenery, then the shotgun.
    void draw_scenery(const world& scene, const frame_state& state);
    // The world's people, blood drops and popups, as its step reaches them.
    void draw(const person& body) override;
    void draw(const blooddrop& drop) override;
    void draw(const popup& shown) override;
    // After the world's step: the flood water, then the HUD or the end screen.
    void finish(frame_state& state);

    // Frames whose scenery was copied from the still pictures, those of them that held flung
    // bodies lying still, and those that took the resting gun from a picture too.
    std::uint64_t frames_kept_still() const { return still.frames_copied(); }
    std::uint64_t frames_with_bodies_lying() const { return still.frames_with_bodies_lying(); }
    std::uint64_t frames_with_gun_kept() const { return still.frames_with_gun(); }
    // Frames that took the standing water from its picture.
    std::uint64_t frames_with_water_kept() const { return water.frames_copied(); }

private:
    scenery choice;
    still_scenery still;
    still_water water;
    bool kept_this_frame = false;
};
