// The floating score popups: a popup rises faster and faster from its point, turns from red to
// yellow over 51 frames, then fades out and is retired after its 100th frame. The lettering is
// drawn by the view (view/popup_draw.cpp).
#include "world/popup.h"

#include <utility>

#include "world/world.h"

namespace {
constexpr double text_offset_x = -29.0;  // a popup starts this far toward the window wall
constexpr double rise_accel = 0.04;      // z rises 0.02 k (k - 1) in the first k frames
constexpr std::uint8_t colour_step = 5;  // green rises, then alpha falls, by this per frame
constexpr std::uint8_t full = 255;
constexpr std::uint8_t faded_alpha = 9;  // at or below it the popup is gone

void pass(std::vector<std::unique_ptr<popup>>& popups, world_drawing* drawing) {
    for (std::size_t j = 0; j < popups.size();) {
        popup& shown = *popups[j];
        shown.z += shown.rise_speed;
        shown.rise_speed += shown.rise_accel;
        // Red to yellow first; the frame on which green tops out already starts the fade.
        if (shown.green == full) {
            shown.alpha -= colour_step;
        } else {
            shown.green += colour_step;
            if (shown.green == full) shown.alpha -= colour_step;
        }
        if (drawing) drawing->draw(shown);
        if (shown.alpha <= faded_alpha) {
            popups.erase(popups.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            ++j;
        }
    }
}
}  // namespace

void world::spawn_popup(std::string text, const point& at) {
    auto made = std::make_unique<popup>();
    made->text = std::move(text);
    made->x = at.x + text_offset_x;
    made->y = at.y;
    made->z = at.z;
    made->rise_speed = 0.0;
    made->rise_accel = rise_accel;
    made->red = full;
    made->green = 0;
    made->blue = 0;
    made->alpha = full;
    popups.push_back(std::move(made));
}

void world::step_popups(world_drawing* drawing) {
    pass(popups, drawing);
}
