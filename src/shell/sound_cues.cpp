// The effects' files and their ids in the mixer.
#include "shell/sound_cues.h"

#include <cstdio>

#include "audio/mixer.h"
#include "audio/sound.h"

namespace {
// Each cue's files, numbered from 1, in the cues' order.
constexpr const char* cue_patterns[sound_cue_count] = {"sounds/oof%d.wav", "sounds/shoot%d.wav",
                                                       "sounds/hit%d.wav", "sounds/spike%d.wav"};
}  // namespace

static_assert(sizeof sound_cue_variants / sizeof sound_cue_variants[0] == sound_cue_count);

void sound_cues::load(mixer& into) {
    for (int cue = 0; cue < sound_cue_count; ++cue) {
        for (int i = 0; i < sound_cue_variants[cue]; ++i) {
            char path[64];
            std::snprintf(path, sizeof path, cue_patterns[cue], i + 1);
            ids[cue][i] = into.load(path);
        }
    }
    sounds = &into;
}

void sound_cues::play(const std::vector<cue_played>& asked) const {
    if (!sounds) return;
    for (const cue_played& one : asked) {
        // Rewound and started under the audio lock, so the mixer's callback never reads a
        // half-restart.
        sounds->get(ids[static_cast<int>(one.cue)][one.variant]).restart();
    }
}
