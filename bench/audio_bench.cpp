// Benchmarks of the audio code: decodermp3 against a bare libmad decode loop over the same file
// (their ratio is the cost of the decoder's own work), the resampling of a 48000 Hz stream, and
// one device callback with 1, 8 and 20 sounds playing. The files are the audio tests' lame-made
// fixtures.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/decodermp3.h"
#include "audio/mad_reference.h"
#include "audio/mixer.h"

namespace {
std::string fixture(const char* name) {
    return std::string(PITFLING_DATA_DIR) + "/../tests/audio/fixtures/" + name;
}

std::vector<unsigned char> whole_file(const std::string& path) {
    std::vector<unsigned char> content;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) content.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
    }
    return content;
}

void decodermp3_whole_file(benchmark::State& state, const char* name) {
    const std::string path = fixture(name);
    for (auto _ : state) {
        decodermp3 mp3(path.c_str(), 16, 2);
        mp3.decode();
        benchmark::DoNotOptimize(mp3.buffer.get_data());
        if (mp3.buffer.get_length() == 0) state.SkipWithError("the fixture did not decode");
    }
}

void bare_libmad_whole_file(benchmark::State& state, const char* name) {
    const std::vector<unsigned char> file = whole_file(fixture(name));
    if (file.empty()) state.SkipWithError("the fixture is missing");
    for (auto _ : state) {
        int rate = 0;
        std::vector<int16_t> samples = audio_test::bare_mad_decode(file, &rate);
        benchmark::DoNotOptimize(samples.data());
    }
}

// Device callbacks over count looping sounds. The mixer opens SDL's dummy device, which is then
// paused so that only the benchmark runs the callback.
void mix_callback_with_sounds(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const char* old_driver = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = old_driver ? old_driver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    mixer sounds;
    SDL_PauseAudio(1);
    if (old_driver) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    const std::string path = fixture("tone44k_stereo.mp3");
    for (int k = 0; k < count; ++k) {
        const int id = sounds.load(path.c_str());
        sounds.get(id).set_looping(true);
        sounds.get(id).set_playing(true);
    }
    if (sounds.playing_count() != count) state.SkipWithError("the fixture did not load");
    std::vector<Sint16> stream(2048);  // one callback: 1024 frames
    for (auto _ : state) {
        mixer::mix_callback(&sounds, reinterpret_cast<Uint8*>(stream.data()), 4096);
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);  // frames
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
}  // namespace

BENCHMARK_CAPTURE(decodermp3_whole_file, tone44k, "tone44k_stereo.mp3")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bare_libmad_whole_file, tone44k, "tone44k_stereo.mp3")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodermp3_whole_file, tone48k_resampled, "tone48k_id3.mp3")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bare_libmad_whole_file, tone48k, "tone48k_id3.mp3")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(mix_callback_with_sounds)->Arg(1)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);
