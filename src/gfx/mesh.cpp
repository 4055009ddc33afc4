// Loading a mesh from its file and drawing it from a vertex batch, each face split as GL splits a
// polygon. The reader itself lives in bzw_reader.cpp. Drawing sets normals, texture coordinates
// and positions only; depends on GL and the vertex batch.
#include "gfx/mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "gfx/bzw_reader.h"
#include "gfx/vertex_batch.h"

namespace {
// The entry an index denotes, or null when the index lies outside the list. The reader lets any
// index through, so drawing is where a model's bad indices are caught.
template <typename entry>
const entry* at_index(const std::vector<entry>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// One corner of a face: its entries in the mesh's lists (null where the face gives no index), and
// whether it is drawn at all. A corner with any index outside its list is left out whole, so that
// it neither draws a made-up point nor hands a made-up normal or coordinate to the next corner.
struct mesh_corner {
    const std::array<float, 3>* position = nullptr;
    const std::array<float, 3>* normal = nullptr;
    const std::array<float, 2>* texcoord = nullptr;
    bool drawn = false;
};
mesh_corner corner_of(const mesh& model, const meshface& face, std::size_t corner) {
    mesh_corner c;
    c.position = at_index(model.vertices, face.vertex_indices[corner]);
    const bool has_normal = corner < face.normal_indices.size();
    if (has_normal) c.normal = at_index(model.normals, face.normal_indices[corner]);
    const bool has_texcoord = corner < face.texcoord_indices.size();
    if (has_texcoord) c.texcoord = at_index(model.texcoords, face.texcoord_indices[corner]);
    c.drawn = c.position && (!has_normal || c.normal) && (!has_texcoord || c.texcoord);
    return c;
}
}  // namespace

void mesh::load(const char* path) {
    if (!path) return;
    std::FILE* file = std::fopen(path, "r");
    if (!file) return;
    read_bzw(file, *this, stdout);
    std::fclose(file);
}

namespace {
// What GL's current normal and texture coordinate hold, the values a corner without its own
// takes.
struct current_values {
    float normal[3] = {0, 0, 1};
    float texcoord[2] = {0, 0};
};

current_values current_in_gl() {
    current_values now;
    float texcoord[4];
    glGetFloatv(GL_CURRENT_NORMAL, now.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texcoord);
    now.texcoord[0] = texcoord[0];
    now.texcoord[1] = texcoord[1];
    return now;
}
}  // namespace

bool mesh::takes_current() const {
    // Until a drawn corner brings its own normal, and its own texture coordinate, the corners
    // take those current before the model.
    bool normal_found = false, texcoord_found = false;
    for (const meshface& face : faces) {
        for (std::size_t corner = 0; corner < face.vertex_indices.size(); ++corner) {
            const mesh_corner c = corner_of(*this, face, corner);
            if (!c.drawn) continue;
            if (!c.normal && !normal_found) return true;
            if (!c.texcoord && !texcoord_found) return true;
            normal_found |= c.normal != nullptr;
            texcoord_found |= c.texcoord != nullptr;
            if (normal_found && texcoord_found) return false;
        }
    }
    return false;
}

void mesh::fill(vertex_batch& batch) const {
    batch.clear();
    // The normal and texture coordinate as GL would hold them corner after corner.
    const current_values before = current_in_gl();
    batch_vertex corner_now;
    std::copy(before.normal, before.normal + 3, corner_now.normal);
    std::copy(before.texcoord, before.texcoord + 2, corner_now.texcoord);
    for (const meshface& face : faces) {
        const auto first = static_cast<std::uint32_t>(batch.vertices.size());
        for (std::size_t corner = 0; corner < face.vertex_indices.size(); ++corner) {
            const mesh_corner c = corner_of(*this, face, corner);
            if (!c.drawn) continue;
            if (c.normal) std::copy(c.normal->begin(), c.normal->end(), corner_now.normal);
            // A model's v runs up from the picture's bottom edge; the texture's first row, t = 0,
            // is the picture's top.
            if (c.texcoord) {
                corner_now.texcoord[0] = (*c.texcoord)[0];
                corner_now.texcoord[1] = 1.0f - (*c.texcoord)[1];
            }
            std::copy(c.position->begin(), c.position->end(), corner_now.position);
            batch.vertices.push_back(corner_now);
        }
        // A face of fewer than three corners draws nothing, but its corners still hand their
        // normal and coordinate on.
        batch.add_polygon(first, static_cast<std::uint32_t>(batch.vertices.size()) - first);
    }
}

void mesh::draw(vertex_batch& batch) const {
    if (batch.vertices.empty() || takes_current()) fill(batch);
    if (batch.vertices.empty()) return;
    batch.draw(GL_TRIANGLES, vertex_batch::with_normals | vertex_batch::with_texcoords);
    // The draw leaves GL's current normal and coordinate undefined; the last corner's are those
    // the polygons sent one by one left.
    const batch_vertex& last = batch.vertices.back();
    glNormal3fv(last.normal);
    glTexCoord2fv(last.texcoord);
}

void mesh::draw() const {
    vertex_batch alone;
    draw(alone);
}
