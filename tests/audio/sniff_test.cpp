// Tests of telling a sound file's kind from its first bytes, and of create_decoder's choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/decoder.h"
#include "audio/decodermp3.h"
#include "audio/decoderwav.h"
#include "audio_files.h"

using namespace audio_test;

// Writes short byte sequences and whole sound files to scratch paths, then checks the kind
// sniff_file reports and the decoder create_decoder builds. Several names carry a misleading
// extension, so a choice made by name would fail. Input that is not recognised must give
// kind_other from the first and a null pointer from the second.
TEST(sniff_file, tells_the_kind_from_the_first_bytes) {
    struct sniff_case {
        const char* name;
        bytes head;
        file_kind expected;
    };
    // FF at the front is not enough for kind_mp3: the padded row differs from the accepted one by
    // a single bit, 92 against 90, and must give kind_other.
    const sniff_case cases[] = {
        {"riff.mp3", {'R', 'I', 'F', 'F', 0}, kind_wav},  // the name does not count
        {"riff_not_wave.wav", {'R', 'I', 'F', 'F', 'j', 'u', 'n', 'k'}, kind_wav},
        {"tagged.wav", {'I', 'D', '3', 3, 0, 0, 0}, kind_mp3},
        {"frame_128k_44100.bin", {0xFF, 0xFB, 0x90, 0x64, 0x00}, kind_mp3},
        {"frame_padded.mp3", {0xFF, 0xFB, 0x92, 0x64, 0x00}, kind_other},
        {"frame_48000.mp3", {0xFF, 0xFB, 0x94, 0x64, 0x00}, kind_other},
        {"frame_22050.mp3", {0xFF, 0xF3, 0x80, 0x64, 0x00}, kind_other},
        {"garbage.wav", {'h', 'e', 'l', 'l', 'o', ' '}, kind_other},
        {"riff_lowercase.wav", {'r', 'i', 'f', 'f', 0}, kind_other},
        {"four_bytes.wav", {'R', 'I', 'F', 'F'}, kind_other},  // shorter than five bytes
        {"three_bytes.mp3", {'I', 'D', '3'}, kind_other},
        {"empty.wav", {}, kind_other},
    };
    for (const sniff_case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(sniff_file(write_file(each.name, each.head).c_str()), each.expected);
    }
    // A file that cannot be opened and a null path give the same answer as unknown bytes.
    EXPECT_EQ(sniff_file(scratch_path("missing.wav").c_str()), kind_other);
    EXPECT_EQ(sniff_file(nullptr), kind_other);
}

TEST(create_decoder, builds_the_kind_the_bytes_say_and_decodes_at_once) {
    const std::string wav = write_device_wav("named.mp3", constant_frames(10, 100, -100));
    // The caller owns the returned decoder, so the unique_ptr deletes it.
    std::unique_ptr<decoder> from_wav(create_decoder(wav.c_str()));
    ASSERT_NE(from_wav, nullptr);
    EXPECT_NE(dynamic_cast<decoderwav*>(from_wav.get()), nullptr);
    // Ten frames of two 16-bit samples: 10 * 2 * 2 = 40 bytes, already decoded when create_decoder
    // returns.
    EXPECT_EQ(from_wav->buffer.get_length(), 40);
    EXPECT_EQ(from_wav->bits, 16);
    EXPECT_EQ(from_wav->channels, 2);
    EXPECT_EQ(from_wav->source.get_size(), 0);  // the encoded bytes are released

    const std::string tagged = std::string(PITFLING_FIXTURE_DIR) + "/tone44k_mono_id3.mp3";
    std::unique_ptr<decoder> from_mp3(create_decoder(tagged.c_str()));
    ASSERT_NE(from_mp3, nullptr);
    EXPECT_NE(dynamic_cast<decodermp3*>(from_mp3.get()), nullptr);
    EXPECT_GT(from_mp3->buffer.get_length(), 0);

    EXPECT_EQ(create_decoder(write_file("noise.wav", {'n', 'o', 'i', 's', 'e', '!'}).c_str()),
              nullptr);
    EXPECT_EQ(create_decoder(scratch_path("missing.mp3").c_str()), nullptr);
}
