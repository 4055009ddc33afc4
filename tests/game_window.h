// The game's window and everything it loads, for the golden-image test and the frame benchmarks:
// SDL's offscreen driver unless another is asked for (on Windows, a window on the desktop), a
// 640 x 480 window with the GL attributes the game ends up with on a software renderer (5-6-5
// colour, 16-bit depth, double buffered, no multisampling), the game's fixed GL state, and the
// pictures, the gun and the fonts in the game's load order, with blending on as the game has it
// from the intro on. The sounds are left out: their cues draw from the generator whether or not a
// mixer plays them.
#pragma once

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "services/picture_size.h"
#include "view/assets.h"
#include "view/scene.h"

// What the game draws with, loaded by open_game_window and kept for the test program's run.
inline assets& game_assets() {
    static assets loaded;
    return loaded;
}

inline bool open_game_window(const std::string& data_dir) {
    static const bool opened = [&data_dir] {
#ifndef _WIN32  // Windows' offscreen driver has no OpenGL: a real window there
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
#endif
        if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        if (!SDL_SetVideoMode(picture_width, picture_height, 0, SDL_OPENGL)) return false;
        set_fixed_gl_state();
        assets& art = game_assets();
        for (const auto& [picture, name] : {std::pair{&art.stone, "stone"},
                                            {&art.pull, "pull"},
                                            {&art.fabric, "fabric"},
                                            {&art.shotgun, "shotgun"},
                                            {&art.crosshair, "crosshair"},
                                            {&art.blood, "blood"}}) {
            if (!picture->load((data_dir + "/textures/" + name + ".png").c_str())) return false;
        }
        art.shotgun_mesh.load((data_dir + "/models/shotgun.bzw").c_str());
        const std::string font_path = data_dir + "/fonts/Skir.ttf";
        if (art.hud_font.load(font_path.c_str()) != 0) return false;
        if (art.popup_font.load(font_path.c_str()) != 0) return false;
        glEnable(GL_BLEND);
        return true;
    }();
    return opened;
}
