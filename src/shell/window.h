// The game's window: 640 x 480 with OpenGL, 16-bit colour, a 16-bit depth buffer and double
// buffering, multisampled where the renderer can afford it. The game and the floor program that
// measures the cost of this set-up (tools/frame_work/floor.cpp) open it alike, through here.
#pragma once

// Starts SDL's video on the player's display. False when no display could be reached: SDL found
// none, or fell back to a driver that draws nowhere without being asked for it by name.
//
// An X server that resets when its last client leaves (Xvfb, a bare X session) drops every
// connection still in its greeting at that moment, though it takes new ones a moment later. A
// display that would not start is therefore tried again a few times before the game gives up.
bool start_video();

// Opens the window at the display's bits per pixel: first with a 4x multisample buffer, then,
// when that fails or the renderer is a software one, without. False when no mode can be set.
bool open_window(int bits_per_pixel);
