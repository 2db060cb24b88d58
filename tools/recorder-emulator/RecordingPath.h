#pragma once

#include <optional>
#include <string>

namespace emulator {

// A recorded-media request target under "/Quor/PB/":
//   "list/<B>/<E>/<camera>.<secondary>.m3u8"                   the period's media list
//   "<kind>/[REVERSE/][INFALLIBLE/][QUALITYMODE/<q>/]<B>/<E>/<camera>.<secondary>.m3u8"   a GOP list
//   "<kind>/<start>/<end>/<camera>.<secondary>.<fields...>"     one GOP or key frame
// with kind "G" or "K" and times as "<form>-<word>-<word>".
struct RecordingPath {
    enum class Kind { List, GopList, Gop };

    Kind kind = Kind::List;
    std::string mediaKind;
    bool reverse = false;
    // The period's (or the GOP's) begin and end, in seconds since 1970, and their texts as sent.
    long long begin = 0;
    long long end = 0;
    // The first whole second at or after the end: a period that ends inside a second holds part of it.
    long long endCeiling = 0;
    std::string beginText;
    std::string endText;
    int camera = 0;
    int secondary = 0;

    static std::optional<RecordingPath> parse(const std::string& target);
    // Seconds since 1970 of a time text ("LINUX", "IOS": the first word; "WINDOWS": the file time of the
    // two words), nothing for any other text.
    static std::optional<long long> secondsOf(const std::string& text);
};

} // namespace emulator
