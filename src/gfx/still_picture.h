// A still picture: the part of a scene that stays the same from frame to frame, drawn once into a
// frame of its own, colour and depth, and copied into each later frame in place of drawing it.
// For a renderer that rasterises on the CPU, where a screenful of textured, lit pixels costs
// several milliseconds and a copy of them a fraction of one.
//
// The copy is exact: the picture's frame is made of render buffers in the very formats of the
// frame it is copied into, and glCopyImageSubData moves their stored values unchanged (drawing
// the picture back, or blitting a depth buffer, would pass depth through floats and round some
// values to their neighbours). So the frame drawn to must be a frame buffer object of render
// buffers without multisampling (SDL draws into one when it scales the window), and the context
// must offer OpenGL 4.3, or 3.0 with GL_ARB_copy_image; elsewhere start fails, before any query
// that an older context would refuse, and the caller draws as before.
//
// Depends on GL only. Every call needs the context current; destruction needs it current or no
// context at all.
#pragma once

#include <cstdint>

class still_picture {
public:
    still_picture() = default;
    ~still_picture();  // frees the GL objects
    still_picture(const still_picture&) = delete;
    still_picture& operator=(const still_picture&) = delete;

    // Makes the picture's frame to match the bound frame and the viewport. True when the picture
    // can be used; on false nothing is kept. Called again, it keeps a picture whose frame still
    // matches the bound one, and otherwise makes a new, empty one.
    bool start();

    // Draws from here to end_drawing go into the picture: its frame is bound and cleared with the
    // current clear colour, depth and stencil. The frames bound before are remembered.
    void begin_drawing();
    // The same, the picture starting from another one's colour and depth instead of a clear: a
    // picture of several layers, the lowest drawn once. The two must have been started for the
    // same frame, and base must hold a picture; otherwise it starts from a clear.
    void begin_drawing_from(const still_picture& base);
    // The frames bound before begin_drawing are bound again. The picture now holds what was drawn.
    void end_drawing();

    // Copies the picture into the frame it was made for: every pixel's colour and depth (and
    // stencil, when the depth buffer holds it) are replaced, so nothing drawn before in the frame
    // survives. No GL state changes.
    void put_back() const;
    // Copies the colour of one rectangle of the picture (window coordinates, from the bottom left,
    // clipped to the frame) into the same place of the frame; depth and the rest stay.
    void put_back_colour(int x, int y, int w, int h) const;

    // True from end_drawing until start makes a new frame.
    bool holds_picture() const { return drawn; }

private:
    void release();

    // The frame copied into: its frame buffer object and render buffers, and their size.
    std::uint32_t target = 0, target_colour = 0, target_depth = 0;
    int width = 0, height = 0;
    // The picture's frame buffer object and render buffers, in the target's formats.
    std::uint32_t frame = 0, colour = 0, depth = 0;
    std::int32_t draw_before = 0, read_before = 0;  // the frames bound at begin_drawing
    bool drawn = false;
    bool capability_known = false, capable = false;  // what the context offers, asked once
};
