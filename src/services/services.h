// The services that the world and the shell share: the random generator, the text formatter, the
// current shot segment, the flood height, the four sound cues, and the pictures and fonts loaded
// at start-up. They sit below both: the world and the shell include this header, and it includes
// neither. The frame loop writes shot_ray and water_level; everybody else only reads them.
#pragma once

#include <cstdint>

class texture;
class font;
class mixer;

// ---- random generator ------------------------------------------------------------------------
// The portable generator of the C standard: 15-bit results on every platform, so that a seeded
// test pins exact sequences. r / random_max is a fraction from 0 to 1 inclusive.
constexpr int random_max = 32767;
int random_next();
void random_seed(unsigned seed);
// Where the sequence stands: two runs that drew the same numbers from the same seed agree on it.
std::uint32_t random_state();

// ---- text --------------------------------------------------------------------------------------
// printf-style formatting into a buffer that format_text owns; the result stays valid only until
// the next call.
const char* format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- the shot and the flood --------------------------------------------------------------------
struct vec3 {
    double x, y, z;
};
struct segment {
    vec3 start, end;
};
extern segment shot_ray;    // all zero on frames without a shot
extern double water_level;  // height of the flood water plane, -100 at start

// ---- sound cues ------------------------------------------------------------------------------
// Each restarts a randomly chosen variant of its group (oof 5, shoot 5, hit 4, spike 3). They do
// nothing until load_sound_cues has given them a mixer.
void play_oof();
void play_shoot();
void play_hit();
void play_spike();
// Loads the seventeen effects through the mixer, in the game's load order (the oofs, the shots,
// the hits, the spikes, each group numbered from 1), and keeps the mixer for the cues.
void load_sound_cues(mixer& sounds);

// ---- pictures and the popup font, loaded by the frame loop at start-up -------------------------
extern texture stone_texture;
extern texture pull_texture;
extern texture fabric_texture;
extern texture shotgun_texture;
extern texture crosshair_texture;
extern texture blood_texture;
extern font hud_font;
extern font popup_font;
