/*
 * Parses events written as four comma-separated fields, from a single text or from a file that
 * goes through the same parse() line by line. A time is tried as "now-N", then as a wall clock,
 * then as a plain number. BEGIN is read before END because it is the lowest END allowed.
 */
#include "RecordedEventText.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <string_view>

#include "TextFields.h"

namespace emulator {

namespace {

constexpr long long kLatestSecond = 1LL << 40;

const std::map<std::string, uint32_t> kKindNames = {
    {"video-loss", 1}, {"motion", 2}, {"recording", 4}, {"iva", 8}};

// Names are looked up first; other text must be a number that fits 32 bits, so a kind without a
// name, such as 16, can still be given.
bool kindOf(const std::string& text, uint32_t& kind) {
    const auto named = kKindNames.find(text);
    if (named != kKindNames.end()) {
        kind = named->second;
        return true;
    }
    return TextFields::number<uint32_t>(text, kind, 0, UINT32_MAX);
}

// The wall-clock text counted as UTC, as the recorder keeps its times.
bool wallClockOf(const std::string& text, long long& seconds) {
    // The seventh conversion catches trailing text: "2024-05-01T10:00:00Z" converts 7 fields
    // instead of 6 and is refused.
    std::tm fields{};
    char rest = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &fields.tm_year, &fields.tm_mon,
                    &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &rest) != 6)
        return false;
    // Kept as typed, because timegm rewrites the fields: 30 February 2023 becomes 2 March, and the
    // comparison below then refuses it.
    const int month = fields.tm_mon;
    const int day = fields.tm_mday;
    // std::tm counts years from 1900 and months from 0.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    const long long value = timegm(&fields);
    // timegm normalises out-of-range fields; such a text is no date.
    if (value < 0 || fields.tm_mon != month - 1 || fields.tm_mday != day || fields.tm_hour > 23 ||
        fields.tm_min > 59 || fields.tm_sec > 59)
        return false;
    seconds = value;
    return true;
}

bool secondOf(const std::string& text, long long& seconds, long long low) {
    // Once the text reads as "now-N", the other forms are not tried, even when the second lies
    // below `low`.
    if (const std::optional<long long> ago = RecordedEventText::secondsAgo(text)) {
        seconds = *ago;
        return seconds >= low;
    }
    // A plain 1700000000 fails here, since no '-' follows its first four digits, and goes on to
    // the number below.
    if (wallClockOf(text, seconds))
        return seconds >= low && seconds <= kLatestSecond;
    return TextFields::number<long long>(text, seconds, low, kLatestSecond);
}

} // namespace

std::optional<long long> RecordedEventText::secondsAgo(const std::string& text) {
    constexpr std::string_view kNow = "now-";
    long long ago = 0;
    if (!text.starts_with(kNow) || !TextFields::number(text.substr(kNow.size()), ago, 0LL, kLatestSecond))
        return std::nullopt;
    const long long now = std::time(nullptr);
    // Nothing when N reaches back beyond 1970.
    return ago <= now ? std::optional<long long>(now - ago) : std::nullopt;
}

std::optional<RecordedEvent> RecordedEventText::parse(const std::string& text, int cameraLimit) {
    const std::vector<std::string> fields = TextFields::split(text, ',');
    RecordedEvent event;
    // A cameraLimit of 4 allows cameras 0 to 3. An END equal to BEGIN is accepted.
    if (fields.size() != 4 || !kindOf(fields[0], event.key) ||
        !TextFields::number(fields[1], event.camera, 0, cameraLimit - 1) ||
        !secondOf(fields[2], event.begin, 0) || !secondOf(fields[3], event.end, event.begin))
        return std::nullopt;
    return event;
}

bool RecordedEventText::readFile(const std::string& path, int cameraLimit, std::vector<RecordedEvent>& events,
                                 std::string& error) {
    std::vector<TextFields::Line> lines;
    if (!TextFields::readLines(path, lines, error))
        return false;
    for (const TextFields::Line& line : lines) {
        const auto event = parse(line.text, cameraLimit);
        if (!event) {
            error = path + ":" + std::to_string(line.number) + ": bad event " + line.text +
                    " (KIND,CAMERA,BEGIN,END)";
            // Events of the lines before the bad one stay in `events`.
            return false;
        }
        events.push_back(*event);
    }
    return true;
}

} // namespace emulator
