// What draws the world's frame while its rules run: world::run_frame calls it at the moment each
// thing stands as the frame shows it, a person before its step, a blood drop and a popup after
// theirs. The drawing code implements it (world::update_and_draw draws everything; the game's
// frame keeps some people in a still picture); a frame without a picture passes none.
#pragma once

class person;
struct blooddrop;
struct popup;

// A box in the room's coordinates holding every point that a thing's drawing can touch: the frame
// uses it to know which part of the window a thing may cover.
struct room_box {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};
room_box drawn_bounds(const person& body);     // person_draw.cpp
room_box drawn_bounds(const blooddrop& drop);  // room_draw.cpp
room_box drawn_bounds(const popup& shown);     // popup_draw.cpp

class world_drawing {
public:
    virtual void draw(const person& body) = 0;
    virtual void draw(const blooddrop& drop) = 0;
    virtual void draw(const popup& shown) = 0;

protected:
    ~world_drawing() = default;
};
