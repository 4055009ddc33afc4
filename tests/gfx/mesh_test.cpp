// The .bzw reader and mesh drawing. The reader is checked as a table of small model files written
// by the test, each with the exact messages it prints and the lists it fills; drawing is read back
// through GL's feedback mode on a real context: the flipped v, coordinates and normals inherited
// from the corner before, corners with indices outside their lists left out.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gfx/mesh.h"
#include "gfx/vertex_batch.h"
#include "gl_window.h"

namespace {

using vec3f = std::array<float, 3>;
using vec2f = std::array<float, 2>;
using indices = std::vector<std::int32_t>;

// The file name comes from the case name, so two cases must not share one. Binary mode keeps the
// bytes as given: text mode on Windows would turn each \n into \r\n, and the cases with plain line
// feeds would no longer test them. If the file cannot be opened, nothing is written and the path
// is still returned.
std::string write_model(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "mesh_test_" + name + ".bzw";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

// Loads the text as a model file; gives what the reader printed.
std::string load_printing(mesh& model, const std::string& name, const std::string& text) {
    // The file is written before the capture starts, so the returned string holds only what load
    // prints.
    const std::string path = write_model(name, text);
    testing::internal::CaptureStdout();
    model.load(path.c_str());
    return testing::internal::GetCapturedStdout();
}

// The expected index lists of one face. Table rows fill them by position, so {{0}, {}, {}} means
// one vertex index, no normals and no texture coordinates.
struct face_lists {
    indices vertices, normals, texcoords;
};

// One row of the reader table, filled by position, so the field order here must match the rows. An
// empty list means that the reader must leave that list empty.
struct reader_case {
    // Serves as file name and as test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    // The whole of the expected output, compared exactly; empty means the reader stays silent.
    // Lines refused outside a block carry the prefix "A ", those refused inside a material or mesh
    // block do not.
    std::string printed;
    std::vector<vec3f> vertices;
    std::vector<vec3f> normals;
    std::vector<vec2f> texcoords;
    std::vector<face_lists> faces;
};

// As long as the longest piece the reader hands on at once. With "vertex 7 8 9" glued behind it,
// the first piece is reported and the rest is read as a vertex line of its own. A # and 1000 b's
// make 1001 characters: the first 998 pass as a remark and the last three come back as "bbb". It
// must stand before reader_cases, which uses it while being initialised.
const std::string long_line(998, 'a');

// The index row shows the number rules: "0 1 2 x 5" stops at the x and loses the 5, 010 is octal
// 8, 0x10 is 16, "08" gives 0 and then 8, and "0x 4" gives 0 and 4. "vertices1 2" needs no space
// after the word, while "verticesfoo 1" yields nothing. Vertex lines are taken in material blocks
// too. Without endface a face goes on collecting to the end of the file, past end and the next
// face line, hence 3 and 4 in one list.
const reader_case reader_cases[] = {
    {"comments_and_blank_lines_in_every_block",
     "# a remark\n\n  \t# an indented remark\nmaterial\n   # remark\n\nend\nmesh\n\t# remark\n\n"
     "vertex 1 2 3\nface\n  # remark\n\nvertices 0\nendface\nend\n",
     "",
     {{1, 2, 3}},
     {},
     {},
     {{{0}, {}, {}}}},
    {"crlf_line_ends_read_as_line_feeds",
     "# a remark\r\n\r\n  \t# an indented remark\r\nmaterial\r\n   # remark\r\n\r\nend\r\n"
     "mesh\r\n\t# remark\r\n\r\nvertex 1 2 3\r\nface\r\n  # remark\r\n\r\nvertices 0\r\n"
     "endface\r\nend\r\n",
     "",
     {{1, 2, 3}},
     {},
     {},
     {{{0}, {}, {}}}},
    {"leading_white_space_is_skipped_but_high_bytes_are_not_white",
     "\v\f mesh\n \r vertex 1 2 3\n\xa0vertex 4 5 6\nend\n",
     "Unknown value \"\xa0vertex 4 5 6\"\n",
     {{1, 2, 3}},
     {},
     {},
     {}},
    {"mesh_with_a_trailing_space_opens_no_block",
     "mesh \nvertex 1 2 3\nend\n",
     "A Unknown value \"mesh \"\nA Unknown value \"vertex 1 2 3\"\nA Unknown value \"end\"\n",
     {},
     {},
     {},
     {}},
    {"unknown_lines_in_material_and_mesh_blocks",
     "material\nname steel\nvertex 1 2 3\nface\nvertices 0\nend \nend\n"
     "mesh\nname shotgun\nnormal 0 0 1\nend\n",
     "Unknown value \"name steel\"\nUnknown value \"face\"\nUnknown value \"vertices 0\"\n"
     "Unknown value \"end \"\nUnknown value \"name shotgun\"\n",
     {{1, 2, 3}},
     {{0, 0, 1}},
     {},
     {}},
    {"data_lines_read_like_sscanf",
     "mesh\nvertex 1 2 3 4\nvertex1.5 -2e1 .25\nvertex 1 2\nvertexes 1 2 3\nnormal 0 0 -1\n"
     "texcoord 0.25 0.75 9\ntexcoord 1\n",
     "Unknown value \"vertex 1 2\"\nUnknown value \"vertexes 1 2 3\"\nUnknown value \"texcoord "
     "1\"\n",
     {{1, 2, 3}, {1.5f, -20, 0.25f}},
     {{0, 0, -1}},
     {{0.25f, 0.75f}},
     {}},
    {"face_lines_outside_index_lists_pass_in_silence",
     "mesh\nface\nmatref steel\nend\nnormal 0 1 2\nvertices 0 1 2\nendface\nend\n",
     "",
     {},
     {},
     {},
     {{{0, 1, 2}, {}, {}}}},
    {"a_face_without_endface_swallows_the_rest",
     "mesh\nface\nvertices 3\nend\nvertex 1 2 3\nmesh \nface\nvertices 4\n",
     "",
     {},
     {},
     {},
     {{{3, 4}, {}, {}}}},
    {"index_lists_read_like_scanf_i",
     "mesh\nface\nvertices 0 1 2 x 5\nvertices 010 0x10\nvertices1 2\nverticesfoo 1\n"
     "normals -1 +7 0X1f\t-0x2\ntexcoords 08 0x 4\nendface\n",
     "",
     {},
     {},
     {},
     {{{0, 1, 2, 8, 16, 1, 2}, {-1, 7, 31, -2}, {0, 8, 0, 4}}}},
    {"indices_beyond_32_bits_are_held_at_the_limits",
     "mesh\nface\nvertices 4294967296 -99999999999 2147483647 -2147483648\n"
     "normals 123456789012345678901234567890 -0x123456789abcdef0123456789\n",
     "",
     {},
     {},
     {},
     {{{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MIN}, {}}}},
    {"faces_in_two_mesh_blocks_keep_their_indices",
     "mesh\nvertex 0 0 0\nface\nvertices 0\nendface\nend\nmesh\nvertex 1 1 1\nface\nvertices 0\n"
     "endface\nend\n",
     "",
     {{0, 0, 0}, {1, 1, 1}},
     {},
     {},
     {{{0}, {}, {}}, {{0}, {}, {}}}},
    {"a_long_line_arrives_in_pieces_of_998",
     "material\n" + long_line + "vertex 7 8 9\n" + long_line + "\n#" + std::string(1000, 'b') +
         "\nend\n",
     "Unknown value \"" + long_line + "\"\nUnknown value \"" + long_line +
         "\"\nUnknown value \"bbb\"\n",
     {{7, 8, 9}},
     {},
     {},
     {}},
    {"a_final_line_without_line_end_is_read",
     "mesh\nface\nvertices 0 1 2",
     "",
     {},
     {},
     {},
     {{{0, 1, 2}, {}, {}}}},
    {"a_final_unknown_line_without_line_end_is_reported",
     "material\nname steel",
     "Unknown value \"name steel\"\n",
     {},
     {},
     {},
     {}},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of reader_case.
// Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const reader_case& c, std::ostream* out) {
    *out << c.name;
}

class reader : public testing::TestWithParam<reader_case> {};

TEST_P(reader, prints_and_appends_exactly) {
    const reader_case& c = GetParam();
    mesh model;
    // This call also does the loading, so it has to come before the comparisons of the lists. A
    // wrong message does not stop the test, and the lists are still compared.
    EXPECT_EQ(load_printing(model, c.name, c.text), c.printed);
    EXPECT_EQ(model.vertices, c.vertices);
    EXPECT_EQ(model.normals, c.normals);
    EXPECT_EQ(model.texcoords, c.texcoords);
    // Fatal, because the loop below indexes model.faces by the length of the expected list.
    ASSERT_EQ(model.faces.size(), c.faces.size());
    for (std::size_t i = 0; i < c.faces.size(); ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        EXPECT_EQ(model.faces[i].vertex_indices, c.faces[i].vertices);
        EXPECT_EQ(model.faces[i].normal_indices, c.faces[i].normals);
        EXPECT_EQ(model.faces[i].texcoord_indices, c.faces[i].texcoords);
    }
}

// The lambda names each test after its row, so a failure shows the case and not just its number.
INSTANTIATE_TEST_SUITE_P(model_files, reader, testing::ValuesIn(reader_cases),
                         [](const testing::TestParamInfo<reader_case>& param) {
                             return std::string(param.param.name);
                         });

// One mesh goes through three loads: a good file, an absent one and a second good one.
TEST(reader_files, load_appends_and_a_missing_file_changes_nothing) {
    mesh model;
    load_printing(model, "first", "mesh\nvertex 1 1 1\nface\nvertices 0\nendface\nend\n");
    const std::string absent = testing::TempDir() + "mesh_test_absent.bzw";
    // Clears away a file left under this name; that there is usually none to remove does not
    // matter.
    std::remove(absent.c_str());
    // Captured by hand, since load_printing would create the very file that has to be absent.
    testing::internal::CaptureStdout();
    model.load(absent.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(model.vertices.size(), 1u);
    ASSERT_EQ(model.faces.size(), 1u);
    // A second file starts at top level again and appends without offsetting its indices.
    EXPECT_EQ(
        load_printing(model, "second", "vertex 9 9 9\nmesh\nvertex 2 2 2\nface\nvertices 0\n"),
        "A Unknown value \"vertex 9 9 9\"\n");
    // The vertex 9 9 9 stands before the mesh line, so it is reported and not stored.
    EXPECT_EQ(model.vertices, (std::vector<vec3f>{{1, 1, 1}, {2, 2, 2}}));
    ASSERT_EQ(model.faces.size(), 2u);
    // The index stays 0 although the second file's own vertex landed at position 1, so this face
    // refers to {1, 1, 1} from the first file.
    EXPECT_EQ(model.faces[1].vertex_indices, indices{0});
}

// ---- drawing, read back through feedback mode ---------------------------------------------------
struct drawn_corner {
    float x, y;
    float brightness;  // the lit red channel: the normal's z under a light straight down the view
    // The coordinate as GL received it, so t is already 1 - v.
    float s, t;
};
using polygon = std::vector<drawn_corner>;

// Sets up a view and a light under which feedback values can be read directly as positions and
// normals. SetUp has to finish before feedback is called.
class drawing : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps GoogleTest from running the test body, so no GL call is made
        // without a window.
        ASSERT_TRUE(open_gl_window());
        glViewport(0, 0, 640, 480);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The volume has the size of the viewport, so a vertex at (100, 10) comes back as (100,
        // 10). Clipping comes before feedback: test vertices must lie within 640 by 480 and z from
        // -1 to 1, or corners would be moved or added.
        glOrtho(0, 640, 0, 480, -1, 1);  // window coordinates are the model's x and y
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Culling also comes before feedback, so with it on a face wound the other way would be
        // missing from the result.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        // A white directional light along the view with nothing else: a corner's lit colour is
        // the z of its normal, so feedback shows which normal each corner had.
        const GLfloat none[] = {0, 0, 0, 1};
        const GLfloat white[] = {1, 1, 1, 1};
        const GLfloat toward_viewer[] = {0, 0, 1, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        // With the other terms zero, red is the dot product of normal and light direction, held at
        // 0 or above: (0, 0, 0.5) gives 0.5 and (0, 1, 0) gives 0. This needs GL_NORMALIZE off, as
        // it is by default; otherwise the short normal would be stretched to length 1.
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        // The last component 0 makes the light directional. GL transforms the position by the
        // model-view matrix of the moment, so the identity must be loaded before this call.
        glLightfv(GL_LIGHT0, GL_POSITION, toward_viewer);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        // While enabled, this would let the current colour replace material values set above.
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    // GL state outlives the test, so lighting is switched off for whatever draws next in the same
    // context.
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }

    // Draws the model with the given current normal and texture coordinate beforehand and gives
    // the polygons GL received.
    static std::vector<polygon> feedback(const mesh& model, vec3f normal_before = {0, 0, 1},
                                         vec2f texcoord_before = {-5, -5}) {
        constexpr int floats_per_corner = 11;  // x y z, r g b a, s t r q
        // Room for 65536 values; a triangle takes 35, that is token, count and 3 times 11.
        std::vector<GLfloat> buffer(1 << 16);
        // GL needs the buffer before it enters feedback mode; the other way round is an error and
        // records nothing.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glNormal3fv(normal_before.data());
        // The default of -5 matches no coordinate the tests expect, so a corner that wrongly
        // inherited it would show.
        glTexCoord2fv(texcoord_before.data());
        model.draw();
        // Leaving feedback mode returns the number of values written, or a negative number if the
        // buffer was too small; the loop below then does not run and the result is empty.
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<polygon> drawn;
        // The body moves the position itself, since records differ in length.
        for (GLint at = 0; at < used;) {
            const GLint token = static_cast<GLint>(buffer[at++]);
            // A pass-through record is the token and one value, which is skipped.
            if (token == GL_PASS_THROUGH_TOKEN) {
                ++at;
                continue;
            }
            EXPECT_EQ(token, GL_POLYGON_TOKEN);
            // The length of any other record is not known here, so reading on would take its
            // values for tokens.
            if (token != GL_POLYGON_TOKEN) break;
            const int count = static_cast<int>(buffer[at++]);
            polygon p;
            for (int i = 0; i < count; ++i, at += floats_per_corner) {
                // Offsets within a corner: x and y at 0 and 1, red at 3 after z, s and t at 7 and
                // 8 after the four colour values.
                p.push_back(
                    {buffer[at], buffer[at + 1], buffer[at + 3], buffer[at + 7], buffer[at + 8]});
            }
            drawn.push_back(p);
        }
        return drawn;
    }

    // For drawing tests, whose model text must be accepted without a message.
    static mesh loaded(const std::string& name, const std::string& text) {
        mesh model;
        EXPECT_EQ(load_printing(model, name, text), "");
        return model;
    }
};

// Corners drawn, in order, across every polygon GL received (a polygon may arrive split).
std::vector<drawn_corner> corners(const std::vector<polygon>& drawn) {
    std::vector<drawn_corner> all;
    for (const polygon& p : drawn) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Finds the drawn corner at (x, y); fails when there is none.
drawn_corner corner_at(const std::vector<polygon>& drawn, float x, float y) {
    for (const drawn_corner& c : corners(drawn)) {
        // The tolerance takes up rounding in the transformation. The first match wins, so faces
        // sharing positions must be passed in separately.
        if (std::abs(c.x - x) < 0.01f && std::abs(c.y - y) < 0.01f) return c;
    }
    ADD_FAILURE() << "no corner drawn at " << x << "," << y;
    // The failure above is not fatal, so a corner is still returned; its values of -1 match
    // nothing the tests expect.
    return {x, y, -1, -1, -1};
}

// Vertices 0, 1 and 2 of a right triangle. The trailing line feed lets further lines be appended
// directly.
const std::string three_corners = "vertex 10 10 0\nvertex 100 10 0\nvertex 10 100 0\n";

// Three vertex indices meet two texture indices. The flip is t = 1 - v: 0.25 becomes 0.75 and
// 0.125 becomes 0.875.
TEST_F(drawing, texture_v_is_flipped_and_a_missing_coordinate_is_inherited) {
    const mesh model = loaded("flip", "mesh\n" + three_corners +
                                          "texcoord 0.25 0.25\ntexcoord 0.5 0.125\n"
                                          "face\nvertices 0 1 2\ntexcoords 0 1\nendface\nend\n");
    const std::vector<polygon> drawn = feedback(model);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].size(), 3u);
    const drawn_corner first = corner_at(drawn, 10, 10);
    const drawn_corner second = corner_at(drawn, 100, 10);
    const drawn_corner third = corner_at(drawn, 10, 100);
    EXPECT_FLOAT_EQ(first.s, 0.25f);
    EXPECT_FLOAT_EQ(first.t, 0.75f);
    EXPECT_FLOAT_EQ(second.s, 0.5f);
    EXPECT_FLOAT_EQ(second.t, 0.875f);
    EXPECT_FLOAT_EQ(third.s, 0.5f);  // no third index: the second corner's coordinate
    EXPECT_FLOAT_EQ(third.t, 0.875f);
}

// The second face names no normals, so it shows that the current normal carries over from face to
// face. Had the (0, 0, 1) set beforehand come back, its corners would have brightness 1.
TEST_F(drawing, normals_are_used_as_they_stand_and_inherited) {
    const mesh model = loaded("normals", "mesh\n" + three_corners +
                                             "normal 0 0 0.5\nnormal 0 1 0\n"
                                             "face\nvertices 0 1 2\nnormals 1 0\nendface\n"
                                             "face\nvertices 0 1 2\nendface\nend\n");
    const std::vector<polygon> drawn = feedback(model, {0, 0, 1});
    ASSERT_EQ(drawn.size(), 2u);
    // Both faces cover the same positions, so the first is looked up alone.
    const std::vector<polygon> first_face(drawn.begin(), drawn.begin() + 1);
    EXPECT_NEAR(corner_at(first_face, 10, 10).brightness, 0.0f, 1e-3);   // (0, 1, 0): edge-on
    EXPECT_NEAR(corner_at(first_face, 100, 10).brightness, 0.5f, 1e-3);  // (0, 0, 0.5): half lit
    EXPECT_NEAR(corner_at(first_face, 10, 100).brightness, 0.5f, 1e-3);  // from the corner before
    for (const drawn_corner& c : drawn[1]) EXPECT_NEAR(c.brightness, 0.5f, 1e-3);  // and onward
}

// Indices 0 1 2 in the second block mean the first block's vertices. Counted from the second
// block, they would have drawn corners at 300 and 400.
TEST_F(drawing, faces_in_a_later_block_index_the_whole_lists) {
    const mesh model =
        loaded("two_blocks", "mesh\n" + three_corners + "vertex 100 100 0\nend\n" +
                                 "mesh\nvertex 300 300 0\nvertex 400 300 0\nvertex 300 400 0\n"
                                 "vertex 400 400 0\nface\nvertices 0 1 2\nendface\nend\n");
    const std::vector<polygon> drawn = feedback(model);
    ASSERT_EQ(corners(drawn).size(), 3u);
    // Only the lookup matters here: corner_at itself reports a missing corner.
    corner_at(drawn, 10, 10);
    corner_at(drawn, 100, 10);
    corner_at(drawn, 10, 100);
}

// There are four vertices, two normals and one texture coordinate, so vertex 4, normal 9 and
// coordinate -2 are out of range. A bad normal or coordinate drops its corner even though the
// vertex index is good. The last two faces have no good corner and produce no polygon.
TEST_F(drawing, corners_with_an_index_outside_its_list_are_left_out) {
    const mesh model =
        loaded("out_of_range",
               "mesh\n" + three_corners +
                   "vertex 100 100 0\nnormal 0 0 1\nnormal 0 0 0.5\ntexcoord 0 0\n" +
                   "face\nvertices 0 -1 1 4 2 2147483647\nendface\n"    // bad positions
                   "face\nvertices 0 1 3 2\nnormals 1 9\nendface\n"     // a bad normal
                   "face\nvertices 0 1 3 2\ntexcoords 0 -2\nendface\n"  // a bad coordinate
                   "face\nvertices -1 7\nnormals 0 0\nendface\nface\nendface\nend\n");
    const std::vector<polygon> drawn = feedback(model, {0, 0, 1}, {0.5f, 0.5f});
    // Each face keeps only its good corners; GL may start a polygon at any of its corners.
    const std::vector<std::vector<std::pair<float, float>>> want = {
        {{10, 10}, {10, 100}, {100, 10}},    // vertices 0 1 2
        {{10, 10}, {10, 100}, {100, 100}},   // vertices 0 3 2
        {{10, 10}, {10, 100}, {100, 100}}};  // vertices 0 3 2
    // Fatal, because the loop uses the same index for both lists.
    ASSERT_EQ(drawn.size(), want.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        std::vector<std::pair<float, float>> got;
        // Rounded because the pairs are compared exactly, while transformed positions may be off
        // by a tiny fraction.
        for (const drawn_corner& c : drawn[i]) got.emplace_back(std::round(c.x), std::round(c.y));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want[i]) << "face " << i;
    }
    // The left-out corner hands nothing on: corner 3 inherits the normal of corner 0, and the
    // last face's corners after the bad one inherit the coordinate of the first (v = 0 -> t = 1).
    const std::vector<polygon> second_face(drawn.begin() + 1, drawn.begin() + 2);
    // The value 0.5 is the z of normal 1, used by corner 0; the normal set before drawing would
    // give 1.
    EXPECT_NEAR(corner_at(second_face, 100, 100).brightness, 0.5f, 1e-3);
    for (const drawn_corner& c : drawn[2]) {
        EXPECT_FLOAT_EQ(c.s, 0.0f);
        EXPECT_FLOAT_EQ(c.t, 1.0f);
    }
}

// Loading an absent file leaves the lists empty, and drawing them must write no feedback at all.
TEST_F(drawing, an_empty_mesh_draws_nothing) {
    mesh model;
    const std::string absent = testing::TempDir() + "mesh_test_absent.bzw";
    std::remove(absent.c_str());
    model.load(absent.c_str());
    EXPECT_TRUE(feedback(model).empty());
}

// A model's batch is filled on its first draw and drawn as it stands after; only a model whose
// first corners take the normal (or texture coordinate) current before it is filled again, as
// that may change.
TEST_F(drawing, a_batch_is_filled_once_unless_the_first_corners_take_the_current_normal) {
    mesh own = loaded("own_normals", "mesh\n" + three_corners +
                                         "normal 0 0 0.5\ntexcoord 0 0\nface\nvertices 0 1 2\n"
                                         "normals 0\ntexcoords 0\nendface\nend\n");
    vertex_batch kept;
    const auto draw_kept = [&](const mesh& model, vec3f normal_before) {
        std::vector<polygon> drawn;
        constexpr int floats_per_corner = 11;
        std::vector<GLfloat> buffer(1 << 12);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glNormal3fv(normal_before.data());
        model.draw(kept);
        const GLint used = glRenderMode(GL_RENDER);
        for (GLint at = 0; at < used;) {
            ++at;  // the polygon token
            const int count = static_cast<int>(buffer[at++]);
            polygon p;
            for (int i = 0; i < count; ++i, at += floats_per_corner) {
                p.push_back(
                    {buffer[at], buffer[at + 1], buffer[at + 3], buffer[at + 7], buffer[at + 8]});
            }
            drawn.push_back(p);
        }
        return drawn;
    };
    ASSERT_EQ(draw_kept(own, {0, 0, 1}).size(), 1u);
    own.vertices[0] = {500, 400, 0};  // not sent again: the batch holds the model as first drawn
    const auto again = draw_kept(own, {0, 0, 1});
    ASSERT_EQ(again.size(), 1u);
    corner_at(again, 10, 10);
    // The last corner's normal is left current, as when the polygon was sent corner by corner.
    GLfloat left[3];
    glGetFloatv(GL_CURRENT_NORMAL, left);
    EXPECT_EQ(left[2], 0.5f);

    kept.clear();
    const mesh taking = loaded("taking", "mesh\n" + three_corners +
                                             "normal 0 0 0.5\nface\nvertices 0 1 2\n"
                                             "endface\nend\n");
    EXPECT_NEAR(corner_at(draw_kept(taking, {0, 0, 1}), 100, 10).brightness, 1.0f, 1e-3);
    EXPECT_NEAR(corner_at(draw_kept(taking, {0, 0, 0.25f}), 100, 10).brightness, 0.25f, 1e-3);
}

}  // namespace
