// The scene's one camera: an 80-degree perspective and a view built from a position and three
// angles (radians), z up. Free functions over OpenGL's current matrices; they keep no state.
#pragma once

// Loads the projection (80-degree vertical field of view) and a model-view matrix holding the view
// alone, from an eye standing 5 units above (x, y, z). Leaves the model-view matrix current.
void set_camera(double x, double y, double z, double viewport_width, double viewport_height,
                double up_tilt, double pitch, double yaw, double near_plane, double far_plane);

// Multiplies the current matrix by a look-at from the eye along (pitch, yaw), with the up vector
// leaned from +z toward +y by up_tilt and flipped where the angles turn the picture over.
void look_from_angles(double eye_x, double eye_y, double eye_z, double up_tilt, double pitch,
                      double yaw);

// The current projection times the current model-view matrix: where a point lands in clip
// coordinates, as GL would place a vertex given now.
struct clip_transform {
    double m[16] = {};  // columns first, as GL holds matrices

    // Read from GL's current matrices.
    static clip_transform current();
    // The point's clip coordinates x, y, z and w.
    void apply(double x, double y, double z, double clip[4]) const;
};

// -1 when the integer part (toward zero) of (angle + pi/2) / pi is odd, +1 when it is even.
double flip_sign(double angle);
