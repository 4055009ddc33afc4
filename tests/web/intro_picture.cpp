// The desktop game's intro picture for the browser test: the father's story after CLICKS clicks,
// its scroll come to rest, drawn by the game's own code on SDL's offscreen driver and written as
// a 640 x 480 RGB PNG. Usage: pitfling_intro_picture DATA_DIR OUT.png CLICKS
#include <GL/gl.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game_window.h"
#include "shell/intro.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT.png CLICKS\n", argv[0]);
        return 64;
    }
    if (!open_game_window(argv[1])) {
        std::fprintf(stderr, "intro_picture: cannot open the game's window: %s\n", SDL_GetError());
        return 1;
    }
    intro_state state;
    state.reveal_count = std::atoi(argv[3]);
    // The scroll eases an eighth of the way each frame; after a few hundred frames it is where it
    // stays, as in a browser left to run.
    for (int frame = 0; frame < 600; ++frame) ease_intro_scroll(state);
    draw_intro(state);

    std::vector<std::uint8_t> rows(static_cast<std::size_t>(window_width) * window_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, window_width, window_height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(window_width) * window_height * 3);
    for (int y = 0; y < window_height; ++y) {
        const std::uint8_t* from = &rows[static_cast<std::size_t>(window_height - 1 - y) * window_width * 4];
        for (int x = 0; x < window_width; ++x) {
            std::memcpy(&rgb[(static_cast<std::size_t>(y) * window_width + x) * 3], from + x * 4, 3);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = window_width;
    image.height = window_height;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, argv[2], 0, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "intro_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
