// The font's FreeType side: the library, opening a face, the per-character glyph cache and the
// building of one glyph by walking its unscaled, unhinted outline. Depends on FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "gfx/font.h"

namespace {
// A fresh cache holds one entry for every byte.
constexpr std::size_t cache_size_at_load = 256;
// A code beyond the cache grows it to the code plus this many entries.
constexpr std::size_t cache_growth = 100;
// Nothing above the last Unicode code point can name a character; such codes get the empty glyph
// without growing the cache to an absurd size.
constexpr unsigned largest_character_code = 0x10FFFF;

// Outline and advance in integer font units, unhinted: no character size is ever set.
constexpr FT_Int32 unscaled_unhinted = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT;

// With a shift of 16 FreeType hands every coordinate over as font units times 65536.
constexpr int outline_shift = 16;
constexpr float from_shifted = 1.52587890625e-05f;  // 1 / 65536

double font_units(FT_Pos shifted) {
    return static_cast<double>(shifted) * from_shifted;
}

glyph& built(void* user) {
    return *static_cast<glyph*>(user);
}

int outline_move_to(const FT_Vector* to, void* user) {
    built(user).move_to(font_units(to->x), font_units(to->y));
    return 0;
}

int outline_line_to(const FT_Vector* to, void* user) {
    built(user).line_to(font_units(to->x), font_units(to->y));
    return 0;
}

int outline_conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
    built(user).conic_to(font_units(control->x), font_units(control->y), font_units(to->x),
                         font_units(to->y));
    return 0;
}

int outline_cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                     void* user) {
    built(user).cubic_to(font_units(control1->x), font_units(control1->y), font_units(control2->x),
                         font_units(control2->y), font_units(to->x), font_units(to->y));
    return 0;
}

const FT_Outline_Funcs outline_walker = {outline_move_to,  outline_line_to, outline_conic_to,
                                         outline_cubic_to, outline_shift,   0};

// What a character of a font without a face, or beyond any character set, looks like.
const glyph empty_glyph;
}  // namespace

font::~font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

int font::load(const char* path) {
    if (!library) {
        const FT_Error started = FT_Init_FreeType(&library);
        if (started != 0) {
            library = nullptr;
            return started;
        }
    }
    FT_Face opened = nullptr;
    const FT_Error error = FT_New_Face(library, path, 0, &opened);
    if (error != 0) return error;
    if (face) FT_Done_Face(face);
    face = opened;
    // Glyphs of an earlier face would not belong to this one.
    glyph_cache.clear();
    glyph_cache.resize(cache_size_at_load);
    strings.clear();
    laid_out.clear();
    vertices_allowed = 0;
    return 0;
}

const glyph* font::glyph_for(unsigned code) {
    if (!face || code > largest_character_code) return &empty_glyph;
    if (code >= glyph_cache.size()) glyph_cache.resize(std::size_t{code} + cache_growth);
    std::unique_ptr<glyph>& cached = glyph_cache[code];
    if (!cached) cached = load_glyph(FT_Get_Char_Index(face, code));
    return cached.get();
}

std::unique_ptr<glyph> font::load_glyph(unsigned glyph_index) {
    auto made = std::make_unique<glyph>();
    if (!face || FT_Load_Glyph(face, glyph_index, unscaled_unhinted) != 0) return made;
    const FT_GlyphSlot slot = face->glyph;
    if (!slot) return made;
    made->advance_x = static_cast<double>(slot->advance.x);
    made->advance_y = static_cast<double>(slot->advance.y);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Decompose(&slot->outline, &outline_walker, made.get());
    }
    made->close_contour();
    return made;
}
