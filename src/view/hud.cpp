// The HUD and the end screen, drawn in picture pixels over the finished scene. Depends on GL, the
// frame state, the pull and crosshair pictures and the HUD font, format_text, and the world's
// score and longest juggle.
#include "view/hud.h"

#include <GL/gl.h>

#include "gfx/box.h"
#include "gfx/font.h"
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

void white() {
    glColor3ub(255, 255, 255);
}

void draw_lever_handle(double lever_offset, assets& art) {
    const double left = lever_offset + handle_margin;
    white();
    glEnable(GL_TEXTURE_2D);
    art.pull.bind();
    draw_textured_rectangle(left, handle_top, left + handle_size, handle_top + handle_size);
    glDisable(GL_TEXTURE_2D);
}

void draw_track() {
    glColor3ub(155, 155, 155);
    glLineWidth(track_width_px);
    glTranslated(0.0, 0.0, behind_handle);  // stays for the rest of the HUD
    glBegin(GL_LINES);
    glVertex2d(track_left, track_y);
    glVertex2d(track_right, track_y);
    glEnd();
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

void hud::draw_crosshair(const frame_state& state, assets& art) {
    glPushMatrix();
    glTranslated(state.mouse_x, state.mouse_y, 0.0);
    crosshair_angle += crosshair_spin_degrees;
    glRotated(crosshair_angle, 0.0, 0.0, 1.0);
    glTranslated(0.0, 0.0, behind_track);
    art.crosshair.bind();
    white();
    draw_textured_rectangle(-crosshair_half, -crosshair_half, crosshair_half, crosshair_half);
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
    draw_lever_handle(state.lever_offset, art);
    draw_track();
    draw_crosshair(state, art);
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
    draw_centred_text(lettering, "Looks like someone needs a Promotion", centre_x, 370.0,
                      closing_scale);
    if (!notice.empty()) {
        draw_centred_text(lettering, notice.c_str(), centre_x, notice_end_y, notice_scale);
    }
}
