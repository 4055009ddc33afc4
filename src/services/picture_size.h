// The game's picture: 640 x 480 pixels, x to the right and y downward, whatever the size of the
// window or screen it is shown on. The pointer, the lever and the aim are read in its pixels.
#pragma once

constexpr int picture_width = 640;
constexpr int picture_height = 480;
