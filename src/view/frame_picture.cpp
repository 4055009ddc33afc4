// One frame's picture in the frame's order. Depends on GL, the world, the assets, the scene's
// parts, the still pictures and the HUD.
#include "view/frame_picture.h"

#include <GL/gl.h>

#include "gfx/renderer.h"
#include "view/assets.h"
#include "view/drawn_bounds.h"
#include "view/hud.h"
#include "view/popup_draw.h"
#include "view/scene.h"
#include "world/frame.h"
#include "world/world.h"

namespace {
// A renderer that rasterises on the CPU pays for every pixel of the room and the spikes again on
// every frame, though they change a frame in ten or fewer: there they are kept as a still picture
// and copied in. Asked once, when the first frame is drawn. A GPU draws them faster than it would
// copy them, and its multisampled frame could not take an exact copy.
bool keep_still_scene() {
    static const bool keep = software_renderer();
    return keep;
}
}  // namespace

frame_picture::frame_picture(assets& art_to_use, hud& overlay_to_use, scenery chosen)
    : art(art_to_use), overlay(overlay_to_use), choice(chosen) {}

void frame_picture::begin() {
    glEnable(GL_LIGHTING);
    // The gun, the room, the spikes and the people are opaque (alpha 1 throughout): blended, each
    // pixel would come out the same, only after reading back the one beneath it. What is
    // see-through (blood, popups, the water, the HUD) turns blending back on.
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    set_game_camera();
    water.begin_frame();
}

void frame_picture::draw_scenery(const world& scene, const frame_state& state) {
    // The frame starts with the spikes and the room: cleared and drawn, or on a software renderer
    // copied over the whole frame from a still picture. The gun stands in front of them and is
    // drawn after, depth-tested as ever (or, while the aim rests, copied with them).
    kept_this_frame = choice == scenery::kept_still ||
                      (choice == scenery::as_the_renderer_suits && keep_still_scene());
    still.draw(scene, state, art, kept_this_frame);
}

void frame_picture::draw(const person& body) {
    if (still.holds(body)) return;
    people.add(body, art);
    water.touched(drawn_bounds(body));
}

void frame_picture::draw(const blooddrop& drop) {
    // The world's step reaches every person before the first drop.
    people.send(art);
    blood.add(drop, art);
    water.touched(drawn_bounds(drop));
}

void frame_picture::draw(const popup& shown) {
    send_people_and_blood();
    draw_popup(shown, art.popup_font);
    water.touched(drawn_bounds(shown, art.popup_font));
}

void frame_picture::send_people_and_blood() {
    people.send(art);
    blood.send(art);
}

void frame_picture::finish(const world& scene, const frame_state& state) {
    send_people_and_blood();
    // Over scenery kept still, standing water comes from a picture where nothing was drawn.
    if (kept_this_frame) {
        water.finish(scene.water_level, still.whole_scenery(), still.pictures_drawn(),
                     art.batches.water);
    } else {
        draw_water_plane(scene.water_level, art.batches.water);
    }
    // The scene goes to the rasteriser now, water or not: on a software renderer its threads then
    // fill it while this thread draws the HUD and swaps (bench/README.md).
    glFlush();

    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    set_screen_projection();
    if (state.seconds_left > 0) {
        overlay.draw(state, scene, art);
    } else {
        overlay.draw_end_screen(scene, art);
    }
}
