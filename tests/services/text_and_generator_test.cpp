// The game's text formatting and its generator.
#include <gtest/gtest.h>

#include <string>

#include "services/generator.h"
#include "services/text.h"

namespace {

TEST(Services, FormatTextFormatsIntoAStringOfItsOwn) {
    EXPECT_EQ(format_text("%i", 1250), "1250");
    // 299 seconds are 4 whole minutes and 59 over, the clock's form.
    EXPECT_EQ(format_text("%01i:%02i", 299 / 60, 299 % 60), "4:59");
    EXPECT_EQ(format_text("JUGGLE X%i +%i", 3, 600), "JUGGLE X3 +600");
    EXPECT_EQ(format_text("%s", ""), "");
    // Long enough to show that the result is not cut to a small fixed buffer.
    std::string long_text(5000, 'x');
    EXPECT_EQ(format_text("%s", long_text.c_str()), long_text);
}

TEST(Services, TheGeneratorIsThePortableOneWithFifteenBitResults) {
    generator random;  // starts from 1, as the C library's does
    EXPECT_EQ(random.next(), 16838);
    EXPECT_EQ(random.next(), 5758);
    EXPECT_EQ(random.next(), 10113);
    // Seeding with 1 must restart the sequence: the fourth draw equals the first.
    random.seed(1);
    EXPECT_EQ(random.next(), 16838);
    random.seed(99);
    // Both ends of the range are allowed.
    for (int i = 0; i < 10000; ++i) {
        const int value = random.next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, random_max);
    }
}

}  // namespace
