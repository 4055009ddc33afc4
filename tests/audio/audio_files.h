// Helpers of the audio tests: scratch files in a temporary folder, WAV files written from sample
// values, switching the audio driver, and running the mixer's callback on a buffer. Depends on
// GoogleTest, SDL and the mixer.
#pragma once

#include <SDL/SDL.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "portable.h"

namespace audio_test {

using bytes = std::vector<unsigned char>;

inline std::string& scratch_folder() {
    static std::string folder;
    return folder;
}

inline int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

// A path in a folder of this test program's own, made on first use and removed at exit.
inline std::string scratch_path(const std::string& name) {
    std::string& folder = scratch_folder();
    if (folder.empty()) {
        std::string pattern = testing::TempDir() + "pitfling_audio_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (const char* made = mkdtemp(buffer.data())) {
            folder = made;
            std::atexit(
                [] { nftw(scratch_folder().c_str(), remove_entry, 8, FTW_DEPTH | FTW_PHYS); });
        } else {
            folder = testing::TempDir();
        }
    }
    return folder + "/" + name;
}

inline std::string write_file(const std::string& name, const bytes& content) {
    const std::string path = scratch_path(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        if (!content.empty()) std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    return path;
}

inline bytes read_file(const std::string& path) {
    bytes content;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return content;
    int c;
    while ((c = std::fgetc(file)) != EOF) content.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    return content;
}

inline void put_le(bytes& out, uint32_t value, int count) {
    for (int k = 0; k < count; ++k) out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

// A canonical RIFF/WAVE file: a fmt chunk and a data chunk holding the given bytes.
inline bytes wav_bytes(int format_tag, int channels, int rate_hz, int bits, const bytes& data) {
    bytes out = {'R', 'I', 'F', 'F'};
    put_le(out, static_cast<uint32_t>(36 + data.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(out, 16, 4);
    put_le(out, static_cast<uint32_t>(format_tag), 2);
    put_le(out, static_cast<uint32_t>(channels), 2);
    put_le(out, static_cast<uint32_t>(rate_hz), 4);
    const int block = channels * bits / 8;
    put_le(out, static_cast<uint32_t>(rate_hz * block), 4);
    put_le(out, static_cast<uint32_t>(block), 2);
    put_le(out, static_cast<uint32_t>(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_le(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Signed 16-bit little-endian samples as bytes.
inline bytes s16_bytes(const std::vector<int>& samples) {
    bytes out;
    for (int s : samples)
        put_le(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(s))), 2);
    return out;
}

// A 16-bit stereo 44100 Hz WAV (the device format) from interleaved samples.
inline std::string write_device_wav(const std::string& name, const std::vector<int>& samples) {
    constexpr int pcm_format = 1;
    return write_file(name, wav_bytes(pcm_format, 2, 44100, 16, s16_bytes(samples)));
}

// frames frames of one stereo value.
inline std::vector<int> constant_frames(int frames, int left, int right) {
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

// frames frames whose left sample is the frame's index and right sample its negation.
inline std::vector<int> ramp_frames(int frames) {
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(i);
        samples.push_back(-i);
    }
    return samples;
}

inline int16_t sample_at(const unsigned char* data, size_t index) {
    return static_cast<int16_t>(
        static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8)));
}

// Sets an environment variable for the life of the object, and puts the old value back.
class scoped_env {
public:
    scoped_env(const char* name, const char* value) : variable(name) {
        const char* old = std::getenv(name);
        had_value = old != nullptr;
        if (had_value) old_value = old;
        setenv(name, value, 1);
    }
    ~scoped_env() {
        if (had_value) {
            setenv(variable.c_str(), old_value.c_str(), 1);
        } else {
            unsetenv(variable.c_str());
        }
    }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    std::string variable;
    std::string old_value;
    bool had_value = false;
};

// Each test that makes a mixer chooses its audio driver; SDL reads the choice when its audio
// part starts, so every such test starts and ends with that part shut down.
class audio_device_test : public testing::Test {
protected:
    void SetUp() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

// A driver name SDL does not know, so that opening the device fails.
constexpr const char* missing_driver = "pitfling_no_such_driver";

// Runs the mixer's callback on a buffer of frames stereo frames that holds garbage beforehand,
// as the device would, and returns the samples.
inline std::vector<Sint16> mix_frames(mixer& sounds, int frames) {
    std::vector<Sint16> samples(static_cast<size_t>(frames) * 2, static_cast<Sint16>(0x5A5A));
    mixer::mix_callback(&sounds, reinterpret_cast<Uint8*>(samples.data()), frames * 4);
    return samples;
}

}  // namespace audio_test
