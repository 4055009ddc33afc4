// The picture of a frame: what the frame's order (world/frame_order.h) draws around the rules. The
// camera, the scenery and the shotgun, the world's people, blood and popups as its step reaches
// them, then the flood water and the HUD or the end screen, without the buffer swap. On a software
// renderer the scenery comes from still pictures (still_scenery.h) and the standing water from one
// of its own (still_water.h); elsewhere, or when asked, everything is drawn on every frame. The
// frames come out the same either way. Depends on GL, the world, the assets, the still pictures
// and the HUD.
#pragma once

#include <cstdint>

#include "view/blood_draw.h"
#include "view/person_draw.h"
#include "view/still_scenery.h"
#include "view/still_water.h"
#include "world/frame_order.h"

class hud;
struct assets;

class frame_picture final : public frame_drawing {
public:
    enum class scenery { as_the_renderer_suits, kept_still, drawn_whole };
    frame_picture(assets& art, hud& overlay, scenery choice = scenery::as_the_renderer_suits);

    // Before the frame's aim and shot: lighting on, blending off, the clear colour, the camera.
    void begin() override;
    // After the spike field's rules: the frame starts with the scenery, then the shotgun.
    void draw_scenery(const world& scene, const frame_state& state) override;
    // The world's people, blood drops and popups, as its step reaches them: the people gathered
    // and sent together when the first thing of another kind comes (or the step ends), the drops
    // likewise.
    void draw(const person& body) override;
    void draw(const blooddrop& drop) override;
    void draw(const popup& shown) override;
    // After the world's step: the flood water, then the HUD or the end screen.
    void finish(const world& scene, const frame_state& state) override;

    // Frames whose scenery was copied from the still pictures, those of them that held flung
    // bodies lying still, and those that took the resting gun from a picture too.
    std::uint64_t frames_kept_still() const { return still.frames_copied(); }
    std::uint64_t frames_with_bodies_lying() const { return still.frames_with_bodies_lying(); }
    std::uint64_t frames_with_gun_kept() const { return still.frames_with_gun(); }
    // Frames that took the standing water from its picture.
    std::uint64_t frames_with_water_kept() const { return water.frames_copied(); }

private:
    assets& art;
    hud& overlay;
    scenery choice;
    still_scenery still;
    still_water water;
    people_drawing people;
    blood_drawing blood;
    bool kept_this_frame = false;
    // What the step gathered so far, sent before anything of a later kind is drawn.
    void send_people_and_blood();
};
