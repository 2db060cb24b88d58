/*
 * Takes a recorded-media target apart into its kind, period and channel, or yields nothing when a
 * piece does not fit. The text after the area prefix is split at slashes; the first part and the
 * ending of the last one choose among the three forms. Each form then has its period read through
 * the time reader and its channel read from the file name. Times are kept both as sent and as
 * whole seconds, so that replies can repeat the client's own text.
 */
#include "RecordingPath.h"

#include <string_view>
#include <vector>

#include "PlaylistNames.h"
#include "ServerTime.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr std::string_view kPlaybackArea = "/Quor/PB/";
constexpr unsigned long long kFileTimePerSecond = 10000000ULL;

// Empty parts are kept, so "a//b" gives "a", "" and "b", and a doubled slash changes the count
// that the parser checks. The parts are views into the given text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// "<camera>.<secondary>" at the start of a name.
bool readChannel(std::string_view name, RecordingPath& path) {
    // Fields after the second are ignored: "3.0.m3u8" and "3.0.0.2.125.900.gop" both give camera
    // 3, secondary 0.
    const std::vector<std::string_view> fields = split(name, '.');
    return fields.size() >= 2 && TextFields::pathNumber(fields[0], path.camera) &&
           TextFields::pathNumber(fields[1], path.secondary);
}

// A time text's whole seconds since 1970, and whether it lies past the start of that second.
struct TextTime {
    long long seconds = 0;
    bool insideSecond = false;
};

std::optional<TextTime> readTime(const std::string& text) {
    const std::vector<std::string_view> words = split(text, '-');
    unsigned long long first = 0, second = 0;
    // Both numbers must fit 32 bits; the Windows form below joins them into one 64-bit value, and
    // a larger low word would spill into the high one.
    if (words.size() != 3 || !TextFields::pathNumber(words[1], first) ||
        !TextFields::pathNumber(words[2], second) || first > 0xFFFFFFFFULL || second > 0xFFFFFFFFULL)
        return std::nullopt;
    if (words[0] == "LINUX" || words[0] == "IOS")
        return TextTime{static_cast<long long>(first), second != 0};
    if (words[0] != "WINDOWS")
        return std::nullopt;
    const unsigned long long fileTime = second << 32 | first;
    // A time before 1970 is refused, since the unsigned subtraction below would wrap round to a
    // huge value.
    if (fileTime < ServerTime::kFileTimeAt1970)
        return std::nullopt;
    const unsigned long long since1970 = fileTime - ServerTime::kFileTimeAt1970;
    // A file time counts 10000000 ticks a second: 15000000 ticks past 1970 give second 1 and lie
    // inside it.
    return TextTime{static_cast<long long>(since1970 / kFileTimePerSecond), since1970 % kFileTimePerSecond != 0};
}

bool readPeriod(std::string_view begin, std::string_view end, RecordingPath& path) {
    path.beginText = begin;
    path.endText = end;
    const auto beginTime = readTime(path.beginText);
    const auto endTime = readTime(path.endText);
    if (!beginTime || !endTime)
        return false;
    path.begin = beginTime->seconds;
    path.end = endTime->seconds;
    // An end at 10.5 s gives end 10 and ceiling 11, so second 10 is still listed; an end at
    // exactly 10 s gives 10 for both. Nothing here requires the begin to come before the end.
    path.endCeiling = endTime->seconds + (endTime->insideSecond ? 1 : 0);
    return true;
}

} // namespace

std::optional<long long> RecordingPath::secondsOf(const std::string& text) {
    const auto time = readTime(text);
    return time ? std::optional<long long>(time->seconds) : std::nullopt;
}

std::optional<RecordingPath> RecordingPath::parse(const std::string& target) {
    std::string_view text(target);
    if (!text.starts_with(kPlaybackArea))
        return std::nullopt;
    text.remove_prefix(kPlaybackArea.size());
    std::vector<std::string_view> parts = split(text, '/');
    RecordingPath path;
    if (parts.size() == 4 && parts[0] == "list") {
        if (!parts[3].ends_with(kPlaylistEnd) || !readPeriod(parts[1], parts[2], path) || !readChannel(parts[3], path))
            return std::nullopt;
        return path;
    }
    // At least four parts are needed from here on, which also lets the optional words below be
    // looked up at indexes 1 to 3.
    if (parts.size() < 4 || (parts[0] != "G" && parts[0] != "K"))
        return std::nullopt;
    path.mediaKind = parts[0];
    const std::string_view name = parts.back();
    // Without the playlist ending the target names a single GOP or key frame, which takes none of
    // the optional words.
    if (!name.ends_with(kPlaylistEnd)) {
        path.kind = Kind::Gop;
        if (parts.size() != 4 || !readPeriod(parts[1], parts[2], path) || !readChannel(name, path))
            return std::nullopt;
        return path;
    }
    path.kind = Kind::GopList;
    // Marks the next unread part. The optional words are accepted in this order only; one out of
    // place is taken for a time and fails to parse.
    std::size_t at = 1;
    if (parts[at] == "REVERSE") {
        path.reverse = true;
        ++at;
    }
    if (parts[at] == "INFALLIBLE")
        ++at;
    if (parts[at] == "QUALITYMODE") {
        // The quality has to be a number, but it is not kept and does not affect the result.
        int quality = 0;
        if (at + 1 >= parts.size() || !TextFields::pathNumber(parts[at + 1], quality))
            return std::nullopt;
        at += 2;
    }
    // Exactly begin, end and name must remain. "G/REVERSE/QUALITYMODE/2/<B>/<E>/3.0.m3u8" has 7
    // parts and arrives here with the index at 4, so 4 + 3 fits.
    if (parts.size() != at + 3 || !readPeriod(parts[at], parts[at + 1], path) || !readChannel(name, path))
        return std::nullopt;
    return path;
}

} // namespace emulator
