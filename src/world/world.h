// PLACEHOLDER interface: the world work replaces this file with the real world.
#pragma once
class world {
public:
    void launch(double) {}
    void update_and_draw() {}
};
