// PLACEHOLDER interface: the pictures work replaces this file with the real font.
#pragma once
inline int init_font_library() { return 0; }
class font {
public:
    int load(const char*) { return 1; }
    double measure(const char*) { return 0; }
    void draw(const char*) {}
};
