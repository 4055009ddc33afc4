// Points and segments in the room's coordinates: x toward the camera, y across the room, z up.
// Depends on nothing.
#pragma once

struct vec3 {
    double x, y, z;
};
struct segment {
    vec3 start, end;
};
