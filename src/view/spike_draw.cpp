// The spike field's drawing, from a buffer object: the field looks the same on every frame, its
// layout worked out once by the rules (world/spike_field.cpp), which colour, sink and wash it
// every frame; here its vertices are kept in a buffer object written again only where a colour
// or a place changed, and the sides that show (the spikes out of view and the buried ones left
// out) go to GL as one index list in one draw. Depends on GL, the vertex batch, the camera's clip
// transform and the spike field.
#include "view/spike_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/camera.h"
#include "world/spike_field.h"

namespace {

enum class spike_parts { whole, sides };
constexpr int side_vertices = 12;  // the four sides lead each spike's vertices, the base follows

// True when every one of the vertices lies beyond the same side of the view: left, right, below,
// above, before the near plane or past the far one, each by a clear margin, so that no pixel of
// them can show whatever the rasteriser's rounding.
bool out_of_view(const clip_transform& clip, const float* positions, int vertices) {
    constexpr double margin = 1.01;
    unsigned all_beyond = 0x3F;  // one bit a side of the view
    for (int v = 0; v < vertices && all_beyond != 0; ++v) {
        const double x = positions[v * 3], y = positions[v * 3 + 1], z = positions[v * 3 + 2];
        double c[4];
        clip.apply(x, y, z, c);
        const double reach = c[3] * margin;
        unsigned beyond = 0;
        if (c[0] < -reach) beyond |= 1;
        if (c[0] > reach) beyond |= 2;
        if (c[1] < -reach) beyond |= 4;
        if (c[1] > reach) beyond |= 8;
        if (c[2] < -reach) beyond |= 16;
        if (c[2] > reach) beyond |= 32;
        all_beyond &= beyond;
    }
    return all_beyond != 0;
}

// The index list of the sides of each spike that can show, in the field's order (so that two
// spikes meeting at a pixel win the depth tie as they always have): it skips their bases, the
// buried spikes and the spikes wholly out of the camera's view (those at the room's near edge,
// under the picture).
void add_sides_showing(const spikefield& field, std::vector<std::uint32_t>& indices) {
    const clip_transform clip = clip_transform::current();
    for (std::size_t i = 0; i < field.spikes.size(); ++i) {
        if (i < field.buried.size() && field.buried[i]) continue;
        const float* sides = &field.positions[i * spikefield::vertices_per_spike * 3];
        if (out_of_view(clip, sides, side_vertices)) continue;
        const auto first = static_cast<std::uint32_t>(i * spikefield::vertices_per_spike);
        for (int v = 0; v < side_vertices; ++v)
            indices.push_back(first + static_cast<std::uint32_t>(v));
    }
}

// Copies the field's vertices from first up to end into the batch.
void fill(const spikefield& field, std::size_t first, std::size_t end, vertex_batch& batch) {
    for (std::size_t v = first; v < end; ++v) {
        batch_vertex& to = batch.vertices[v];
        std::memcpy(to.position, &field.positions[v * 3], 3 * sizeof(float));  // w stays 1
        std::memcpy(to.normal, &field.normals[v * 3], sizeof to.normal);
        std::memcpy(to.colour, &field.colours[v * 4], sizeof to.colour);
    }
    batch.changed(first, end - first);
}

// Widens [first, end) to the vertices from the first to the last whose bytes differ between two
// arrays of the same length, of bytes_per_vertex a vertex.
void widen_to_differing(const void* now, const void* before, std::size_t bytes,
                        std::size_t bytes_per_vertex, std::size_t& first, std::size_t& end) {
    if (std::memcmp(now, before, bytes) == 0) return;
    const auto* a = static_cast<const unsigned char*>(now);
    const auto* b = static_cast<const unsigned char*>(before);
    std::size_t lo = 0, hi = bytes;
    while (a[lo] == b[lo]) ++lo;
    while (a[hi - 1] == b[hi - 1]) --hi;
    first = std::min(first, lo / bytes_per_vertex);
    end = std::max(end, (hi + bytes_per_vertex - 1) / bytes_per_vertex);
}

// Brings the buffer up to the field as the rules left it: whole when the field is another size,
// else only the vertices from the first to the last whose place or colour changed. The normals
// need no watching: they come with the layout, the same for every field.
void bring_up_to_date(const spikefield& field, spike_buffer& kept) {
    const std::size_t vertices = field.vertex_count();
    if (kept.batch.vertices.size() != vertices || kept.positions.size() != field.positions.size() ||
        kept.colours.size() != field.colours.size()) {
        kept.batch.vertices.assign(vertices, batch_vertex{});
        fill(field, 0, vertices, kept.batch);
    } else {
        std::size_t first = vertices, end = 0;
        widen_to_differing(field.positions.data(), kept.positions.data(),
                           field.positions.size() * sizeof(float), 3 * sizeof(float), first, end);
        widen_to_differing(field.colours.data(), kept.colours.data(), field.colours.size(), 4,
                           first, end);
        if (first >= end) return;
        fill(field, first, end, kept.batch);
    }
    kept.positions = field.positions;
    kept.colours = field.colours;
}

// The current colour and normal are undefined after drawing from colour and normal arrays: they
// are left as drawing the spikes one by one left them, the last spike's base colour and normal.
void leave_spikes_state(const spikefield& field) {
    const std::uint8_t* last = &field.colours[(field.vertex_count() - 1) * 4];
    glColor3ub(last[0], last[1], last[2]);
    glNormal3d(0, 0, -1);
}

// The whole field (or only the spikes' sides) from the buffer, in one draw. Afterwards GL is left
// as drawing the spikes one by one with draw_pyramid left it: the last spike's base colour
// current, the base's normal (0, 0, -1) current, the matrix untouched, the client arrays off.
void draw_spikes(const spikefield& field, spike_buffer& kept, spike_parts parts) {
    bring_up_to_date(field, kept);
    vertex_batch& batch = kept.batch;
    batch.indices.clear();
    if (parts == spike_parts::sides) {
        add_sides_showing(field, batch.indices);
    } else {
        batch.indices.resize(field.vertex_count());
        for (std::size_t v = 0; v < batch.indices.size(); ++v) {
            batch.indices[v] = static_cast<std::uint32_t>(v);
        }
    }
    batch.draw(GL_TRIANGLES, vertex_batch::with_normals | vertex_batch::with_colours);
    leave_spikes_state(field);
}

// Nothing is drawn before the rules have coloured the field for the first time.
bool coloured(const spikefield& field) {
    const std::size_t vertices = field.vertex_count();
    return vertices != 0 && field.positions.size() == vertices * 3 &&
           field.colours.size() == vertices * 4;
}

}  // namespace

void leave_spike_field_state(const spikefield& field) {
    glDisable(GL_TEXTURE_2D);
    if (coloured(field)) leave_spikes_state(field);
}

void draw_spike_field(const spikefield& field, spike_buffer& kept) {
    glDisable(GL_TEXTURE_2D);
    if (!coloured(field)) return;
    draw_spikes(field, kept, spike_parts::whole);
}

void draw_spike_field_facing(const spikefield& field, spike_buffer& kept) {
    // A spike is a closed pyramid, so a side facing away from the camera is always behind one
    // facing it, and its base always faces away (the camera stands high above the leaning
    // spikes; a test checks every base at every flood level). Only the sides are sent, with the
    // far ones culled: the rasteriser is spared the bases and about half the sides.
    glDisable(GL_TEXTURE_2D);
    if (!coloured(field)) return;
    // Nothing else in the game is culled, so culling is simply turned off again after: saving it
    // with glPushAttrib(GL_POLYGON_BIT) would leave it on under the browser's GL layer, which does
    // not save that bit, and cull the HUD's handle and crosshair (drawn clockwise on screen).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    draw_spikes(field, kept, spike_parts::sides);
    glDisable(GL_CULL_FACE);
}
