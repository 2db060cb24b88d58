/*
 * Tells which days of a month, or hours of a day, hold recordings, as a string of digits in an XML
 * reply. serve() checks the session, then sends a chosen text if there is one, and otherwise
 * parses the request and lets answer() build the reply from the spans. configure() changes the
 * slot mode and the chosen text; both are shared between requests and are read and written under
 * mutex_.
 */
#include "RecordedMediaRoutes.h"

#include <ctime>

#include "DayIndex.h"
#include "RecordingPath.h"
#include "XmlReplyWriter.h"

namespace emulator {

namespace {

constexpr int kAction = 17;
constexpr int kRequest = 53;
constexpr int kStatusItem = 26;
constexpr long long kSecondsPerDay = 86400;
constexpr int kHoursPerDay = 24;

// The first second of the month of `time` (UTC) and the number of its days.
std::pair<long long, int> monthOf(long long time) {
    const auto seconds = static_cast<std::time_t>(time);
    std::tm date{};
    gmtime_r(&seconds, &date);
    // Set to the first before the month moves on, since 31 January plus one month would normalise
    // into March.
    date.tm_mday = 1;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    const long long first = timegm(&date);
    // For December this makes month 12, which timegm takes as January of the next year.
    date.tm_mon += 1;
    const long long next = timegm(&date);
    return {first, static_cast<int>((next - first) / kSecondsPerDay)};
}

std::optional<std::string> timeText(const SettingDocument::Request& request) {
    for (const SettingDocument::Item& item : request.items)
        if (item.name == SettingDocument::kTimeItem)
            return item.text;
    return std::nullopt;
}

} // namespace

RecordedMediaRoutes::RecordedMediaRoutes(const EmulatorOptions& options, const DeviceState& state,
                                         const RecordingRoutes& recordings)
    : options_(options), state_(state), spans_(options, recordings) {}

void RecordedMediaRoutes::install(RouteTable& routes) {
    routes.add("POST", kPath, [this](Exchange& exchange) { serve(exchange); });
    routes.add(
        "POST", "/emulator/recorded-media", [this](Exchange& exchange) { configure(exchange); }, kNotRecorded);
}

void RecordedMediaRoutes::configure(Exchange& exchange) {
    std::lock_guard lock(mutex_);
    const std::string slots = exchange.request().queryValue("slots");
    // Without "slots" the mode stays as it is; a value other than "day" selects month slots.
    if (!slots.empty())
        daySlots_ = slots == "day";
    const std::string& body = exchange.request().body;
    // An empty body clears the chosen text, so a call that only switches the slots also goes back
    // to computed answers.
    chosenAnswer_ = body.empty() ? std::nullopt : std::optional<std::string>(body);
    exchange.respond(HttpResponse::text(200, "stored"));
}

void RecordedMediaRoutes::serve(Exchange& exchange) {
    // Checked before the chosen text, so that text needs a session too.
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Sent before the body is parsed, so even a malformed request gets the chosen text.
        if (chosenAnswer_) {
            exchange.respond(HttpResponse::xml(200, *chosenAnswer_));
            return;
        }
    }
    SettingDocument document;
    if (!document.parse(exchange.request().body) || document.actionName() != kAction || document.requests().empty() ||
        document.requests().front().name != kRequest) {
        exchange.respond(HttpResponse(400));
        return;
    }
    exchange.respond(HttpResponse::xml(200, answer(document)));
}

std::string RecordedMediaRoutes::answer(const SettingDocument& document) const {
    const SettingDocument::Request& request = document.requests().front();
    const auto text = timeText(request);
    const auto time = text ? RecordingPath::secondsOf(*text) : std::nullopt;
    // A request without a uid becomes camera -1, which recorded() takes as a question about all
    // cameras.
    const int camera = request.uid.value_or(-1);
    bool daySlots = false;
    {
        // Copied once, so that the digits and their number below follow the same mode even if
        // configure() runs meanwhile.
        std::lock_guard lock(mutex_);
        daySlots = daySlots_;
    }
    XmlReplyWriter reply;
    XmlReplyWriter::Attributes action{{"name", std::to_string(kAction)}};
    if (!document.actionUid().empty())
        action.emplace_back("uid", document.actionUid());
    reply.open("Action", action);
    XmlReplyWriter::Attributes response{{"name", std::to_string(kRequest)}};
    if (request.uid)
        response.emplace_back("uid", std::to_string(*request.uid));
    reply.open("Response", response);
    // A missing or unreadable time gives no digits, but still a reply. The number is then 1 for
    // month slots and 0 for day slots; a month of 30 days gives 31, a day 24.
    const std::string values = time ? digits(camera, *time, daySlots) : std::string();
    reply.leaf("Item",
               {{"name", std::to_string(kStatusItem)},
                {"unit", "1"},
                {"number", std::to_string(values.size() + (daySlots ? 0 : 1))}},
               values);
    return reply.finish();
}

std::string RecordedMediaRoutes::digits(int camera, long long time, bool daySlots) const {
    std::string values;
    if (daySlots) {
        // Rounds down to midnight UTC: 90000 - 90000 % 86400 = 86400.
        const long long day = time - time % kSecondsPerDay;
        for (int hour = 0; hour < kHoursPerDay; ++hour)
            values += recorded(camera, day + hour * DayIndex::kSecondsPerHour,
                               day + (hour + 1) * DayIndex::kSecondsPerHour)
                          ? '1'
                          : '0';
        return values;
    }
    // The first digit is day 1, so recordings on days 1 and 3 only give a string that starts with
    // "101".
    const auto [first, days] = monthOf(time);
    for (int day = 0; day < days; ++day)
        values += recorded(camera, first + day * kSecondsPerDay, first + (day + 1) * kSecondsPerDay) ? '1' : '0';
    return values;
}

// A negative camera is true when at least one camera has a recording in the period; a number
// beyond the recorder's cameras is false.
bool RecordedMediaRoutes::recorded(int camera, long long from, long long to) const {
    if (camera >= 0)
        return camera < options_.cameras && spans_.anyWithin(camera, from, to);
    for (int each = 0; each < options_.cameras; ++each)
        if (spans_.anyWithin(each, from, to))
            return true;
    return false;
}

} // namespace emulator
