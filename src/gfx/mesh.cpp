// Loading a mesh from its file and drawing it as GL polygons. The reader itself lives in
// bzw_reader.cpp. Drawing sets normals, texture coordinates and positions only; depends on GL.
#include "gfx/mesh.h"

#include <GL/gl.h>

#include <cstdio>

#include "gfx/bzw_reader.h"

namespace {
// The entry an index denotes, or null when the index lies outside the list. The reader lets any
// index through, so drawing is where a model's bad indices are caught.
template <typename entry>
const entry* at_index(const std::vector<entry>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}
}  // namespace

void mesh::load(const char* path) {
    if (!path) return;
    std::FILE* file = std::fopen(path, "r");
    if (!file) return;
    read_bzw(file, *this, stdout);
    std::fclose(file);
}

void mesh::draw() const {
    for (const meshface& face : faces) {
        glBegin(GL_POLYGON);
        for (std::size_t corner = 0; corner < face.vertex_indices.size(); ++corner) {
            const auto* position = at_index(vertices, face.vertex_indices[corner]);
            const bool has_normal = corner < face.normal_indices.size();
            const auto* normal =
                has_normal ? at_index(normals, face.normal_indices[corner]) : nullptr;
            const bool has_texcoord = corner < face.texcoord_indices.size();
            const auto* texcoord =
                has_texcoord ? at_index(texcoords, face.texcoord_indices[corner]) : nullptr;
            // A corner with any index outside its list is left out whole, so that it neither
            // draws a made-up point nor hands a made-up normal or coordinate to the next corner.
            if (!position || (has_normal && !normal) || (has_texcoord && !texcoord)) continue;
            if (normal) glNormal3fv(normal->data());
            // A model's v runs up from the picture's bottom edge; the texture's first row, t = 0,
            // is the picture's top.
            if (texcoord) glTexCoord2f((*texcoord)[0], 1.0f - (*texcoord)[1]);
            glVertex3fv(position->data());
        }
        glEnd();
    }
}
