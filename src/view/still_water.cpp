// The water's picture and the tiles of the window that the frame touched. Depends on the still
// picture, the water's drawing and GL.
#include "view/still_water.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "view/scene.h"

namespace {
constexpr int tile_size = 32;  // pixels, each way
// Pixels past a thing's projected box that its drawing may still reach: lines and edges are
// rasterised a little beyond the exact outline.
constexpr int pixel_margin = 3;
}  // namespace

void still_water::begin_frame() {
    view_read = false;
    any_touched = false;
    std::fill(tiles.begin(), tiles.end(), 0);
}

bool still_water::read_view() {
    if (view_read) return columns > 0;
    view_read = true;
    glGetIntegerv(GL_VIEWPORT, viewport);
    camera = clip_transform::current();
    const int new_columns = std::max(0, (viewport[2] + tile_size - 1) / tile_size);
    const int new_rows = std::max(0, (viewport[3] + tile_size - 1) / tile_size);
    if (new_columns != columns || new_rows != rows) {
        columns = new_columns;
        rows = new_rows;
        tiles.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    }
    return columns > 0;
}

void still_water::touched(const room_box& bounds) {
    if (!read_view()) return;
    // The box's eight corners through the camera into window pixels; a corner at or behind the
    // camera's plane could land anywhere, and then every tile counts.
    double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
    bool everywhere = false;
    for (int corner = 0; corner < 8 && !everywhere; ++corner) {
        const double at[3] = {corner & 1 ? bounds.high[0] : bounds.low[0],
                              corner & 2 ? bounds.high[1] : bounds.low[1],
                              corner & 4 ? bounds.high[2] : bounds.low[2]};
        double clip[4];
        camera.apply(at[0], at[1], at[2], clip);
        if (!(clip[3] > 1e-9)) {
            everywhere = true;
            break;
        }
        const double x = viewport[0] + (clip[0] / clip[3] + 1) * 0.5 * viewport[2];
        const double y = viewport[1] + (clip[1] / clip[3] + 1) * 0.5 * viewport[3];
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    any_touched = true;
    int first_column = 0, last_column = columns - 1, first_row = 0, last_row = rows - 1;
    if (!everywhere) {
        const auto tile_of = [](double pixel, int margin, int count) {
            const double tile = std::floor((pixel + margin) / tile_size);
            return static_cast<int>(std::clamp(tile, -1.0, static_cast<double>(count)));
        };
        first_column = std::max(0, tile_of(left - viewport[0], -pixel_margin, columns));
        last_column = std::min(columns - 1, tile_of(right - viewport[0], pixel_margin, columns));
        first_row = std::max(0, tile_of(bottom - viewport[1], -pixel_margin, rows));
        last_row = std::min(rows - 1, tile_of(top - viewport[1], pixel_margin, rows));
    }
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            tiles[static_cast<std::size_t>(row * columns + column)] = 1;
        }
    }
}

void still_water::finish(double level, const still_picture* scenery, std::uint64_t pictures_drawn,
                         vertex_batch& water) {
    const under_water now{scenery, pictures_drawn, level};
    const bool resting = scenery && now == last_frame && level > water_hidden_below;
    last_frame = now;
    if (!resting || refused || !read_view()) {
        draw_water_plane(level, water);
        return;
    }
    if (!(watered_made && in_watered == now)) {
        // The water stood still over the same picture for a frame: it may stand for many. Its
        // picture is drawn exactly as the frame draws the water, but for the depth, which stays
        // the scenery's: the people drawn over the scenery on later frames are tested against it.
        if (!watered.start()) {
            refused = true;
            draw_water_plane(level, water);
            return;
        }
        watered.begin_drawing_from(*scenery);
        glDepthMask(GL_FALSE);
        draw_water_plane(level, water);
        glDepthMask(GL_TRUE);
        watered.end_drawing();
        in_watered = now;
        watered_made = true;
    }
    water_from_picture(level, water);
    ++copied;
}

void still_water::water_from_picture(double level, vertex_batch& water) {
    const int x0 = viewport[0], y0 = viewport[1];
    if (!any_touched) {
        watered.put_back_colour(x0, y0, viewport[2], viewport[3]);
        leave_water_state();
        return;
    }
    // The copies first: the first one waits for the renderer to finish what the frame has sent
    // so far, and the water's draws after them then go to the renderer's threads together. Rows
    // untouched from end to end are copied in one piece.
    const auto tile_at = [&](int row, int column) {
        return tiles[static_cast<std::size_t>(row * columns + column)] != 0;
    };
    int untouched_from = -1;  // the first of the rows untouched from end to end waiting
    const auto copy_rows = [&](int end_row) {
        if (untouched_from < 0) return;
        watered.put_back_colour(x0, y0 + untouched_from * tile_size, viewport[2],
                                (end_row - untouched_from) * tile_size);
        untouched_from = -1;
    };
    for (int row = 0; row < rows; ++row) {
        bool row_touched = false;
        for (int column = 0; column < columns; ++column) row_touched |= tile_at(row, column);
        if (!row_touched) {
            if (untouched_from < 0) untouched_from = row;
            continue;
        }
        copy_rows(row);
        for (int column = 0; column < columns;) {
            int end = column;
            while (end < columns && !tile_at(row, end)) ++end;
            if (end > column) {
                watered.put_back_colour(x0 + column * tile_size, y0 + row * tile_size,
                                        (end - column) * tile_size, tile_size);
            }
            column = end;
            while (column < columns && tile_at(row, column)) ++column;
        }
    }
    copy_rows(rows);

    glEnable(GL_SCISSOR_TEST);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            while (column < columns && !tile_at(row, column)) ++column;
            int end = column;
            while (end < columns && tile_at(row, end)) ++end;
            if (end > column) {
                glScissor(x0 + column * tile_size, y0 + row * tile_size, (end - column) * tile_size,
                          tile_size);
                draw_water_plane(level, water);
            }
            column = end;
        }
    }
    glDisable(GL_SCISSOR_TEST);
}
