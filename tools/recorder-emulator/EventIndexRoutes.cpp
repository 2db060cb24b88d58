/*
 * Answers GET requests under one path prefix in two forms: a playlist that names the index of each
 * day in a period, and the bytes of one day's index. A request first has to pass the session
 * check; parse() then turns its path into a Target, whose dayIndex flag decides which answer is
 * built. The paths indexList() writes are in the form parse() reads back, so the two have to
 * change together.
 */
#include "EventIndexRoutes.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "RecordingPath.h"
#include "TextFields.h"

namespace emulator {

namespace {

const char* const kPrefix = "/Quor/PB/S/";
const char* const kDayFolder = "DAY";
constexpr long long kMostDays = 400;

// The whole text has to be the number: "12a" fails because parsing stops before the end, and a
// value too large for Number fails with a range error.
template <typename Number> bool numberOf(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end && !text.empty();
}

// "C.S.<suffix>": the camera, and "C.S" as given.
bool cameraOf(const std::string& name, const std::string& suffix, int& camera, std::string& cameraText) {
    // For "3.1.idx" with the suffix ".idx", cameraText becomes "3.1", camera 3 and secondary 1.
    // The second number is parsed only to check it; callers get it as part of cameraText.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    cameraText = name.substr(0, name.size() - suffix.size());
    int secondary = 0;
    return numberOf(name.substr(0, dot), camera) && numberOf(cameraText.substr(dot + 1), secondary);
}

} // namespace

// spans_ is declared before index_ and so is built first, which index_ relies on because it is
// given spans_ here.
EventIndexRoutes::EventIndexRoutes(const EmulatorOptions& options, const DeviceState& state,
                                   const RecordingRoutes& recordings)
    : options_(options), state_(state), spans_(options, recordings),
      index_(options.events, spans_, options.hasWideHeaders(), options.answers.recordingKey) {}

void EventIndexRoutes::install(RouteTable& routes) {
    routes.addPrefix("GET", kPrefix, [this](Exchange& exchange) { serve(exchange); });
}

std::optional<EventIndexRoutes::Target> EventIndexRoutes::parse(const std::string& path) const {
    const std::vector<std::string> parts = TextFields::split(path.substr(std::string(kPrefix).size()), '/');
    Target target;
    if (parts.size() != 3)
        return std::nullopt;
    if (parts[0] == kDayFolder) {
        target.dayIndex = true;
        // A day is named by its first second, so a begin that is not a multiple of kSecondsPerDay
        // is refused.
        if (!numberOf(parts[1], target.begin) || target.begin % DayIndex::kSecondsPerDay != 0 ||
            !cameraOf(parts[2], ".idx", target.camera, target.cameraText))
            return std::nullopt;
    } else {
        const auto begin = RecordingPath::secondsOf(parts[0]);
        const auto end = RecordingPath::secondsOf(parts[1]);
        if (!begin || !end || *end < *begin || !cameraOf(parts[2], ".m3u8", target.camera, target.cameraText))
            return std::nullopt;
        target.begin = *begin;
        target.end = *end;
    }
    // Cameras count from 0, so with 4 cameras the numbers 0 to 3 pass.
    if (target.camera < 0 || target.camera >= options_.cameras)
        return std::nullopt;
    return target;
}

std::string EventIndexRoutes::indexList(const Target& target) const {
    std::string list = "#EXTM3U\r\n";
    const long long firstDay = target.begin / DayIndex::kSecondsPerDay;
    // The end is exclusive: a period that ends exactly at the start of day 6 has day 5 as its
    // last. When begin and end are both the start of day 5, the division gives 4 and max() brings
    // it back to 5, so the list still holds one day.
    const long long lastDay = std::max(firstDay, (target.end - 1) / DayIndex::kSecondsPerDay);
    // Caps the list at kMostDays entries, however long the requested period is.
    for (long long day = firstDay; day <= lastDay && day < firstDay + kMostDays; ++day)
        list += std::string(kPrefix) + kDayFolder + "/" + std::to_string(day * DayIndex::kSecondsPerDay) +
                "/" + target.cameraText + ".idx\r\n";
    return list;
}

void EventIndexRoutes::serve(Exchange& exchange) {
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    const auto target = parse(exchange.request().path());
    if (!target) {
        exchange.respond(HttpResponse(404));
        return;
    }
    // With missingEmptyDays set, a day without entries is answered with 404 instead of an index.
    if (target->dayIndex && options_.missingEmptyDays && !index_.hasEntries(target->camera, target->begin))
        exchange.respond(HttpResponse(404));
    else if (target->dayIndex)
        exchange.respond(
            HttpResponse(200).body(index_.bytes(target->camera, target->begin), "application/octet-stream"));
    else
        exchange.respond(HttpResponse(200).body(indexList(*target), "application/x-mpegURL"));
}

} // namespace emulator
