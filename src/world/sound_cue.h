// The sounds the rules ask for. Each cue is one of a group of recorded variants (five grunts,
// five blasts, four wet hits, three spike stabs); the rules draw which one from the game's
// generator, so the choice is part of the game and a replay asks for the same sounds. The shell
// plays what the frame asked for; a game without sound draws the same numbers.
#pragma once

enum class sound_cue { oof, shoot, hit, spike };

constexpr int sound_cue_count = 4;
// The variants of each cue, in the cue's order.
constexpr int sound_cue_variants[sound_cue_count] = {5, 5, 4, 3};
constexpr int sound_cue_most_variants = 5;

// One sound asked for in a frame: which cue, and which of its variants (0-based).
struct cue_played {
    sound_cue cue;
    int variant;
};
