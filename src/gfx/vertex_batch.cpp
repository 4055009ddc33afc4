// Drawing a vertex_batch: its vertices in a buffer object filled only when they changed, its
// index list sent with each draw. Depends on GL and the GL entry points past 1.1.
#include "gfx/vertex_batch.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "gfx/gl_entry.h"

vertex_batch::~vertex_batch() {
    // The game's context outlives its batches but for the ones kept in function statics, which
    // may outlive it: then there is nothing left to free.
    const gl_entry_points& gl = gl_entries();
    if (buffer != 0 && gl.has_buffers() && gl.is_buffer(buffer)) gl.delete_buffers(1, &buffer);
}

void vertex_batch::clear() {
    vertices.clear();
    indices.clear();
    changed();
}

void vertex_batch::changed(std::size_t first, std::size_t count) {
    const std::size_t end = count > unsent_all - first ? unsent_all : first + count;
    if (unsent_first >= unsent_end) {
        unsent_first = first;
        unsent_end = end;
    } else {
        unsent_first = std::min(unsent_first, first);
        unsent_end = std::max(unsent_end, end);
    }
}

void vertex_batch::add_quad(std::uint32_t first) {
    indices.insert(indices.end(), {first, first + 1, first + 3, first + 1, first + 2, first + 3});
}

void vertex_batch::add_immediate_quad(std::uint32_t first) {
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void vertex_batch::add_polygon(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i + 2 < count; ++i) {
        indices.insert(indices.end(), {first + i + 1, first + i + 2, first});
    }
}

const char* vertex_batch::bound_vertices() {
    const gl_entry_points& gl = gl_entries();
    if (!gl.has_buffers()) return reinterpret_cast<const char*>(vertices.data());
    // A name that no longer denotes a buffer (a context made again) is filled afresh.
    if (buffer == 0 || !gl.is_buffer(buffer)) {
        gl.gen_buffers(1, &buffer);
        buffer_size = 0;
        changed();
    }
    gl.bind_buffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t size = vertices.size() * sizeof(batch_vertex);
    if (size > buffer_size) {
        // A buffer that grows is made anew, and filled whole.
        gl.buffer_data(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), vertices.data(),
                       GL_DYNAMIC_DRAW);
        buffer_size = size;
    } else {
        // One that is large enough is only written into, where its vertices changed.
        const std::size_t end = std::min(unsent_end, vertices.size());
        if (unsent_first < end) {
            gl.buffer_sub_data(GL_ARRAY_BUFFER,
                               static_cast<GLintptr>(unsent_first * sizeof(batch_vertex)),
                               static_cast<GLsizeiptr>((end - unsent_first) * sizeof(batch_vertex)),
                               &vertices[unsent_first]);
        }
    }
    unsent_first = unsent_end = 0;
    return nullptr;
}

void vertex_batch::draw(unsigned mode, unsigned parts, std::size_t first, std::size_t count) {
    if (count == 0 || vertices.empty() || first + count > indices.size()) return;
    const char* base = bound_vertices();
    constexpr GLsizei stride = sizeof(batch_vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, stride, base + offsetof(batch_vertex, position));
    if (parts & with_normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + offsetof(batch_vertex, normal));
    }
    if (parts & with_colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(batch_vertex, colour));
    }
    if (parts & with_texcoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(batch_vertex, texcoord));
    }
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT, &indices[first]);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (parts & with_normals) glDisableClientState(GL_NORMAL_ARRAY);
    if (parts & with_colours) glDisableClientState(GL_COLOR_ARRAY);
    if (parts & with_texcoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (gl_entries().has_buffers()) gl_entries().bind_buffer(GL_ARRAY_BUFFER, 0);
}
