/*
 * Serves a recorder's settings over HTTP from two stores, one for general settings and one for
 * PTZ, both filled from the options at construction. A service request has to pass the session
 * check and the parse. A SettingResponder made for that one document then checks for faults and
 * unknown actions before it answers Request by Request into one XML reply. PTZ commands bypass the
 * stores and are merely acknowledged or given a chosen status. The routes under /emulator fill and
 * list the stores and choose that status, without asking for a session.
 */
#include "SettingRoutes.h"

#include <charconv>
#include <sstream>
#include <string>

#include "CameraBlockReplies.h"
#include "RecorderClock.h"
#include "SettingResponder.h"
#include "XmlReplyWriter.h"

namespace emulator {

namespace {

constexpr int kPtzCommandAction = 6;
constexpr const char* kSettingServicePath = "/Quor/SettingService";
constexpr int kConnectStatusItem = 26;
constexpr int kCameraConnected = 1000001;

// The item's number goes first as `name`, followed by the record's attributes in their stored
// order.
void writeItem(XmlReplyWriter& reply, const SettingRecord& record) {
    XmlReplyWriter::Attributes attributes{{"name", std::to_string(record.item)}};
    attributes.insert(attributes.end(), record.attributes.begin(), record.attributes.end());
    reply.leaf("Item", attributes, record.text);
}

} // namespace

SettingRoutes::SettingRoutes(const EmulatorOptions& options, const DeviceState& state,
                             NotifyStreamRegistry& streams)
    : state_(state), streams_(streams), emulatorOptions_(options), options_(options.setting),
      analogModel_(SettingResponder::analogModelOf(options.setting)) {
    for (const SettingRecord& record : options.settings)
        settings_.write(record);
    for (const SettingRecord& record : options.ptzSettings)
        ptzSettings_.write(record);
}

void SettingRoutes::install(RouteTable& routes) {
    routes.add("POST", kSettingServicePath, [this](Exchange& exchange) { settingService(exchange); });
    routes.add("POST", "/Quor/PTZService", [this](Exchange& exchange) { ptzService(exchange); });
    // Shares the handler and the store of the setting service, but converse looks at the path, so
    // unknown actions are not refused here.
    routes.add("POST", "/Quor/ToolService", [this](Exchange& exchange) { settingService(exchange); });
    routes.add(
        "POST", "/emulator/setting", [this](Exchange& exchange) { seed(exchange); }, kNotRecorded);
    routes.add(
        "GET", "/emulator/settings", [this](Exchange& exchange) { list(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/ptz-status", [this](Exchange& exchange) { choosePtzStatus(exchange); }, kNotRecorded);
}

void SettingRoutes::settingService(Exchange& exchange) {
    SettingDocument document;
    if (readRequest(exchange, document))
        converse(exchange, document, settings_);
}

void SettingRoutes::ptzService(Exchange& exchange) {
    SettingDocument document;
    if (!readRequest(exchange, document))
        return;
    // Only this Action is a command; other Actions on this path are reads and writes of the PTZ
    // store.
    if (document.actionName() == kPtzCommandAction)
        acknowledgeCommand(exchange, document);
    else
        converse(exchange, document, ptzSettings_);
}

void SettingRoutes::seed(Exchange& exchange) {
    std::istringstream lines(exchange.request().body);
    // The records are collected first and stored only after the last line has parsed, so one bad
    // line leaves the store as it was.
    std::vector<SettingRecord> records;
    std::string line;
    while (std::getline(lines, line)) {
        // getline removes just the '\n'; with "\r\n" line ends the '\r' would otherwise become
        // part of the item's text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::string error;
        auto record = SettingRecord::parse(line, error);
        if (!record) {
            exchange.respond(HttpResponse::text(400, line + ": " + error + "\n"));
            return;
        }
        records.push_back(std::move(*record));
    }
    SettingStore& store = storeOf(exchange);
    for (const SettingRecord& record : records)
        store.write(record);
    exchange.respond(HttpResponse::text(200, "stored " + std::to_string(records.size()) + "\n"));
}

void SettingRoutes::list(Exchange& exchange) {
    std::string text;
    for (const SettingRecord& record : storeOf(exchange).all())
        text += record.format() + "\n";
    exchange.respond(HttpResponse::text(200, text));
}

// Fills the document or sends the error answer itself, so on false the caller must return without
// responding again. The session is checked before the body is parsed: a malformed request without
// a session gets the unauthorized answer, not 400.
bool SettingRoutes::readRequest(Exchange& exchange, SettingDocument& document) const {
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return false;
    }
    if (!document.parse(exchange.request().body)) {
        exchange.respond(HttpResponse(400));
        return false;
    }
    return true;
}

void SettingRoutes::converse(Exchange& exchange, const SettingDocument& document, SettingStore& store) {
    // The clock is read once per document, so its Requests are all answered with the same recorder
    // time.
    SettingResponder responder(options_, analogModel_, store, recorderSecondsNow(emulatorOptions_),
                               emulatorOptions_.cameras);
    // Both refusals have to come before the first answer call, because answering may write to the
    // store. A refused document thus changes nothing, even if only its last Request is at fault.
    if (std::optional<int> fault = responder.faultOf(document)) {
        exchange.respond(HttpResponse(*fault));
        return;
    }
    if (exchange.request().path() == kSettingServicePath && !emulatorOptions_.answers.takeUnknownActions &&
        !responder.knowsAll(document)) {
        exchange.respond(HttpResponse(400));
        return;
    }
    XmlReplyWriter reply;
    reply.open("Action", document.replyActionAttributes());
    for (const SettingDocument::Request& request : document.requests()) {
        for (const SettingResponder::Response& response : responder.answer(document.actionName(), request)) {
            // An entry without items is written as an empty leaf, the others as an element around
            // their Items.
            if (response.items.empty()) {
                reply.leaf("Response", response.attributes, "");
                continue;
            }
            reply.open("Response", response.attributes);
            for (const SettingRecord& record : response.items)
                writeItem(reply, record);
            reply.close();
        }
    }
    // The notification goes out after the reply, and only if respond reports success. The address
    // comparison keeps it to the general store, so a PTZ request doesn't cause one.
    if (exchange.respond(HttpResponse::xml(200, reply.finish())) && &store == &settings_)
        announceCameraConnections(exchange, document);
}

void SettingRoutes::announceCameraConnections(const Exchange& exchange, const SettingDocument& document) {
    if (document.actionName() != SettingDocument::kSettingAction)
        return;
    for (const SettingDocument::Request& request : document.requests()) {
        // An absent group equals no number, so a Request without one is skipped here as well. Each
        // matching Request pushes a notification of its own.
        if (request.name != CameraBlockReplies::kConnectionRequest ||
            request.group != CameraBlockReplies::kConnectionBlock)
            continue;
        XmlReplyWriter notification;
        // Carries the same Action name and uid as the reply, which lets the client match the
        // notification to its request.
        notification.open("Action", document.replyActionAttributes());
        notification.open("Notify", {{"name", std::to_string(CameraBlockReplies::kConnectionRequest)}});
        notification.leaf("Item", {{"name", std::to_string(kConnectStatusItem)}},
                          std::to_string(kCameraConnected));
        // The session of the request is passed along with the text to say whom the notification is
        // for.
        streams_.push(notification.finish(), state_.sessionOf(exchange.request()));
    }
}

void SettingRoutes::choosePtzStatus(Exchange& exchange) {
    const HttpRequest& request = exchange.request();
    int requestName = -1;
    int status = 0;
    const std::string name = request.queryValue("request");
    const std::string code = request.queryValue("status");
    const bool named = std::from_chars(name.data(), name.data() + name.size(), requestName).ec == std::errc();
    // An empty status is accepted and leaves the value 0. The range check below lets 0 through
    // next to 100..999, and choose receives it as it is.
    const bool coded =
        code.empty() || std::from_chars(code.data(), code.data() + code.size(), status).ec == std::errc();
    if (!named || !coded || requestName < 0 || (status != 0 && (status < 100 || status > 999))) {
        exchange.respond(HttpResponse::text(400, "needs request and a status of 100..999\n"));
        return;
    }
    ptzStatus_.choose(requestName, status);
    exchange.respond(HttpResponse::text(200, "status chosen\n"));
}

// A chosen status replaces the whole reply. Otherwise each Request gets an empty Response with its
// name alone, without group or uid, and neither store is read or written.
void SettingRoutes::acknowledgeCommand(Exchange& exchange, const SettingDocument& document) {
    if (std::optional<int> status = ptzStatus_.of(document)) {
        exchange.respond(HttpResponse(*status));
        return;
    }
    XmlReplyWriter reply;
    reply.open("Action", document.replyActionAttributes());
    for (const SettingDocument::Request& request : document.requests())
        reply.leaf("Response", {{"name", std::to_string(request.name)}}, "");
    exchange.respond(HttpResponse::xml(200, reply.finish()));
}

// Used by both seed and list, so the same query picks the same store for filling and showing. Any
// value but "ptz" means the general settings.
SettingStore& SettingRoutes::storeOf(const Exchange& exchange) {
    return exchange.request().queryValue("service") == "ptz" ? ptzSettings_ : settings_;
}

} // namespace emulator
