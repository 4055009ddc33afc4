// The table of best games and its text: a strict reader, since the file comes from the disk and
// a file the game half understands would be written back wrong.
#include "shell/scores_table.h"

#include <algorithm>
#include <cstdio>

namespace {
// Shared by the writer and the reader, so the first line scores_text makes is one
// format_version_of accepts; the closing space belongs to the prefix, and the digits must follow
// it directly.
constexpr const char* version_prefix = "pitfling scores ";
constexpr std::size_t fields_a_line = 7;
constexpr std::size_t most_number_digits = 9;  // every such number fits an int
// The largest value of nine digits: entry_is_valid holds figures to it, so whatever passes there
// is short enough for read_number to take back.
constexpr int most_number = 999999999;
constexpr std::size_t version_most_chars = 32;
constexpr std::size_t checksum_digits = 16;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Takes just the spelling std::to_string gives a number from 0 to 999999999: "0" passes, while "",
// "07", "-5" and "1234567890" do not. The length is checked before the loop, so the sum cannot
// overflow. On false, value may hold a part of the number.
bool read_number(const std::string& text, int& value) {
    if (text.empty() || text.size() > most_number_digits) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    value = 0;
    for (char c : text) {
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The caller must already know that both characters exist and are digits; is_date checks the whole
// shape first.
int two_digits(const std::string& text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool is_date(const std::string& text) {
    // A d stands for one digit and every other character for itself. The fixed width is what lets
    // ranks_before compare dates as plain strings.
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != sizeof shape - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (shape[i] == 'd' ? !is_digit(text[i]) : text[i] != shape[i]) return false;
    }
    const int month = two_digits(text, 5), day = two_digits(text, 8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && two_digits(text, 11) < 24 &&
           two_digits(text, 14) < 60 && two_digits(text, 17) < 60;
}

bool is_version(const std::string& text) {
    if (text.empty() || text.size() > version_most_chars) return false;
    // Where char is signed, the bytes of a non-ASCII character are negative and fail the first
    // test; where it is unsigned they fail the second.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

// A file name in the folder itself: no folder part, nothing that names a folder.
bool is_recording_name(const std::string& text) {
    if (text.empty() || text == "." || text == "..") return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        // The cast lets bytes of 128 and up through, so UTF-8 names pass. Refusing control
        // characters also keeps tabs and line ends out, which would split the entry's line when it
        // is read back.
        return static_cast<unsigned char>(c) >= ' ' && c != 127 && c != '/' && c != '\\' &&
               c != ':';
    });
}

bool is_checksum(const std::string& text) {
    if (text.size() != checksum_digits) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); });
}

// Gives one piece more than there are separators, empty ones included: "a\t\tb" gives "a", "" and
// "b", and an empty line gives one empty piece. The field count in read_scores_text relies on
// this.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// The common way out for every fault: entries read before the bad line are dropped too, so the
// caller gets no part of a damaged table.
scores_reading damaged(std::vector<score_entry>& table, std::string& reason, std::size_t line,
                       const char* fault) {
    table.clear();
    reason = "line " + std::to_string(line) + ": " + fault;
    return scores_reading::damaged;
}

// The version line: 0 when it is not one.
int format_version_of(const std::string& line) {
    const std::string prefix = version_prefix;
    if (line.compare(0, prefix.size(), prefix) != 0) return 0;
    std::size_t end = prefix.size();
    while (end < line.size() && is_digit(line[end])) ++end;
    int version = 0;
    if (!read_number(line.substr(prefix.size(), end - prefix.size()), version)) return 0;
    // A later format may say more after its number; this one says nothing more.
    if (end != line.size() && (version <= scores_format_version || line[end] != ' ')) return 0;
    return version;
}
}  // namespace

bool ranks_before(const score_entry& a, const score_entry& b) {
    // Equal scores and dates rank neither way round, which makes this the strict ordering
    // std::upper_bound needs.
    if (a.score != b.score) return a.score > b.score;
    return a.date < b.date;
}

std::size_t place_in_table(const std::vector<score_entry>& table, const score_entry& game) {
    // The table must already be in order, as this is a binary search. It finds the first entry the
    // game beats: with scores 900, 700 and 500, a 600 gets place 3. Behind ten better entries the
    // place would be 11, returned as 0.
    const auto after = std::upper_bound(table.begin(), table.end(), game, ranks_before);
    const std::size_t place = static_cast<std::size_t>(after - table.begin()) + 1;
    return place <= scores_kept ? place : 0;
}

std::size_t add_to_table(std::vector<score_entry>& table, const score_entry& game) {
    const std::size_t place = place_in_table(table, game);
    if (place == 0) return 0;
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(place - 1), game);
    // The insertion can make eleven entries for a moment; the last, now the lowest, is cut off.
    if (table.size() > scores_kept) table.resize(scores_kept);
    return place;
}

std::vector<std::string> recordings_let_go(const std::vector<score_entry>& before,
                                           const std::vector<score_entry>& after) {
    std::vector<std::string> let_go;
    for (const score_entry& entry : before) {
        // Entries are matched by recording name alone, so a recording still named by any entry of
        // after is held back even if its other figures differ.
        const auto named = [&](const score_entry& e) { return e.recording == entry.recording; };
        if (std::none_of(after.begin(), after.end(), named) &&
            std::find(let_go.begin(), let_go.end(), entry.recording) == let_go.end())
            let_go.push_back(entry.recording);
    }
    return let_go;
}

std::string utc_date(std::int64_t seconds) {
    // Days to a civil date in the proleptic Gregorian calendar, by 400-year eras (H. Hinnant's
    // algorithm); no C library call, so every system gives the same date.
    constexpr std::int64_t seconds_a_day = 86400;
    std::int64_t days = seconds / seconds_a_day;
    std::int64_t in_day = seconds % seconds_a_day;
    // Division rounds towards zero, so times before 1970 are moved to the day before: -1 second
    // becomes day -1 and second 86399, giving 1969-12-31T23:59:59Z.
    if (in_day < 0) {
        in_day += seconds_a_day;
        --days;
    }
    // Counts days from 1 March of year 0 instead of 1 January 1970. With years starting in March,
    // the leap day falls at the end of a year and shifts no month after it.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t day_of_era = days - era * 146097;
    // Takes out the leap days before dividing by 365. Day 0 of 1970 is day 135080 of era 4:
    // (135080 - 92 + 3 - 0) / 365 gives year 369.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Five months from March make 153 days, hence the fractions. For 1 January 1970 the day of the
    // year is 306, so the shifted month is 10, the day 1 and the month 1; January and February
    // then add one to the year, 369 + 1600 + 1.
    const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    char text[120];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(in_day / 3600),
                  static_cast<long long>(in_day / 60 % 60), static_cast<long long>(in_day % 60));
    return text;
}

bool entry_is_valid(const score_entry& e) {
    const auto fits = [](int n) { return n >= 0 && n <= most_number; };
    return fits(e.score) && fits(e.best_juggle) && fits(e.people_launched) && is_date(e.date) &&
           is_version(e.version) && is_recording_name(e.recording) && is_checksum(e.checksum) &&
           scores_text({e}).size() - scores_text({}).size() <= scores_line_most_bytes + 1;
}

std::string scores_text(const std::vector<score_entry>& table) {
    std::string text = version_prefix + std::to_string(scores_format_version) + "\n";
    for (const score_entry& e : table) {
        text += std::to_string(e.score) + "\t" + std::to_string(e.best_juggle) + "\t" +
                std::to_string(e.people_launched) + "\t" + e.date + "\t" + e.version + "\t" +
                e.recording + "\t" + e.checksum + "\n";
    }
    return text;
}

scores_reading read_scores_text(const std::string& text, std::vector<score_entry>& table,
                                std::string& reason) {
    table.clear();
    if (text.empty()) return damaged(table, reason, 1, "empty");
    const std::string first = text.substr(0, text.find('\n'));
    const int version = first.size() <= scores_line_most_bytes ? format_version_of(first) : 0;
    // Decided before anything else is judged, since the rest of a later format may follow other
    // rules. The table is left empty and reason untouched.
    if (version > scores_format_version) return scores_reading::newer;
    if (version != scores_format_version) return damaged(table, reason, 1, "not a table of scores");
    std::vector<std::string> lines = split(text, '\n');
    // A whole file ends with a line end, which leaves one empty piece after it.
    if (!lines.back().empty()) return damaged(table, reason, lines.size(), "no line end");
    lines.pop_back();
    // The version line is sure to be there, so the subtraction cannot wrap. A file of that line
    // alone is a whole, empty table. The line reported is 12, where the eleventh entry stands.
    if (lines.size() - 1 > scores_kept)
        return damaged(table, reason, scores_kept + 2, "too many entries");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t number = i + 1;
        if (line.size() > scores_line_most_bytes) return damaged(table, reason, number, "too long");
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != fields_a_line)
            return damaged(table, reason, number, "not seven fields");
        score_entry e;
        if (!read_number(fields[0], e.score)) return damaged(table, reason, number, "bad score");
        if (!read_number(fields[1], e.best_juggle))
            return damaged(table, reason, number, "bad juggle");
        if (!read_number(fields[2], e.people_launched))
            return damaged(table, reason, number, "bad people launched");
        e.date = fields[3];
        e.version = fields[4];
        e.recording = fields[5];
        e.checksum = fields[6];
        if (!is_date(e.date)) return damaged(table, reason, number, "bad date");
        if (!is_version(e.version)) return damaged(table, reason, number, "bad version");
        if (!is_recording_name(e.recording))
            return damaged(table, reason, number, "bad recording name");
        if (!is_checksum(e.checksum)) return damaged(table, reason, number, "bad checksum");
        // Only an entry that ranks strictly before the one above it is refused, so ties, which
        // add_to_table can produce, read back.
        if (!table.empty() && ranks_before(e, table.back()))
            return damaged(table, reason, number, "out of order");
        table.push_back(e);
    }
    return scores_reading::whole;
}

bool read_summary_line(const std::string& line, score_entry& entry) {
    int score = 0, juggle = 0, launched = 0;
    // Read only so that the line must have the figure; an entry has no place for it.
    unsigned long long frames = 0;
    char checksum[checksum_digits + 1] = {};
    int used = 0;
    if (std::sscanf(line.c_str(),
                    "score %d, best juggle %d, frames %llu, people launched %d, checksum %16s%n",
                    &score, &juggle, &frames, &launched, checksum, &used) != 5)
        return false;
    // %n is not counted among the five and gives how far the match went, so anything after the
    // checksum, even a line end or a seventeenth digit, makes the lengths differ. The entry is
    // filled only after this, and its date, version and recording are left as they were.
    if (static_cast<std::size_t>(used) != line.size() || !is_checksum(checksum)) return false;
    entry.score = score;
    entry.best_juggle = juggle;
    entry.people_launched = launched;
    entry.checksum = checksum;
    return true;
}
