// The shared services: random generator, format_text, shot segment, flood height, sound
// cues, and the process-wide pictures and fonts. Depends on audio/ for the cues and on gfx/ for
// the texture and font objects.
#include "services/services.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/mixer.h"
#include "gfx/font.h"
#include "gfx/texture.h"

// ---- random generator ------------------------------------------------------------------------
namespace {
// 32 bits on every system: the numbers drawn depend on the low 32 bits alone, and a wider state
// (unsigned long is 64 bits on Linux, 32 on Windows) would only carry bits nothing reads.
std::uint32_t generator_state = 1;  // written by random_next and random_seed only
}

int random_next() {
    generator_state = generator_state * 1103515245u + 12345u;
    return static_cast<int>(generator_state / 65536 % 32768);
}

void random_seed(unsigned seed) {
    generator_state = seed;
}

std::uint32_t random_state() {
    return generator_state;
}

// ---- text --------------------------------------------------------------------------------------
namespace {
char* formatted = nullptr;  // the buffer format_text handed out last; replaced on every call
}

const char* format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure_args;
    va_copy(measure_args, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure_args);
    va_end(measure_args);

    std::free(formatted);
    formatted = nullptr;
    if (length < 0) {
        va_end(args);
        formatted = static_cast<char*>(std::calloc(1, 1));
        return formatted ? formatted : "";
    }
    formatted = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!formatted) {
        va_end(args);
        return "";
    }
    std::vsnprintf(formatted, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    return formatted;
}

// ---- the shot and the flood (written by the frame loop) ----------------------------------------
segment shot_ray = {{0, 0, 0}, {0, 0, 0}};
double water_level = -100.0;

// ---- sound cues ------------------------------------------------------------------------------
namespace {
mixer* cue_mixer = nullptr;  // set once by load_sound_cues
int oof_ids[5];
int shoot_ids[5];
int hit_ids[4];
int spike_ids[3];

template <int count>
void restart_one_of(const int (&ids)[count]) {
    // The variant is drawn even without a mixer, so that the game's random sequence does not
    // depend on whether sound could be loaded.
    const int index = ids[random_next() % count];
    if (!cue_mixer) return;
    // Rewind and start under the audio lock, so the mixer's callback never reads a half-restart.
    cue_mixer->get(index).restart();
}

// The effects in their load order: each group's files numbered from 1, with the ids they get.
struct cue_group {
    const char* pattern;
    int* ids;
    int count;
};
const cue_group cue_groups[] = {{"sounds/oof%d.wav", oof_ids, 5},
                                {"sounds/shoot%d.wav", shoot_ids, 5},
                                {"sounds/hit%d.wav", hit_ids, 4},
                                {"sounds/spike%d.wav", spike_ids, 3}};
}  // namespace

void load_sound_cues(mixer& sounds) {
    for (const cue_group& group : cue_groups) {
        for (int i = 0; i < group.count; ++i) {
            char path[64];
            std::snprintf(path, sizeof path, group.pattern, i + 1);
            group.ids[i] = sounds.load(path);
        }
    }
    cue_mixer = &sounds;
}

void play_oof() {
    restart_one_of(oof_ids);
}
void play_shoot() {
    restart_one_of(shoot_ids);
}
void play_hit() {
    restart_one_of(hit_ids);
}
void play_spike() {
    restart_one_of(spike_ids);
}

// ---- pictures and fonts ------------------------------------------------------------------------
texture stone_texture;
texture pull_texture;
texture fabric_texture;
texture shotgun_texture;
texture crosshair_texture;
texture blood_texture;
font hud_font;
font popup_font;
