// The rate limiter on a clock the test moves: N in any sixty seconds from one address, each
// address counted apart, a refused attempt not counted. And the address a game counts against,
// behind a proxy or not.
#include "board/rate_limiter.h"

#include <gtest/gtest.h>

#include "board/board_http.h"

#include <string>

namespace {

TEST(board_rate, lets_n_in_a_minute_and_the_next_once_the_first_is_a_minute_old) {
    rate_limiter limiter(3);
    EXPECT_TRUE(limiter.allow("a", 0));
    EXPECT_TRUE(limiter.allow("a", 10000));
    EXPECT_TRUE(limiter.allow("a", 20000));
    EXPECT_FALSE(limiter.allow("a", 30000));
    EXPECT_FALSE(limiter.allow("a", 59999));
    // The first is sixty seconds old: one place is free, and only one.
    EXPECT_TRUE(limiter.allow("a", 60000));
    EXPECT_FALSE(limiter.allow("a", 60001));
    EXPECT_TRUE(limiter.allow("a", 70000));
}

TEST(board_rate, counts_each_address_apart) {
    rate_limiter limiter(1);
    EXPECT_TRUE(limiter.allow("10.0.0.1", 0));
    EXPECT_TRUE(limiter.allow("10.0.0.2", 0));
    EXPECT_TRUE(limiter.allow("::1", 0));
    EXPECT_FALSE(limiter.allow("10.0.0.1", 1));
    EXPECT_FALSE(limiter.allow("10.0.0.2", 1));
}

TEST(board_rate, forgets_old_addresses_without_forgetting_recent_ones) {
    rate_limiter limiter(1);
    EXPECT_TRUE(limiter.allow("kept", 100000));
    // Enough other addresses, a minute later, to sweep the table more than once.
    for (int i = 0; i < 5000; ++i) {
        EXPECT_TRUE(limiter.allow("other " + std::to_string(i), 100001 + i));
    }
    EXPECT_FALSE(limiter.allow("kept", 150000));
    EXPECT_TRUE(limiter.allow("kept", 160000));
    EXPECT_FALSE(limiter.allow("other 4999", 110000));
}

TEST(board_rate, counts_a_game_against_the_address_the_proxy_added_and_no_other) {
    struct case_ {
        const char* forwarded_for;
        bool behind_proxy;
        const char* counted;
    };
    const case_ cases[] = {
        {"10.0.0.1", false, "127.0.0.1"},  // a client's own word, from no proxy
        {"", true, "127.0.0.1"},
        {"10.0.0.1", true, "10.0.0.1"},
        {"6.6.6.6, 10.0.0.1", true, "10.0.0.1"},  // what the client said first is its own word
        {"6.6.6.6,2001:db8::7 ", true, "2001:db8::7"},
        {"10.0.0.1, ", true, "127.0.0.1"},
        {"10.0.0.1, somewhere", true, "127.0.0.1"},
        {"10.0.0.1, 1.2.3.4\n5", true, "127.0.0.1"},
    };
    for (const case_& c : cases) {
        EXPECT_EQ(client_address("127.0.0.1", c.forwarded_for, c.behind_proxy), c.counted)
            << "X-Forwarded-For: " << c.forwarded_for;
    }
}

}  // namespace
