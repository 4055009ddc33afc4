// The spike field's drawing, from its vertex arrays: the field looks the same on every frame,
// its layout worked out once by the rules (world/spike_field.cpp), which colour, sink and wash it
// every frame; here it is only sent to GL, in batches, with the spikes out of view and the buried
// ones left out. Depends on GL, the GL entry points past 1.1, the camera's clip transform and the
// spike field.
#include "view/spike_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/camera.h"
#include "gfx/gl_entry.h"
#include "world/spike_field.h"

namespace {

// Mesa's software renderer works each draw's vertices in buffers it allocates for that draw; for
// a draw of the whole field they come fresh from the kernel on every frame, page fault after page
// fault, which costs more than the extra calls of drawing the field in batches of a few dozen
// spikes (bench/README.md has the page faults and the time on the game thread).
constexpr std::size_t spikes_per_draw = 32;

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

// Where the sides of each spike that can show start in the arrays, and how many vertices they
// take: one draw sends a batch of spikes' sides and skips their bases, the buried spikes and the
// spikes wholly out of the camera's view (those at the room's near edge, under the picture).
struct side_ranges {
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
};
side_ranges sides_showing(const spikefield& field) {
    side_ranges ranges;
    const clip_transform clip = clip_transform::current();
    for (std::size_t i = 0; i < field.spikes.size(); ++i) {
        if (i < field.buried.size() && field.buried[i]) continue;
        const float* sides = &field.positions[i * spikefield::vertices_per_spike * 3];
        if (out_of_view(clip, sides, side_vertices)) continue;
        ranges.firsts.push_back(static_cast<GLint>(i * spikefield::vertices_per_spike));
        ranges.counts.push_back(side_vertices);
    }
    return ranges;
}

// The current colour and normal are undefined after drawing from colour and normal arrays: they
// are left as drawing the spikes one by one left them, the last spike's base colour and normal.
void leave_spikes_state(const spikefield& field) {
    const std::uint8_t* last = &field.colours[(field.vertex_count() - 1) * 4];
    glColor3ub(last[0], last[1], last[2]);
    glNormal3d(0, 0, -1);
}

// The whole field (or only the spikes' sides) from the arrays of this frame, a batch of spikes a
// draw. Afterwards GL is left as drawing the spikes one by one with draw_pyramid left it: the last
// spike's base colour current, the base's normal (0, 0, -1) current, the matrix and the client
// arrays untouched.
void draw_spikes(const spikefield& field, spike_parts parts) {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, field.positions.data());
    glNormalPointer(GL_FLOAT, 0, field.normals.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, field.colours.data());
    if (parts == spike_parts::sides) {
        const side_ranges sides = sides_showing(field);
        const std::size_t count = sides.firsts.size();
        const auto multi_draw = gl_entries().multi_draw_arrays;
        for (std::size_t first = 0; first < count; first += spikes_per_draw) {
            const std::size_t batch = std::min(spikes_per_draw, count - first);
            if (multi_draw) {
                multi_draw(GL_TRIANGLES, &sides.firsts[first], &sides.counts[first],
                           static_cast<GLsizei>(batch));
                continue;
            }
            for (std::size_t i = first; i < first + batch; ++i) {  // what one multiple draw does
                glDrawArrays(GL_TRIANGLES, sides.firsts[i], sides.counts[i]);
            }
        }
    } else {
        constexpr std::size_t batch = spikes_per_draw * spikefield::vertices_per_spike;
        const std::size_t total = field.vertex_count();
        for (std::size_t first = 0; first < total; first += batch) {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first),
                         static_cast<GLsizei>(std::min(batch, total - first)));
        }
    }
    glPopClientAttrib();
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

void draw_spike_field(const spikefield& field) {
    glDisable(GL_TEXTURE_2D);
    if (!coloured(field)) return;
    draw_spikes(field, spike_parts::whole);
}

void draw_spike_field_facing(const spikefield& field) {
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
    draw_spikes(field, spike_parts::sides);
    glDisable(GL_CULL_FACE);
}
