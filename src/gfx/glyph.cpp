// Glyph outlines to polylines: the outline operations that FreeType's decomposition calls, and
// de Casteljau's curve evaluation. Pure arithmetic in doubles; depends on nothing but font.h.
//
// Every curve becomes exactly three points: its start point once more (t = 0), its point at
// t = 0.5 and its own end point. There is no flatness tolerance, so the point count of a glyph
// stays small for immediate-mode drawing.
#include "gfx/font.h"

outline_point bezier_point(const std::vector<outline_point>& points, double t) {
    if (points.empty()) return outline_point{};
    // Each pass replaces point i by the point a fraction t of the way to point i + 1, and so the
    // polygon shrinks by one until a single point is left.
    std::vector<outline_point> q = points;
    for (std::size_t n = q.size(); n > 1; --n) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            q[i].x = q[i].x + t * (q[i + 1].x - q[i].x);
            q[i].y = q[i].y + t * (q[i + 1].y - q[i].y);
        }
    }
    return q[0];
}

contour& glyph::contour_from_pen() {
    if (!open_contour) {
        open_contour.emplace();
        open_contour->push_back({pen_x, pen_y});
    }
    return *open_contour;
}

void glyph::move_to(double x, double y) {
    // A later contour starts empty and takes the first point its first segment adds; since every
    // outline contour ends back at its start, the loop describes the same figure.
    if (open_contour) {
        contours.push_back(std::move(*open_contour));
        open_contour.emplace();
    }
    pen_x = x;
    pen_y = y;
}

void glyph::line_to(double x, double y) {
    contour_from_pen().push_back({x, y});
    pen_x = x;
    pen_y = y;
}

void glyph::add_curve(const std::vector<outline_point>& control_polygon) {
    contour& points = contour_from_pen();
    constexpr double half_way = 0.5;
    points.push_back(bezier_point(control_polygon, 0.0));
    points.push_back(bezier_point(control_polygon, half_way));
    points.push_back(control_polygon.back());  // the end as given, not evaluated
    pen_x = control_polygon.back().x;
    pen_y = control_polygon.back().y;
}

void glyph::conic_to(double control_x, double control_y, double x, double y) {
    add_curve({{pen_x, pen_y}, {control_x, control_y}, {x, y}});
}

void glyph::cubic_to(double control1_x, double control1_y, double control2_x, double control2_y,
                     double x, double y) {
    add_curve({{pen_x, pen_y}, {control1_x, control1_y}, {control2_x, control2_y}, {x, y}});
}

void glyph::close_contour() {
    if (open_contour) contours.push_back(std::move(*open_contour));
    open_contour.reset();
}
