// PLACEHOLDER interface: the pictures work replaces this file with the real HUD.
#pragma once
struct frame_state;
inline void draw_hud(frame_state&) {}
inline void draw_end_screen() {}
