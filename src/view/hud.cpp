// The HUD and the end screen, drawn in picture pixels over the finished scene: the handle, the
// track and the crosshair from the HUD's batch (three draws), each text in one draw from the HUD
// font's batch. Depends on GL, the vertex batch, the frame state, the pull and crosshair pictures
// and the HUD font, format_text, and the world's score and longest juggle.
#include "view/hud.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

#include "gfx/font.h"
#include "gfx/vertex_batch.h"
#include "services/picture_size.h"
#include "services/text.h"
#include "view/assets.h"
#include "world/controls.h"
#include "world/frame.h"
#include "world/world.h"

namespace {
// The track the handle slides along.
constexpr double track_left = 25.0, track_right = 615.0, track_y = 400.0;
constexpr float track_width_px = 3.0f;
// Everything after the handle lies one unit behind it, and the crosshair two more: with the
// window projection's depth range of 20 that is window depth 0.5 for the handle, 0.55 for the
// track and the texts, 0.65 for the crosshair, all nearer than the scene.
constexpr double behind_handle = -1.0;
constexpr double behind_track = -2.0;
// The crosshair: 32 pixels across, a full turn every 100 frames.
constexpr double crosshair_half = 16.0;
constexpr double crosshair_spin_degrees = 3.6;
// The score climbs this many points a frame.
constexpr std::int32_t score_climb = 25;
constexpr double score_y = 50.0;  // centred across the picture
constexpr double clock_x = 20.0, clock_y = 50.0;
constexpr double hud_text_scale = 20.0;
// Above a minute the clock is white, down to 11 seconds yellow, from 10 red.
constexpr int clock_white_above_s = 60;
constexpr int clock_yellow_above_s = 10;

constexpr double centre_x = picture_width / 2.0;
// The notice stands small under the lever's handle, and under the end screen's last line.
constexpr double notice_hud_y = 466.0, notice_end_y = 440.0, notice_scale = 9.0;
// The board's answer stands under the standing, as large as it, or smaller when a long sentence
// of the board's would not fit inside the picture's margins.
constexpr double board_y = 350.0, board_scale = 10.0, board_room = picture_width - 40.0;

void white() {
    glColor3ub(255, 255, 255);
}

// The HUD's batch: the handle's quad, the track's two ends, then the crosshair's quad, each
// corner the float GL took from glVertex2d. Quads' corners run (x0,y0) (x1,y0) (x1,y1) (x0,y1)
// with the whole texture over them, as draw_textured_rectangle sends them.
constexpr std::uint32_t handle_first = 0, track_first = 4, crosshair_first = 6;
constexpr std::size_t handle_indices = 0, track_indices = 6, crosshair_indices = 8;
constexpr std::size_t quad_index_count = 6, line_index_count = 2;

void set_rectangle(vertex_batch& batch, std::uint32_t first, double x0, double y0, double x1,
                   double y1) {
    const double corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        batch_vertex& v = batch.vertices[first + i];
        v.position[0] = static_cast<float>(corners[i][0]);
        v.position[1] = static_cast<float>(corners[i][1]);
        v.texcoord[0] = static_cast<float>(corners[i][2]);
        v.texcoord[1] = static_cast<float>(corners[i][3]);
    }
}

// Indices for one of the HUD's quads. A quad alone between glBegin and glEnd reached Mesa's
// rasteriser as the fan 0 1 2, 0 2 3, not as the pair a run of quads makes (vertex_batch's
// add_quad): with the other pair the turning crosshair took a texel or two otherwise.
void add_lone_quad(vertex_batch& batch, std::uint32_t first) {
    batch.indices.insert(batch.indices.end(),
                         {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The batch with the handle where the lever puts it; filled again only when the handle moved.
vertex_batch& hud_pictures(double lever_offset, assets& art) {
    vertex_batch& pictures = art.batches.hud;
    if (pictures.vertices.empty()) {
        pictures.vertices.resize(crosshair_first + 4);
        add_lone_quad(pictures, handle_first);
        pictures.indices.insert(pictures.indices.end(), {track_first, track_first + 1});
        add_lone_quad(pictures, crosshair_first);
        pictures.vertices[track_first].position[0] = static_cast<float>(track_left);
        pictures.vertices[track_first].position[1] = static_cast<float>(track_y);
        pictures.vertices[track_first + 1].position[0] = static_cast<float>(track_right);
        pictures.vertices[track_first + 1].position[1] = static_cast<float>(track_y);
        set_rectangle(pictures, crosshair_first, -crosshair_half, -crosshair_half, crosshair_half,
                      crosshair_half);
        pictures.changed();
    }
    const double left = lever_offset + handle_margin;
    if (pictures.vertices[handle_first].position[0] != static_cast<float>(left)) {
        set_rectangle(pictures, handle_first, left, handle_top, left + handle_size,
                      handle_top + handle_size);
        pictures.changed();
    }
    return pictures;
}

// What a textured rectangle sent corner by corner left current: its last corner's texture
// coordinates.
void leave_rectangle_state() {
    glTexCoord2d(0, 1);
}

void draw_lever_handle(vertex_batch& pictures, assets& art) {
    white();
    glEnable(GL_TEXTURE_2D);
    art.pull.bind();
    pictures.draw(GL_TRIANGLES, vertex_batch::with_texcoords, handle_indices, quad_index_count);
    leave_rectangle_state();
    glDisable(GL_TEXTURE_2D);
}

void draw_track(vertex_batch& pictures) {
    glColor3ub(155, 155, 155);
    glLineWidth(track_width_px);
    glTranslated(0.0, 0.0, behind_handle);  // stays for the rest of the HUD
    pictures.draw(GL_LINES, 0, track_indices, line_index_count);
}

void draw_clock(int seconds_left, font& lettering) {
    glPushMatrix();
    glTranslated(clock_x, clock_y, 0.0);
    glLineWidth(1.0f);
    if (seconds_left > clock_white_above_s) {
        glColor3ub(255, 255, 255);
    } else if (seconds_left > clock_yellow_above_s) {
        glColor3ub(255, 255, 0);
    } else {
        glColor3ub(255, 0, 0);
    }
    glScaled(hud_text_scale, -hud_text_scale, hud_text_scale);
    lettering.draw(format_text("%01i:%02i", seconds_left / 60, seconds_left % 60).c_str());
    glPopMatrix();
}
}  // namespace

void draw_centred_text(font& lettering, const char* text, double x, double y, double scale) {
    glPushMatrix();
    glTranslated(x, y, 0.0);
    glLineWidth(1.0f);
    white();
    // The font's y points up and the window's down: the flip stands the letters upright.
    glScaled(scale, -scale, scale);
    const double width = lettering.measure(text);
    glTranslated(-width / 2.0, 0.0, 0.0);
    lettering.draw(text);
    glPopMatrix();
}

void hud::draw_crosshair(const frame_state& state, vertex_batch& pictures, assets& art) {
    glPushMatrix();
    glTranslated(state.mouse_x, state.mouse_y, 0.0);
    crosshair_angle += crosshair_spin_degrees;
    glRotated(crosshair_angle, 0.0, 0.0, 1.0);
    glTranslated(0.0, 0.0, behind_track);
    art.crosshair.bind();
    white();
    pictures.draw(GL_TRIANGLES, vertex_batch::with_texcoords, crosshair_indices, quad_index_count);
    leave_rectangle_state();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

void hud::climb_shown_score(std::int32_t score) {
    // Written so that a score near the top of the 32-bit range cannot overflow the climb.
    if (shown_score < score) {
        shown_score = score - shown_score <= score_climb ? score : shown_score + score_climb;
    }
    if (shown_score > score) shown_score = score;
}

void hud::draw(const frame_state& state, const world& scene, assets& art) {
    vertex_batch& pictures = hud_pictures(state.lever_offset, art);
    draw_lever_handle(pictures, art);
    draw_track(pictures);
    draw_crosshair(state, pictures, art);
    climb_shown_score(scene.score);
    draw_centred_text(art.hud_font, format_text("%i", shown_score).c_str(), centre_x, score_y,
                      hud_text_scale);
    draw_clock(state.seconds_left, art.hud_font);
    if (!notice.empty()) {
        draw_centred_text(art.hud_font, notice.c_str(), centre_x, notice_hud_y, notice_scale);
    }
}

void hud::draw_end_screen(const world& scene, assets& art) {
    constexpr double closing_scale = 10.0;
    font& lettering = art.hud_font;
    draw_centred_text(lettering, "Great work, son!", centre_x, 50.0, hud_text_scale);
    draw_centred_text(lettering, format_text("SCORE: %i", scene.score).c_str(), centre_x, 200.0,
                      hud_text_scale);
    draw_centred_text(lettering, format_text("MAX JUGGLE: %i", scene.max_juggle).c_str(), centre_x,
                      280.0, hud_text_scale);
    if (!standing.empty()) {
        draw_centred_text(lettering, standing.c_str(), centre_x, 325.0, closing_scale);
    }
    if (!board.empty()) {
        const double width = lettering.measure(board.c_str());
        const double scale = width * board_scale > board_room ? board_room / width : board_scale;
        draw_centred_text(lettering, board.c_str(), centre_x, board_y, scale);
    }
    draw_centred_text(lettering, "Looks like someone needs a Promotion", centre_x, 370.0,
                      closing_scale);
    if (!notice.empty()) {
        draw_centred_text(lettering, notice.c_str(), centre_x, notice_end_y, notice_scale);
    }
}
