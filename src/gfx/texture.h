// PLACEHOLDER interface: the pictures work replaces this file with the real texture.
#pragma once
class texture {
public:
    bool load(const char*) { return false; }
    void bind() {}
};
