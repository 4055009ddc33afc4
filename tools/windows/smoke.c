/*
 * Pitfling — a check that the libraries the game is built on work: SDL 1.2 (through sdl12-compat
 * and SDL2), SDL_image with libpng and zlib, FreeType and libmad. tools/windows/deps.sh --check
 * builds it for Windows (run under Wine) and for Linux, and compares what the two print.
 *
 *   smoke PICTURE.png FONT.ttf MUSIC.mp3
 *
 * Prints, one figure set per line:
 *   png WIDTH HEIGHT BYTES-PER-PIXEL PIXEL-CHECKSUM
 *   font GLYPHS OUTLINE-POINTS-OF-A OUTLINE-CONTOURS-OF-A
 *   mp3 SAMPLE-RATE CHANNELS FRAMES
 * and exits 1 with a message on standard error at the first thing that does not work.
 *
 * Copyright (C) the Pitfling developers. GPL-2.0-or-later.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <mad.h>

/* A console program: no SDLmain (on Windows it would send standard output to a file). */
#undef main

static int fail(const char *what, const char *detail)
{
    fprintf(stderr, "smoke: %s: %s\n", what, detail ? detail : "failed");
    return 1;
}

static int check_picture(const char *path)
{
    SDL_Surface *picture;
    unsigned long checksum = 2166136261UL; /* FNV-1a over the visible bytes, row by row */
    int x, y, bytes;

    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        return fail("IMG_Init(IMG_INIT_PNG)", IMG_GetError());
    picture = IMG_Load(path);
    if (picture == NULL)
        return fail(path, IMG_GetError());
    bytes = picture->format->BytesPerPixel;
    if (SDL_LockSurface(picture) != 0)
        return fail("SDL_LockSurface", SDL_GetError());
    for (y = 0; y < picture->h; ++y) {
        const unsigned char *row = (const unsigned char *)picture->pixels + (size_t)y * picture->pitch;
        for (x = 0; x < picture->w * bytes; ++x)
            checksum = ((checksum ^ row[x]) * 16777619UL) & 0xffffffffUL;
    }
    SDL_UnlockSurface(picture);
    printf("png %d %d %d %08lx\n", picture->w, picture->h, bytes, checksum);
    SDL_FreeSurface(picture);
    IMG_Quit();
    return 0;
}

static int check_font(const char *path)
{
    FT_Library library;
    FT_Face face;
    FT_Error error;

    if (FT_Init_FreeType(&library) != 0)
        return fail("FT_Init_FreeType", NULL);
    if (FT_New_Face(library, path, 0, &face) != 0)
        return fail(path, "FreeType cannot open it");
    error = FT_Set_Pixel_Sizes(face, 0, 32);
    if (error == 0)
        error = FT_Load_Char(face, 'A', FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (error != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return fail(path, "no outline for 'A'");
    printf("font %ld %d %d\n", (long)face->num_glyphs, face->glyph->outline.n_points,
           face->glyph->outline.n_contours);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}

static int check_music(const char *path)
{
    enum { wanted_frames = 8 };
    FILE *file = fopen(path, "rb");
    unsigned char *data;
    long size;
    struct mad_stream stream;
    struct mad_frame frame;
    struct mad_synth synth;
    int frames = 0, result = 0;

    if (file == NULL)
        return fail(path, "cannot open it");
    if (fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) <= 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return fail(path, "cannot measure it");
    }
    data = malloc((size_t)size + MAD_BUFFER_GUARD);
    if (data == NULL || fread(data, 1, (size_t)size, file) != (size_t)size) {
        fclose(file);
        free(data);
        return fail(path, "cannot read it");
    }
    fclose(file);
    memset(data + size, 0, MAD_BUFFER_GUARD);

    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, data, (unsigned long)size + MAD_BUFFER_GUARD);
    while (frames < wanted_frames) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (MAD_RECOVERABLE(stream.error))
                continue; /* a tag or junk before the first frame */
            result = fail(path, mad_stream_errorstr(&stream));
            break;
        }
        mad_synth_frame(&synth, &frame);
        ++frames;
    }
    if (result == 0)
        printf("mp3 %u %u %d\n", synth.pcm.samplerate, (unsigned)synth.pcm.channels, frames);
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    free(data);
    return result;
}

int main(int argc, char **argv)
{
    int result;

    if (argc != 4) {
        fprintf(stderr, "usage: smoke PICTURE.png FONT.ttf MUSIC.mp3\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_TIMER) != 0)
        return fail("SDL_Init(SDL_INIT_TIMER)", SDL_GetError());
    result = check_picture(argv[1]);
    if (result == 0)
        result = check_font(argv[2]);
    if (result == 0)
        result = check_music(argv[3]);
    SDL_Quit();
    fflush(stdout);
    return result;
}
