// A score popup: its text rising from where a body scored, red turning yellow, then fading. The
// world keeps the live ones (world.h) and moves them each frame (popup.cpp); the view letters them.
#pragma once

#include <cstdint>
#include <string>

struct popup {
    std::string text;
    double x = 0.0, y = 0.0, z = 0.0;
    double rise_speed = 0.0;   // added to z every frame
    double rise_accel = 0.04;  // added to rise_speed every frame
    std::uint8_t red = 255, green = 0, blue = 0, alpha = 255;
};
