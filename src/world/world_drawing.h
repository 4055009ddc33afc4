// What draws the world's frame while its rules run: world::move_everything calls it at the moment
// each thing stands as the frame shows it, a person before its step, a blood drop and a popup
// after theirs. The view implements it (the game's frame keeps some people in a still picture); a
// frame without a picture passes none.
#pragma once

class person;
struct blooddrop;
struct popup;

class world_drawing {
public:
    virtual void draw(const person& body) = 0;
    virtual void draw(const blooddrop& drop) = 0;
    virtual void draw(const popup& shown) = 0;

protected:
    ~world_drawing() = default;
};
