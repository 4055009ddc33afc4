// PLACEHOLDER interface: the pictures work replaces this file with the real mesh.
#pragma once
class mesh {
public:
    void load(const char*) {}
    void draw() const {}
};
