// A box in the room's coordinates holding every point that a thing's drawing can touch: the frame
// uses it to know which part of the window a thing may cover (the standing water's picture is
// kept only where nothing was drawn over it). Each is defined beside the thing's drawing.
#pragma once

class font;
class person;
struct blooddrop;
struct popup;

struct room_box {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};
room_box drawn_bounds(const person& body);                   // person_draw.cpp
room_box drawn_bounds(const blooddrop& drop);                // blood_draw.cpp
room_box drawn_bounds(const popup& shown, font& lettering);  // popup_draw.cpp
