// A polygon model read from a .bzw text file and drawn from a vertex batch: four lists filled in
// file order (corner positions, normals, texture coordinates, faces), every face indexing the
// whole lists. The reader lives in bzw_reader.cpp; drawing needs the GL context, reading does not.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class vertex_batch;

// One polygon: per corner an index into the mesh's vertices, and optionally into its normals and
// texture coordinates. The normal and texture-coordinate lists may be shorter than the corners;
// a corner past their end keeps the normal or coordinate of the corner before it.
struct meshface {
    std::vector<std::int32_t> vertex_indices;
    std::vector<std::int32_t> normal_indices;
    std::vector<std::int32_t> texcoord_indices;
};

class mesh {
public:
    // Appends the model in the file to the lists; a file that cannot be opened changes nothing.
    // Lines the reader does not accept are reported on standard output.
    void load(const char* path);

    // Draws every face as GL draws a polygon, in one draw: normals, texture coordinates (v
    // flipped) and positions, nothing else; colour, texture and matrices are the caller's. A
    // corner whose index lies outside its list is left out of its polygon. The faces go into the
    // batch when it is empty (and on every draw while the model's first corners take the normal
    // or texture coordinate current before it); afterwards GL's current normal and texture
    // coordinate are those its last corner left, as when the polygons were sent one by one.
    void draw(vertex_batch& batch) const;
    // The same from a batch made for this draw alone.
    void draw() const;

    std::vector<std::array<float, 3>> vertices;   // x, y, z
    std::vector<std::array<float, 3>> normals;    // used as they stand, not normalised
    std::vector<std::array<float, 2>> texcoords;  // u, v as the file gives them
    std::vector<meshface> faces;

private:
    // Whether a corner drawn before any with its own normal, or its own texture coordinate, takes
    // GL's current one; the batch filled from the faces, those taken from GL as it stands now.
    bool takes_current() const;
    void fill(vertex_batch& batch) const;
};
