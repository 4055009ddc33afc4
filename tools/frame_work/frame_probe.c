/* The frame probe: preloaded into the game or the floor program (LD_PRELOAD), it measures them
 * from outside without changing a line of theirs.
 *
 * A frame's work is everything it does besides its fixed sleep: from the end of one SDL_Delay on
 * the main thread to the end of the next SDL_GL_SwapBuffers (events, rules, GL submission, the
 * rasterising that the swap waits for, the swap itself). Start-up is the time from the launch
 * (FRAME_PROBE_T0_NS, CLOCK_REALTIME nanoseconds taken by the script just before it starts the
 * program) to the end of the first swap. On the way there the probe marks the start-up steps it
 * can see from outside: SDL's start, opening the window and the sound device, and every data file
 * opened (a picture, a sound, the music, the model, the font), so that the gap between two marks
 * is the cost of one step.
 *
 * Everything goes to the file named by FRAME_PROBE_LOG, one line each:
 *     start <ms from launch to the first swap>
 *     mark <ms from launch> <what>
 *     frame <CLOCK_REALTIME seconds at the end of the swap> <work in ms>
 * Without FRAME_PROBE_LOG the probe only passes every call through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static FILE* probe_log;
static int64_t launch_ns;
static int64_t delay_end_ns; /* 0 until the first sleep of the main thread */
static int swapped;
static long frames_since_flush;

static int64_t realtime_ns(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static int on_main_thread(void) {
    return syscall(SYS_gettid) == getpid();
}

__attribute__((constructor)) static void open_probe_log(void) {
    const char* path = getenv("FRAME_PROBE_LOG");
    const char* t0 = getenv("FRAME_PROBE_T0_NS");
    if (!path) return;
    probe_log = fopen(path, "w");
    launch_ns = t0 ? strtoll(t0, NULL, 10) : realtime_ns();
    if (probe_log)
        fprintf(probe_log, "mark %.2f probe loaded\n", (realtime_ns() - launch_ns) / 1e6);
}

/* Only start-up is marked, and only on the main thread. */
static void mark(const char* what, const char* detail) {
    if (!probe_log || swapped || !on_main_thread()) return;
    fprintf(probe_log, "mark %.2f %s%s%s\n", (realtime_ns() - launch_ns) / 1e6, what,
            detail ? " " : "", detail ? detail : "");
    fflush(probe_log);
}

/* The next definition of the function the wrapper is named after, looked up once. */
#define REAL(name, type)                \
    typedef __typeof__(type) real_type; \
    static real_type real;              \
    if (!real) real = (real_type)dlsym(RTLD_NEXT, name)

void SDL_GL_SwapBuffers(void) {
    REAL("SDL_GL_SwapBuffers", void (*)(void));
    if (real) real();
    if (!probe_log || !on_main_thread()) return;
    const int64_t now = realtime_ns();
    if (!swapped) {
        swapped = 1;
        fprintf(probe_log, "start %.2f\n", (now - launch_ns) / 1e6);
        fflush(probe_log);
    }
    if (delay_end_ns)
        fprintf(probe_log, "frame %.6f %.4f\n", now / 1e9, (now - delay_end_ns) / 1e6);
    if (++frames_since_flush >= 50) {
        fflush(probe_log);
        frames_since_flush = 0;
    }
}

void SDL_Delay(uint32_t ms) {
    REAL("SDL_Delay", void (*)(uint32_t));
    if (real) real(ms);
    if (on_main_thread()) delay_end_ns = realtime_ns();
}

/* The game ends itself with _Exit right after SDL_Quit: what is buffered goes out here. */
void SDL_Quit(void) {
    REAL("SDL_Quit", void (*)(void));
    if (probe_log) fflush(probe_log);
    if (real) real();
}

/* ---- start-up marks ------------------------------------------------------------------------- */

int SDL_Init(uint32_t flags) {
    REAL("SDL_Init", int (*)(uint32_t));
    mark("SDL_Init", NULL);
    const int result = real ? real(flags) : -1;
    mark("SDL_Init done", NULL);
    return result;
}

int SDL_InitSubSystem(uint32_t flags) {
    REAL("SDL_InitSubSystem", int (*)(uint32_t));
    char what[32];
    snprintf(what, sizeof what, "0x%x", flags);
    mark("SDL_InitSubSystem", what);
    const int result = real ? real(flags) : -1;
    mark("SDL_InitSubSystem done", what);
    return result;
}

void* SDL_SetVideoMode(int width, int height, int bpp, uint32_t flags) {
    REAL("SDL_SetVideoMode", void* (*)(int, int, int, uint32_t));
    mark("SDL_SetVideoMode", NULL);
    void* result = real ? real(width, height, bpp, flags) : NULL;
    mark("SDL_SetVideoMode done", NULL);
    return result;
}

int SDL_OpenAudio(void* wanted, void* obtained) {
    REAL("SDL_OpenAudio", int (*)(void*, void*));
    mark("SDL_OpenAudio", NULL);
    const int result = real ? real(wanted, obtained) : -1;
    mark("SDL_OpenAudio done", NULL);
    return result;
}

/* Data files are opened by relative paths (the programs run in the data folder); libraries and
 * drivers open absolute ones, which are left unmarked. */
static void mark_open(const char* path) {
    if (path && path[0] != '/') mark("open", path);
}

FILE* fopen(const char* path, const char* mode) {
    REAL("fopen", FILE * (*)(const char*, const char*));
    mark_open(path);
    return real ? real(path, mode) : NULL;
}

FILE* fopen64(const char* path, const char* mode) {
    REAL("fopen64", FILE * (*)(const char*, const char*));
    mark_open(path);
    return real ? real(path, mode) : NULL;
}

/* open and open64 take a mode only when they create a file. */
#define MODE_OF(flags, mode)                     \
    if ((flags) & (O_CREAT | O_TMPFILE)) {       \
        va_list args;                            \
        va_start(args, flags);                   \
        mode = va_arg(args, mode_t);             \
        va_end(args);                            \
    }

int open(const char* path, int flags, ...) {
    REAL("open", int (*)(const char*, int, ...));
    mode_t mode = 0;
    MODE_OF(flags, mode)
    mark_open(path);
    return real ? real(path, flags, mode) : -1;
}

int open64(const char* path, int flags, ...) {
    REAL("open64", int (*)(const char*, int, ...));
    mode_t mode = 0;
    MODE_OF(flags, mode)
    mark_open(path);
    return real ? real(path, flags, mode) : -1;
}
