/* Counts the game's frames from outside: preloaded into pitfling, it wraps SDL_GL_SwapBuffers and
 * prints the frame rate of every stretch of 50 frames on standard error. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static double seconds_now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

void SDL_GL_SwapBuffers(void) {
    static void (*real_swap)(void);
    static long frames;
    static double stretch_start;
    if (!real_swap) real_swap = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (real_swap) real_swap();
    const double now = seconds_now();
    if (frames % 50 == 0) {
        if (frames > 0) fprintf(stderr, "frames %ld: %.1f per second\n", frames, 50.0 / (now - stretch_start));
        stretch_start = now;
    }
    ++frames;
}
