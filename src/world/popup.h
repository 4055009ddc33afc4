// The score and the floating score popups. score and max_juggle are written only by the scoring
// events (person_hits.cpp, world_update.cpp); the HUD and the end screen read them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/point.h"
#include "world/world_drawing.h"

extern std::int32_t score;       // the player's total; only grows
extern std::int32_t max_juggle;  // the longest juggle of the game; only grows

struct popup {
    std::string text;
    double x = 0.0, y = 0.0, z = 0.0;
    double rise_speed = 0.0;   // added to z every frame
    double rise_accel = 0.04;  // added to rise_speed every frame
    std::uint8_t red = 255, green = 0, blue = 0, alpha = 255;
};

// Every live popup in creation order; written by spawn_popup and step_popups.
extern std::vector<std::unique_ptr<popup>> popups;

// A red popup with a copy of text, at (x - 29, y, z) of the point.
void spawn_popup(const char* text, const point& at);

// The per-frame pass: rise, fade from red to yellow, be drawn (when drawing is given), retire
// after 100 passes.
void step_popups(world_drawing* drawing = nullptr);

// One popup in the room, lettered with popup_font (popup_draw.cpp).
void draw_popup(const popup& shown);
