// Dates from the seconds since 1970 and the day's seed (what they mean is in day.h). The civil
// date is counted in eras of 400 years, which repeat exactly (146097 days each), with the year
// starting on the 1st of March so that the leap day falls at the end of the year counted: the
// month and day then follow from the day of that year by one linear formula.
#include "world/day.h"

#include <cstdio>

namespace {

constexpr std::int64_t seconds_a_day = 86400;
constexpr std::int64_t days_an_era = 146097;  // 400 years of the Gregorian calendar
constexpr std::int64_t years_an_era = 400;
// Days from 0000-03-01, the start of an era, to 1970-01-01.
constexpr std::int64_t era_start_to_1970 = 719468;

// Rounds toward minus infinity: a moment before 1970 belongs to the day it falls in.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

struct civil_date {
    std::int64_t year;
    int month, day;
};

civil_date civil_from_days(std::int64_t days_since_1970) {
    const std::int64_t z = days_since_1970 + era_start_to_1970;
    const std::int64_t era = floor_div(z, days_an_era);
    const std::int64_t day_of_era = z - era * days_an_era;  // 0..146096
    // Every fourth year is a leap year but the hundredth, save the four hundredth; the last day
    // of the era (a 400th year's leap day) is counted into its year.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // from 1 March
    // March to January are 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31: five months every 153 days.
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;  // 0..11
    const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    const int month =
        static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    const std::int64_t year = year_of_era + era * years_an_era + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

bool is_leap(std::uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(std::uint32_t year, std::uint32_t month) {
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : lengths[month - 1];
}

}  // namespace

std::uint32_t day_of(std::int64_t seconds_since_1970) {
    // Far outside the days the game knows, and kept there before the era arithmetic can overflow.
    constexpr std::int64_t reach = std::int64_t{1} << 40;
    if (seconds_since_1970 < 0 || seconds_since_1970 > reach) return 0;
    const civil_date date = civil_from_days(floor_div(seconds_since_1970, seconds_a_day));
    if (date.year > 9999) return 0;
    return static_cast<std::uint32_t>(date.year * 10000 + date.month * 100 + date.day);
}

bool is_real_day(std::uint32_t day) {
    if (day < first_day || day > last_day) return false;
    const std::uint32_t year = day / 10000, month = day / 100 % 100, date = day % 100;
    return month >= 1 && month <= 12 && date >= 1 &&
           date <= static_cast<std::uint32_t>(days_in_month(year, month));
}

std::uint32_t day_seed(std::uint32_t day) {
    constexpr std::uint32_t salt = 0x50464459;  // "PFDY"
    std::uint32_t s = day ^ salt;
    s ^= s >> 16;
    s *= 0x7feb352du;
    s ^= s >> 15;
    s *= 0x846ca68bu;
    s ^= s >> 16;
    return s;
}

std::string day_text(std::uint32_t day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", static_cast<unsigned>(day / 10000),
                  static_cast<unsigned>(day / 100 % 100), static_cast<unsigned>(day % 100));
    return text;
}
