// The day's game: every player who starts one on the same UTC day plays the same game, so its
// seed is a function of the date alone. The date comes from the seconds since 1970-01-01 00:00
// UTC that std::time gives on every platform the game runs on, turned into a civil date with our
// own arithmetic: no time zone, no locale, no gmtime (whose thread safety and reach before 1970
// or after 2038 differ between the C libraries we build with).
//
// A day is written as the number YYYYMMDD (20270103 for the 3rd of January 2027), the form the
// recording's header keeps; 0 means no day (an ordinary game). Days from 1970-01-01 to
// 9999-12-31 are days the game knows.
//
// The day's seed: s = YYYYMMDD xor 0x50464459 ("PFDY"), then
//   s ^= s >> 16;  s *= 0x7feb352d;  s ^= s >> 15;  s *= 0x846ca68b;  s ^= s >> 16
// in 32-bit unsigned arithmetic. Each step undoes itself given the others (an xor with a shift
// of its own high bits, a multiplication by an odd number modulo 2^32), so two different days
// never share a seed, and neighbouring days' seeds differ in about half their bits, which the
// generator's first numbers would not do from the bare date. The mix is part of the recording's
// format: a game that changed it would read old day's games as damaged, so it never changes
// within a format version.
//
// Depends on nothing but the C++ library.
#pragma once

#include <cstdint>
#include <string>

// The first and the last day the game knows.
constexpr std::uint32_t first_day = 19700101, last_day = 99991231;

// The UTC day that the moment seconds_since_1970 falls in, as YYYYMMDD; 0 for a moment outside
// first_day..last_day (a clock that cannot be read gives -1, the last second of 1969).
std::uint32_t day_of(std::int64_t seconds_since_1970);

// True when day is a date of the calendar between first_day and last_day: 20280229 is one,
// 20270229, 20271301 and 20270100 are not.
bool is_real_day(std::uint32_t day);

// The seed the day's game starts from (the mix above). Meant for real days; it gives a number
// for any.
std::uint32_t day_seed(std::uint32_t day);

// The day as a reader writes it, YYYY-MM-DD.
std::string day_text(std::uint32_t day);
