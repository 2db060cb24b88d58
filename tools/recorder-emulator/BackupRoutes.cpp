/*
 * Answers backup queries in XML and serves the files they lead to, either from a store filled
 * through control paths or from the recordings. A query needs a session and a parsable document;
 * then a chosen answer is tried before the two built-in replies. The package reply and the
 * downloads both fetch their bytes through contentOf, which asks the store first, so the announced
 * size fits the file served. The store and the adjustable settings are shared by the handlers and
 * guarded by mutex_, which is not recursive.
 */
#include "BackupRoutes.h"

#include <charconv>
#include <sstream>

#include "BackupPlayerPackage.h"
#include "HeadStall.h"
#include "RecordingPath.h"
#include "XmlReplyWriter.h"

namespace emulator {

namespace {

constexpr const char* kServicePath = "/Quor/BackupService";
constexpr const char* kPackagePath = "/Download/Quor/tivreel";
constexpr int kPeriodQuery = 43;
constexpr int kPackageQuery = 66;
constexpr int kReplySection = 36;
constexpr int kCameraListItem = 17;
constexpr int kStartTimeType = 80;
constexpr int kEndTimeType = 25;

// Reads the number at the very start of the field: "500-" gives 500. Without the field, or when
// the text does not begin with a number that fits, from_chars leaves start at 0 and the whole file
// is sent.
std::size_t rangeStart(const HttpRequest& request) {
    const std::optional<std::string> range = request.field("Range");
    std::size_t start = 0;
    if (range)
        std::from_chars(range->data(), range->data() + range->size(), start);
    return start;
}

// Repeats the name of the client's Action in the reply, and its uid only when the client sent one.
XmlReplyWriter::Attributes actionOf(const SettingDocument& document) {
    XmlReplyWriter::Attributes attributes{{"name", std::to_string(document.actionName())}};
    if (!document.actionUid().empty())
        attributes.emplace_back("uid", document.actionUid());
    return attributes;
}

// The text of the request's Item, of the time type when one is given.
std::string itemText(const SettingDocument::Request& request, int name, const std::string& type = {}) {
    // The first match wins. The type is compared with the value of the Item's first attribute,
    // whatever that attribute is called, so an Item without attributes matches only when no type
    // is asked. No match gives an empty text.
    for (const SettingDocument::Item& item : request.items) {
        const bool typed = !item.attributes.empty() && item.attributes[0].second == type;
        if (item.name == name && (type.empty() || typed))
            return item.text;
    }
    return {};
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// recorded_ uses spans_, and package_ reads fromRecordings_, so those two have to stay declared
// ahead of them. The package is compressed once here and skipped when only the store is served.
BackupRoutes::BackupRoutes(const EmulatorOptions& options, const DeviceState& state,
                           const RecordingRoutes& recordings, SearchRoutes& chosenAnswers)
    : state_(state), spans_(options, recordings), fromRecordings_(options.answers.backupFromRecordings),
      recorded_(options.cameras, spans_),
      package_(fromRecordings_ ? BackupPlayerPackage::bytes() : std::string()), chosenAnswers_(chosenAnswers),
      sizeFromRecordings_(fromRecordings_) {}

void BackupRoutes::install(RouteTable& routes) {
    // The handlers capture this, so the object must outlive the use of the table's routes.
    routes.add("POST", kServicePath, [this](Exchange& exchange) { answerQuery(exchange); });
    routes.addPrefix("GET", RecordedBackup::kArea, [this](Exchange& exchange) { serveFile(exchange); });
    routes.add("GET", kPackagePath, [this](Exchange& exchange) { serveFile(exchange); });
    routes.add(
        "POST", "/emulator/backup-file", [this](Exchange& exchange) { storeFile(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/backup", [this](Exchange& exchange) { configure(exchange); }, kNotRecorded);
}

void BackupRoutes::answerQuery(Exchange& exchange) {
    // The session is checked before the body is parsed, so a client without one gets the
    // unauthorized reply even for a malformed document.
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    SettingDocument document;
    if (!document.parse(exchange.request().body) || document.requests().empty()) {
        exchange.respond(HttpResponse(400));
        return;
    }
    // Only the first Request of the document decides which reply is given; parsing has ensured
    // that there is one.
    const int request = document.requests().front().name;
    // True means the exchange has been answered already, and a second response must not follow.
    if (chosenAnswers_.respondChosen(exchange, kServicePath, request))
        return;
    if (request == kPeriodQuery)
        exchange.respond(HttpResponse::xml(200, periodReply(document)));
    else if (request == kPackageQuery)
        exchange.respond(HttpResponse::xml(200, packageReply(document)));
    else
        exchange.respond(HttpResponse(400));
}

std::string BackupRoutes::periodReply(const SettingDocument& document) {
    XmlReplyWriter reply;
    reply.open("Action", actionOf(document));
    reply.open("Response", {{"name", std::to_string(kReplySection)}});
    std::pair<std::string, std::string> size;
    {
        // Size and unit are read under one lock, so a control call cannot change one between them.
        // recordedSize runs with the lock held and must not take it again.
        std::lock_guard lock(mutex_);
        size = sizeFromRecordings_ ? recordedSize(document.requests().front(), progressUnit_)
                                   : std::make_pair(periodSize_, progressUnit_);
    }
    reply.leaf("Item", {{"name", "138"}}, size.first);
    reply.leaf("Item", {{"name", "122"}}, size.second);
    // The period's times go back as the client sent them, one Item for each it asked with; a time
    // without attributes gets an empty type.
    for (const SettingDocument::Item& item : document.requests().front().items)
        if (item.name == 28)
            reply.leaf("Item", {{"name", "28"}, {"type", item.attributes.empty() ? "" : item.attributes[0].second}},
                       item.text);
    return reply.finish();
}

std::pair<std::string, std::string> BackupRoutes::recordedSize(const SettingDocument::Request& request,
                                                               const std::string& unitText) const {
    // A unit that is zero, negative or not a number falls back to the default, which also prevents
    // a division by zero below. The reply then carries the unit used, so an initial "0" is
    // answered as 1024.
    long long unit = 0;
    std::from_chars(unitText.data(), unitText.data() + unitText.size(), unit);
    if (unit <= 0)
        unit = kDefaultRecordedUnit;
    const auto start = RecordingPath::secondsOf(itemText(request, SettingDocument::kTimeItem, std::to_string(kStartTimeType)));
    const auto end = RecordingPath::secondsOf(itemText(request, SettingDocument::kTimeItem, std::to_string(kEndTimeType)));
    long long seconds = 0;
    std::istringstream cameras(itemText(request, kCameraListItem));
    // Without both times the loop does not run and the size is 0. The list is split at '|', and
    // parts that are not numbers are skipped: "0||2" counts cameras 0 and 2.
    for (std::string camera; start && end && std::getline(cameras, camera, '|');) {
        int number = -1;
        if (std::from_chars(camera.data(), camera.data() + camera.size(), number).ec != std::errc())
            continue;
        // Recorded time adds up over the cameras: two cameras with 10 recorded seconds each make
        // 20 seconds.
        for (const auto& [first, last] : spans_.within(number, *start, *end))
            seconds += last - first;
    }
    // Multiplying first keeps the remainder until the end; the division then rounds down, so 2500
    // bytes in units of 1024 answer as 2.
    return {std::to_string(seconds * RecordedBackup::kBytesPerSecond / unit), std::to_string(unit)};
}

std::string BackupRoutes::packageReply(const SettingDocument& document) {
    // Goes through contentOf so that a package put into the store is announced with its own size;
    // no content at all is announced as 0.
    const std::size_t size = contentOf(kPackagePath).value_or(std::string()).size();
    XmlReplyWriter reply;
    reply.open("Action", actionOf(document));
    reply.open("Response", {{"name", std::to_string(kReplySection)}});
    reply.leaf("Item", {{"name", "138"}}, std::to_string(size));
    return reply.finish();
}

void BackupRoutes::serveFile(Exchange& exchange) {
    const std::string path = exchange.request().path();
    const std::size_t start = rangeStart(exchange.request());
    std::optional<std::string> content = contentOf(path);
    if (!content) {
        exchange.respond(HttpResponse(404));
        return;
    }
    // With 10 bytes of content, "4-" leaves bytes 4 to 9. A start at or past the end leaves an
    // empty body, which is still answered with 200 and not as an error.
    content->erase(0, std::min(start, content->size()));
    bool rangeLine = false;
    {
        // Taken only after contentOf has released the same mutex; a call to contentOf inside this
        // block would lock it twice.
        std::lock_guard lock(mutex_);
        rangeLine = rangeLine_ && exchange.request().field("Range").has_value();
    }
    HttpResponse response(200);
    // Names the start the client asked for, even when it lies past the end of the content.
    if (rangeLine)
        response.field("Range", std::to_string(start) + "-");
    if (exchange.faults().stallAfterHead) {
        // The head promises the length left after the range was cut off, though no body follows
        // it.
        response.field("Content-Type", "application/octet-stream")
            .field("Content-Length", std::to_string(content->size()))
            .streaming();
        if (exchange.respond(response))
            stallUntilClosed(exchange);
        return;
    }
    exchange.respond(response.body(*content, "application/octet-stream"));
}

// Returns a copy made under the lock, so a later store of the same path does not touch a download
// in progress. The built-in sources are const members and are read after the lock is released.
std::optional<std::string> BackupRoutes::contentOf(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        const auto found = files_.find(path);
        if (found != files_.end())
            return found->second;
    }
    if (!fromRecordings_)
        return std::nullopt;
    // Returned even if compressing failed: the package then counts as an empty file, not as a
    // missing one.
    if (path == kPackagePath)
        return package_;
    return recorded_.answer(path);
}

// POST /emulator/backup-file?path=P[&size=N]: the file is N generated bytes, else the body.
void BackupRoutes::storeFile(Exchange& exchange) {
    const std::string path = exchange.request().queryValue("path");
    const std::string size = exchange.request().queryValue("size");
    std::size_t bytes = 0;
    // Without a size, bytes stays 0 and goes unused, because the request body is stored instead. A
    // size that does not start with a number is refused before anything is stored.
    if (path.empty() || (!size.empty() && std::from_chars(size.data(), size.data() + size.size(), bytes).ec !=
                                              std::errc())) {
        exchange.respond(HttpResponse::text(400, "bad path or size\n"));
        return;
    }
    // The content is made before the lock is taken, so generating a large file does not hold up
    // other requests.
    std::string content =
        size.empty() ? exchange.request().body : RecordedBackup::generatedBytes(path, bytes);
    {
        std::lock_guard lock(mutex_);
        // A second file for the same path replaces the first.
        files_[path] = std::move(content);
    }
    exchange.respond(HttpResponse::text(200, "stored\n"));
}

// POST /emulator/backup?[size=N|recorded][&unit=N][&range=0|1]
void BackupRoutes::configure(Exchange& exchange) {
    const HttpRequest& request = exchange.request();
    // Held across all the settings, so a period query sees either none or all of the changes of
    // one call.
    std::lock_guard lock(mutex_);
    const std::string size = request.queryValue("size");
    // A parameter that is absent or empty leaves its setting as it was. "recorded" returns to
    // sizes from the recordings; other text is kept as the fixed answer and sent unconverted.
    if (!size.empty()) {
        sizeFromRecordings_ = size == "recorded";
        if (!sizeFromRecordings_)
            periodSize_ = size;
    }
    // Scales only sizes from the recordings. With size=50 and unit=2048 the reply carries exactly
    // 50 and 2048.
    if (!request.queryValue("unit").empty())
        progressUnit_ = request.queryValue("unit");
    // Everything but "0" switches the line on. The setting affects the head alone; the content is
    // cut at the asked start either way.
    if (!request.queryValue("range").empty())
        rangeLine_ = request.queryValue("range") != "0";
    exchange.respond(HttpResponse::text(200, "configured\n"));
}

} // namespace emulator
