// The desktop game's pictures for the browser test, drawn by the game's own code on SDL's
// offscreen driver and written as a 640 x 480 RGB PNG:
//   desktop_picture DATA_DIR OUT.png intro CLICKS    the father's story after CLICKS clicks, its
//                                                    scroll come to rest
//   desktop_picture DATA_DIR OUT.png replay FILE     the last frame of a recorded game played
//                                                    back, as the game in its window draws it
#include <GL/gl.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game_window.h"
#include "shell/intro.h"
#include "view/frame_picture.h"
#include "view/hud.h"
#include "world/frame.h"
#include "world/frame_order.h"
#include "world/replay.h"
#include "world/world.h"

namespace {
void draw_intro_after(int clicks) {
    intro_state state;
    state.reveal_count = clicks;
    // The scroll eases an eighth of the way each frame; after a few hundred frames it is where it
    // stays, as in a browser left to run.
    for (int frame = 0; frame < 600; ++frame) ease_intro_scroll(state);
    draw_intro(state, game_assets().hud_font);
}

// Plays the recording as the game in its window does (no intro: a recorded game starts at its
// first frame of play) and leaves its last frame drawn.
bool draw_replay(const std::string& path) {
    replay recorded;
    std::string error;
    if (!read_replay(path, recorded, error)) {
        std::fprintf(stderr, "desktop_picture: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    world game_world(recorded.seed);
    frame_state state;
    hud overlay;
    frame_picture picture(game_assets(), overlay);
    for (const frame_input& input : recorded.frames) {
        if (!play_frame(state, game_world, input, &picture)) break;
    }
    return true;
}

bool write_window(const char* path) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(picture_width) * picture_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture_width, picture_height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture_width) * picture_height * 3);
    for (int y = 0; y < picture_height; ++y) {
        const std::uint8_t* from =
            &rows[static_cast<std::size_t>(picture_height - 1 - y) * picture_width * 4];
        for (int x = 0; x < picture_width; ++x) {
            std::memcpy(&rgb[(static_cast<std::size_t>(y) * picture_width + x) * 3], from + x * 4,
                        3);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture_width;
    image.height = picture_height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc == 5 ? argv[3] : "";
    if (what != "intro" && what != "replay") {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT.png intro CLICKS | replay FILE\n", argv[0]);
        return 64;
    }
    if (!open_game_window(argv[1])) {
        std::fprintf(stderr, "desktop_picture: cannot open the game's window: %s\n",
                     SDL_GetError());
        return 1;
    }
    if (what == "intro") {
        draw_intro_after(std::atoi(argv[4]));
    } else if (!draw_replay(argv[4])) {
        return 1;
    }
    if (!write_window(argv[2])) {
        std::fprintf(stderr, "desktop_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
