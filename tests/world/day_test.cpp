// The day's game: the UTC day a moment falls in and that day's seed, pinned by a table worked out
// with another calendar (Python's datetime) and checked over every day the game knows; and the
// days that are no dates refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "world/day.h"

namespace {

constexpr std::int64_t seconds_a_day = 86400;

TEST(Day, MomentsGiveTheirUtcDayAndItsSeed) {
    const struct {
        std::int64_t seconds;
        std::uint32_t day, seed;
    } cases[] = {
        {0, 19700101, 0x1136e940u},             // the first second the clock counts
        {86399, 19700101, 0x1136e940u},         // its day's last second
        {946684799, 19991231, 0x87cdea51u},     // the year's last second
        {946684800, 20000101, 0x61e30114u},     // and the next year's first
        {951825600, 20000229, 0xdbb8761du},     // a 400th year's leap day
        {1709164800, 20240229, 0xd1668eb4u},    // a leap day
        {1709251200, 20240301, 0xf8451846u},    // and the day after it
        {1798761599, 20261231, 0x0d3f9a13u},    //
        {1798761600, 20270101, 0xce096261u},    //
        {1799019000, 20270103, 0xdc7fed72u},    // late evening in UTC, tomorrow east of it
        {2147483647, 20380119, 0x8c6ef974u},    // a signed 32-bit clock's last second
        {2147483648, 20380119, 0x8c6ef974u},    // and the one after
        {4107542399, 21000228, 0x5573ee10u},    // a 100th year has no leap day
        {4107542400, 21000301, 0xf0a88ac0u},    //
        {13574563200, 24000229, 0x7ac0ceb9u},   // but a 400th has
        {253402300799, 99991231, 0x144f9c4eu},  // the last second of the last day
    };
    for (const auto& c : cases) {
        EXPECT_EQ(day_of(c.seconds), c.day) << c.seconds;
        EXPECT_EQ(day_seed(c.day), c.seed) << c.day;
    }
    EXPECT_EQ(day_text(20270103), "2027-01-03");
    EXPECT_EQ(day_text(first_day), "1970-01-01");
    EXPECT_EQ(day_text(last_day), "9999-12-31");
}

TEST(Day, MomentsOutsideTheDaysTheGameKnowsHaveNoDay) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    for (const std::int64_t seconds :
         {std::int64_t{-1}, -seconds_a_day, std::int64_t{253402300800}, most, least, most / 2}) {
        EXPECT_EQ(day_of(seconds), 0u) << seconds;
    }
}

TEST(Day, OnlyDatesOfTheCalendarAreRealDays) {
    const struct {
        std::uint32_t day;
        bool real;
    } cases[] = {
        {20280229, true},    {20000229, true},  {20270228, true},   {20271231, true},
        {19700101, true},    {99991231, true},  {20270229, false},  {21000229, false},
        {20271301, false},   {20270001, false}, {20270100, false},  {20270132, false},
        {20270431, false},   {19691231, false}, {100000101, false}, {0, false},
        {0xffffffff, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_real_day(c.day), c.real) << c.day;
}

// The calendar's next day, counted without the day-number arithmetic under test.
std::uint32_t next_day(std::uint32_t day) {
    if (is_real_day(day + 1)) return day + 1;
    const std::uint32_t first_of_next_month = day / 100 * 100 + 101;
    if (is_real_day(first_of_next_month)) return first_of_next_month;
    return (day / 10000 + 1) * 10000 + 101;
}

// Noon of every day from 1970 to 9999 is the calendar's next day after the noon before, each
// day's first and last second fall in it, and no two days share a seed.
TEST(Day, EveryDayFollowsTheCalendarWithASeedOfItsOwn) {
    std::vector<std::uint32_t> seeds;
    std::uint32_t expected = first_day;
    for (std::int64_t n = 0;; ++n) {
        const std::int64_t start = n * seconds_a_day;
        const std::uint32_t day = day_of(start + seconds_a_day / 2);
        if (day == 0) break;
        ASSERT_EQ(day, expected) << "day " << n;
        ASSERT_TRUE(is_real_day(day)) << day;
        ASSERT_EQ(day_of(start), day);
        ASSERT_EQ(day_of(start + seconds_a_day - 1), day);
        seeds.push_back(day_seed(day));
        expected = next_day(day);
    }
    EXPECT_EQ(expected, 100000101u) << "the walk ends after the last day";
    EXPECT_EQ(seeds.size(), 2932897u);  // the days from 1970-01-01 to 9999-12-31
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "two days, one seed";
}

}  // namespace
