// Geometry drawn in batches: a list of vertices kept in a GL buffer object, sent to GL again only
// when its contents changed, and drawn by index lists, many primitives a call. In a browser every
// GL call is a call into JavaScript and WebGL, and a software renderer pays per draw too, so the
// game sends each part of its frame (the room, the spikes, the people, the blood, the lettering,
// the HUD) in a few such draws, never a primitive at a time. A driver without buffer objects
// (OpenGL 1.1 alone) draws the same lists from client arrays. Depends on GL and the GL entry
// points past 1.1; every call needs the GL context current but the destructor's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One corner as the fixed pipeline takes it. Which of the parts a draw sends is the draw's
// choice (vertex_batch::with_*): a part not sent leaves GL's current value in force. The position
// is homogeneous, w 1 unless a corner placed on the CPU needs its last rounding there
// (model_transform.h).
struct batch_vertex {
    float position[4] = {0, 0, 0, 1};
    float normal[3] = {0, 0, 1};
    std::uint8_t colour[4] = {255, 255, 255, 255};
    float texcoord[2] = {0, 0};
};

class vertex_batch {
public:
    // What a draw sends besides positions: one bit each.
    static constexpr unsigned with_normals = 1, with_colours = 2, with_texcoords = 4;

    vertex_batch() = default;
    ~vertex_batch();  // frees the buffer object when its context is still current
    vertex_batch(const vertex_batch&) = delete;
    vertex_batch& operator=(const vertex_batch&) = delete;

    // The vertices and the index lists that draw them. Whoever changes vertices calls changed()
    // (clear() does it): the buffer object is filled again at the next draw. One who changed only
    // some of them can say which, and only those are sent again (with the ones between them,
    // when two changes lie apart).
    std::vector<batch_vertex> vertices;
    std::vector<std::uint32_t> indices;

    void clear();
    void changed() { changed(0, unsent_all); }
    void changed(std::size_t first, std::size_t count);

    // Indices for a quad of four vertices from first on, as the two triangles 0 1 3 and 1 2 3:
    // the pair a quad drawn from vertex arrays (glDrawArrays of GL_QUADS) becomes in Mesa, whose
    // last vertex leads, so that the same corners fill the same pixels with the same values.
    void add_quad(std::uint32_t first);
    // Indices for a quad as the two triangles 0 1 2 and 0 2 3, a fan from its first corner: the
    // pair Mesa's software renderer made of the quads the game sent between glBegin(GL_QUADS) and
    // glEnd with a texture coordinate at each corner (a person's boxes, a drop's sprite), where
    // add_quad's pair leaves lit and textured pixels changed. (The flood's plane, sent with
    // positions alone, came out as add_quad's.) Lit corners shade a quad differently across
    // either diagonal, so a batch standing in for such quads takes this pair.
    void add_immediate_quad(std::uint32_t first);
    // Indices for a convex polygon of count vertices from first on, as the triangles
    // (i+1, i+2, 0) that Mesa makes of a polygon; fewer than three corners add nothing.
    void add_polygon(std::uint32_t first, std::uint32_t count);

    // Draws count indices of the list from first on as mode (GL_TRIANGLES, GL_LINES), with
    // positions and the parts named in parts. Leaves the client arrays off and no buffer object
    // bound; the current colour, normal and texture coordinate are undefined afterwards for the
    // parts sent (GL's rule), so a caller whose later draws rely on them sets them again.
    void draw(unsigned mode, unsigned parts, std::size_t first, std::size_t count);
    // The whole index list.
    void draw(unsigned mode, unsigned parts) { draw(mode, parts, 0, indices.size()); }

private:
    // Binds the buffer object filled with vertices (making or filling it first when needed) and
    // returns the address GL takes the first vertex at: offset 0 in the buffer object, or the
    // vertices themselves without one.
    const char* bound_vertices();

    static constexpr std::size_t unsent_all = ~std::size_t{0};

    std::uint32_t buffer = 0;     // the GL buffer object's name; 0 until one is made
    std::size_t buffer_size = 0;  // its size in bytes
    // The vertices from unsent_first up to unsent_end are not in the buffer object as they are;
    // an empty range when it holds them all.
    std::size_t unsent_first = 0, unsent_end = unsent_all;
};
