// The sounds the rules ask for, played: the seventeen effects loaded into the mixer in the game's
// load order (the grunts, the blasts, the hits, the stabs, each group numbered from 1), and each
// cue the world asked for in a frame restarted from its start. Depends on the mixer and the
// world's cues.
#pragma once

#include <vector>

#include "world/sound_cue.h"

class mixer;

class sound_cues {
public:
    // Loads the effects through the mixer and keeps it for playing them.
    void load(mixer& sounds);
    // Restarts each cue's variant, in the order asked for. Nothing plays before load.
    void play(const std::vector<cue_played>& asked) const;

private:
    mixer* sounds = nullptr;
    // The mixer's id of every variant of every cue, in the cues' order.
    int ids[sound_cue_count][sound_cue_most_variants] = {};
};
