// Tests of the two byte containers: pcmbuffer (growth, partial reads, rewind) and memfile
// (loading files of every size, the cursor).
#include <gtest/gtest.h>

#include <cstring>

#include "audio/memfile.h"
#include "audio/pcmbuffer.h"
#include "audio_files.h"

using namespace audio_test;

TEST(pcmbuffer, starts_empty_with_1024_bytes) {
    pcmbuffer pcm;
    EXPECT_EQ(pcm.get_capacity(), 1024);
    EXPECT_EQ(pcm.get_length(), 0);
    EXPECT_EQ(pcm.get_read_pos(), 0);
    EXPECT_TRUE(pcm.at_end());
    // The 9s are a marker: a read from an empty buffer returns 0 and must leave the caller's array
    // as it was.
    unsigned char out[4] = {9, 9, 9, 9};
    EXPECT_EQ(pcm.read(out, 4), 0);
    EXPECT_EQ(out[0], 9);
}

TEST(pcmbuffer, one_append_doubles_as_often_as_needed_and_keeps_every_byte) {
    pcmbuffer pcm;
    bytes first(1000), second(5000);
    // The two patterns differ, so a block copied to the wrong place or cut short during growth
    // shows up in the comparisons below. The first 1000 bytes fit the initial 1024, so the first
    // append must not grow the buffer.
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<unsigned char>(i * 7);
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<unsigned char>(i * 13 + 1);
    pcm.append(first.data(), 1000);
    EXPECT_EQ(pcm.get_capacity(), 1024);
    pcm.append(second.data(), 5000);  // 2048, 4096, then 8192
    EXPECT_EQ(pcm.get_capacity(), 8192);
    ASSERT_EQ(pcm.get_length(), 6000);
    // The old bytes must survive the growth and the new ones follow directly at offset 1000.
    // get_data is asked again after each growth, so nothing here relies on the block keeping its
    // address.
    EXPECT_EQ(std::memcmp(pcm.get_data(), first.data(), 1000), 0);
    EXPECT_EQ(std::memcmp(pcm.get_data() + 1000, second.data(), 5000), 0);

    pcm.reserve(100);  // never shrinks
    EXPECT_EQ(pcm.get_capacity(), 8192);
    // Unlike append, reserve gives exactly the size asked for: 10000, not the next doubling,
    // 16384.
    pcm.reserve(10000);
    EXPECT_EQ(pcm.get_capacity(), 10000);
    EXPECT_EQ(std::memcmp(pcm.get_data() + 1000, second.data(), 5000), 0);
}

TEST(pcmbuffer, reads_frames_then_a_partial_frame_then_rewinds) {
    pcmbuffer pcm;
    // Six bytes are one whole stereo frame of four bytes and half of another.
    const unsigned char six[6] = {1, 2, 3, 4, 5, 6};
    pcm.append(six, 6);
    unsigned char frame[4] = {0, 0, 0, 0};
    EXPECT_EQ(pcm.read(frame, 4), 4);
    EXPECT_EQ(frame[3], 4);
    EXPECT_FALSE(pcm.at_end());

    unsigned char partial[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(pcm.read(partial, 4), 2);  // only two bytes were left
    EXPECT_EQ(partial[0], 5);
    EXPECT_EQ(partial[1], 6);
    EXPECT_EQ(partial[2], 0xAA);  // the rest is untouched
    EXPECT_TRUE(pcm.at_end());
    // A read at the end returns 0 and leaves the read position at the length, 6, instead of moving
    // past it.
    EXPECT_EQ(pcm.read(partial, 4), 0);
    EXPECT_EQ(pcm.get_read_pos(), 6);

    // Rewinding moves only the read position; the bytes stay and can be read again from the first.
    pcm.rewind();
    EXPECT_FALSE(pcm.at_end());
    EXPECT_EQ(pcm.read(frame, 4), 4);
    EXPECT_EQ(frame[0], 1);
}

TEST(memfile, load_file_reads_every_byte_in_order) {
    struct sized_case {
        const char* name;
        size_t size;
    };
    // Empty, smaller than the first block, exactly one block, and several doublings.
    const sized_case cases[] = {
        {"empty.bin", 0}, {"small.bin", 3}, {"block.bin", 1024}, {"large.bin", 5000}};
    for (const sized_case& each : cases) {
        SCOPED_TRACE(each.name);
        bytes content(each.size);
        // The low byte of i * 31 repeats every 256 bytes, so i >> 8 is mixed in to tell the
        // stretches apart. Byte 0 is 0 but byte 1024 is 4, which exposes a block that was read
        // twice or stored out of order.
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<unsigned char>((i * 31) ^ (i >> 8));
        const std::string path = write_file(each.name, content);
        memfile file;
        file.load_file(path.c_str());
        ASSERT_EQ(file.get_size(), static_cast<int>(each.size));
        EXPECT_EQ(file.at_end(), each.size == 0);
        int remaining = -1;
        // take returns the position before it advances, and remaining also counts from there: for
        // block.bin it is 1024, not 0. An empty file must still give a pointer that is not null.
        const unsigned char* all = file.take(static_cast<int>(each.size), &remaining);
        EXPECT_EQ(remaining, static_cast<int>(each.size));
        ASSERT_NE(all, nullptr);
        // data() of an empty vector may be null, which memcmp does not allow even for a length of
        // zero.
        if (each.size > 0) {
            EXPECT_EQ(std::memcmp(all, content.data(), each.size), 0);
        }
        EXPECT_TRUE(file.at_end());
    }
}

TEST(memfile, a_file_that_cannot_be_opened_gives_an_empty_memfile) {
    // The second path is the scratch folder itself with a slash at the end, so a directory must
    // load as empty just like a missing file.
    for (const std::string& path : {scratch_path("no_such_file.wav"), scratch_path("")}) {
        memfile file;
        file.load_file(path.c_str());
        EXPECT_EQ(file.get_size(), 0);
        EXPECT_TRUE(file.at_end());
    }
    memfile file;
    file.load_file(nullptr);
    EXPECT_EQ(file.get_size(), 0);
}

TEST(memfile, take_reports_what_is_left_and_never_passes_the_end) {
    const unsigned char source[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    memfile file;
    file.assign(source, 10);

    int remaining = -1;
    const unsigned char* at = file.take(0, &remaining);  // only asks
    EXPECT_EQ(remaining, 10);
    EXPECT_EQ(at[0], 0);
    // The second argument may be null when the count is not wanted. The returned pointer still
    // shows byte 0, while the cursor moves on to byte 3.
    EXPECT_EQ(file.take(3, nullptr)[0], 0);
    at = file.take(0, &remaining);
    EXPECT_EQ(remaining, 7);
    EXPECT_EQ(at[0], 3);

    at = file.take(remaining, &remaining);
    EXPECT_EQ(at[0], 3);
    EXPECT_TRUE(file.at_end());
    // Asking for 100 bytes with none left must neither move the cursor beyond the end nor make the
    // remaining count negative.
    file.take(100, &remaining);
    EXPECT_EQ(remaining, 0);
    EXPECT_TRUE(file.at_end());

    file.assign(nullptr, 0);  // how a decoder releases its encoded bytes
    EXPECT_EQ(file.get_size(), 0);
    EXPECT_TRUE(file.at_end());
    EXPECT_NE(file.take(0, &remaining), nullptr);
    EXPECT_EQ(remaining, 0);
}
