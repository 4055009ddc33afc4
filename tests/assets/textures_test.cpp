// The six shipped pictures, loaded through the game's texture loader: each gives a non-empty
// power-of-two texture, and each has what its place in the game needs (stone and fabric repeat
// without a seam, the fabric is light and neutral for the clothes' tints, the sprites are
// transparent around their shape, the crosshair reads on stone and on water, the blood has soft
// edges, the lever handle is one piece in its grab box).
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/texture.h"
#include "gl_window.h"

namespace {

struct rgba {
    double r, g, b, a;  // 0..255
    double luminance() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// The texture's kept copy, read texel by texel (four bytes R, G, B, A in memory).
struct picture {
    int width = 0;
    int height = 0;
    std::vector<rgba> texels;

    const rgba& at(int x, int y) const {
        return texels[static_cast<size_t>(((y % height + height) % height) * width +
                                          (x % width + width) % width)];
    }
};

bool power_of_two(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

class ShippedTexture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(open_gl_window());
        IMG_Init(IMG_INIT_PNG);
    }

    // Loads data/textures/<name> through the game's loader and copies out the kept picture.
    static picture load(const std::string& name) {
        texture t;
        picture p;
        const std::string path = std::string(PITFLING_DATA_DIR) + "/textures/" + name;
        EXPECT_TRUE(t.load(path.c_str())) << path;
        if (!t.image) {
            ADD_FAILURE() << path << " left the texture empty";
            return p;
        }
        EXPECT_NE(t.gl_name, 0u) << path;
        SDL_Surface* s = t.image;
        p.width = s->w;
        p.height = s->h;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const Uint8* px = row + 4 * x;
                p.texels.push_back({double(px[0]), double(px[1]), double(px[2]), double(px[3])});
            }
        }
        SDL_UnlockSurface(s);
        return p;
    }
};

// Mean colour difference across the wrap-around seam, against the largest difference between
// neighbouring columns (or rows) inside the picture: a picture that wraps shows no edge at its
// seam that it does not show anywhere else.
double seam_ratio(const picture& p, bool across_columns) {
    const int n = across_columns ? p.width : p.height;
    const int m = across_columns ? p.height : p.width;
    auto diff = [&](int i, int j) {
        double sum = 0;
        for (int k = 0; k < m; ++k) {
            const rgba& a = across_columns ? p.at(i, k) : p.at(k, i);
            const rgba& b = across_columns ? p.at(j, k) : p.at(k, j);
            sum += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
        }
        return sum / m;
    };
    double inside = 0;
    for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, diff(i, i + 1));
    return diff(n - 1, 0) / inside;
}

TEST_F(ShippedTexture, EveryPictureLoadsNonEmptyAtPowerOfTwoSides) {
    for (const char* name :
         {"stone.png", "pull.png", "fabric.png", "shotgun.png", "crosshair.png", "blood.png"}) {
        const picture p = load(name);
        EXPECT_TRUE(power_of_two(p.width) && power_of_two(p.height))
            << name << " is " << p.width << " x " << p.height;
        EXPECT_GE(std::min(p.width, p.height), 32) << name;
        double low = 1e9, high = -1e9, least_alpha = 255, most_alpha = 0;
        for (const rgba& t : p.texels) {
            low = std::min(low, t.luminance());
            high = std::max(high, t.luminance());
            least_alpha = std::min(least_alpha, t.a);
            most_alpha = std::max(most_alpha, t.a);
        }
        // a picture shows its shape in its colours, or (a sprite) in its alpha
        EXPECT_TRUE(high - low > 40.0 || most_alpha - least_alpha > 128.0) << name << " is flat";
        EXPECT_GT(most_alpha, 0.0) << name << " is wholly transparent";
    }
}

// The game decodes them with libpng alone while its window opens: each is of a kind that takes,
// and gives SDL_image's pixels.
TEST_F(ShippedTexture, EveryPictureDecodesAheadAsSdlImageDecodesIt) {
    for (const char* name :
         {"stone.png", "pull.png", "fabric.png", "shotgun.png", "crosshair.png", "blood.png"}) {
        const std::string path = std::string(PITFLING_DATA_DIR) + "/textures/" + name;
        const texture_picture alone = texture_picture::decode_png_alone(path.c_str());
        const texture_picture by_sdl = texture_picture::decode(path.c_str());
        ASSERT_FALSE(alone.empty()) << name;
        EXPECT_EQ(alone.width, by_sdl.width) << name;
        EXPECT_EQ(alone.height, by_sdl.height) << name;
        EXPECT_TRUE(alone.rgba == by_sdl.rgba) << name;
    }
}

TEST_F(ShippedTexture, StoneAndFabricRepeatWithoutASeam) {
    for (const char* name : {"stone.png", "fabric.png"}) {
        const picture p = load(name);
        ASSERT_FALSE(p.texels.empty());
        // the seam is no harsher than the picture's own texel-to-texel changes
        EXPECT_LT(seam_ratio(p, true), 1.1) << name << ": left and right edges";
        EXPECT_LT(seam_ratio(p, false), 1.1) << name << ": top and bottom edges";
        for (const rgba& t : p.texels) ASSERT_EQ(t.a, 255.0) << name << " must be opaque";
    }
}

TEST_F(ShippedTexture, FabricIsLightAndNeutralSoTheClothesTintIt) {
    const picture p = load("fabric.png");
    ASSERT_FALSE(p.texels.empty());
    double r = 0, g = 0, b = 0;
    for (const rgba& t : p.texels) r += t.r, g += t.g, b += t.b;
    const double n = static_cast<double>(p.texels.size());
    r /= n, g /= n, b /= n;
    EXPECT_GT((r + g + b) / 3, 170.0) << "a dark weave would muddy every shirt";
    EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 15.0)
        << "a coloured weave shifts the tints";
}

TEST_F(ShippedTexture, SpritesAreTransparentAroundTheirShape) {
    for (const char* name : {"pull.png", "crosshair.png", "blood.png"}) {
        const picture p = load(name);
        ASSERT_FALSE(p.texels.empty());
        for (const auto& [x, y] :
             {std::pair{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}}) {
            EXPECT_EQ(p.at(x, y).a, 0.0) << name << " corner " << x << "," << y;
        }
        EXPECT_GT(p.at(p.width / 2, p.height / 2).a, 128.0) << name << " centre";
    }
}

TEST_F(ShippedTexture, TheLeverHandleIsOnePieceFillingItsGrabBox) {
    const picture p = load("pull.png");
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 64);
    // flood the opaque texels from the first one found; every opaque texel must be reached
    std::vector<int> seen(p.texels.size(), 0);
    std::vector<std::pair<int, int>> todo;
    int opaque = 0, in_grab_box = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y).a > 128) {
                ++opaque;
                in_grab_box += y < 40;  // the HUD grabs the handle by its upper 40 rows
                if (todo.empty() && !seen[y * p.width + x]) {
                    todo.push_back({x, y});
                    seen[y * p.width + x] = 1;
                }
            }
    int reached = 0;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        ++reached;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
            if (seen[ny * p.width + nx] || p.at(nx, ny).a <= 128) continue;
            seen[ny * p.width + nx] = 1;
            todo.push_back({nx, ny});
        }
    }
    EXPECT_GT(opaque, 64 * 64 / 4) << "the handle is too small to catch";
    EXPECT_EQ(reached, opaque) << "the handle falls apart into pieces";
    EXPECT_GT(in_grab_box, opaque / 2) << "most of the handle must lie where it can be grabbed";
}

TEST_F(ShippedTexture, TheCrosshairHasALightCoreInADarkRimSoItReadsOnStoneAndWater) {
    const picture p = load("crosshair.png");
    const picture stone = load("stone.png");
    ASSERT_FALSE(p.texels.empty());
    ASSERT_FALSE(stone.texels.empty());
    double stone_lum = 0;
    for (const rgba& t : stone.texels) stone_lum += t.luminance();
    stone_lum /= static_cast<double>(stone.texels.size());
    const double water_lum = rgba{10, 20, 200, 255}.luminance();
    int light = 0, dark = 0;
    for (const rgba& t : p.texels) {
        if (t.a < 150) continue;
        if (t.luminance() > std::max(stone_lum, water_lum) + 60) ++light;
        if (t.luminance() < std::min(stone_lum, water_lum) - 10) ++dark;
    }
    EXPECT_GT(light, 100) << "no part of the crosshair stands out brighter than stone and water";
    EXPECT_GT(dark, 100) << "no dark rim to hold it apart from a light background";
}

TEST_F(ShippedTexture, BloodIsARedSplatWithSoftEdges) {
    const picture p = load("blood.png");
    ASSERT_FALSE(p.texels.empty());
    int covered = 0, soft = 0;
    double r = 0, gb = 0;
    for (const rgba& t : p.texels) {
        if (t.a == 0) continue;
        ++covered;
        soft += t.a < 200;
        r += t.r * t.a;
        gb += (t.g + t.b) / 2 * t.a;
    }
    ASSERT_GT(covered, 0);
    EXPECT_GT(soft, covered / 8) << "the splat's edge is hard";
    EXPECT_GT(r, 4 * gb) << "blood is red";
}

}  // namespace
