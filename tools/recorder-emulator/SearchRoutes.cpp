/*
 * Serves the searches in two steps: a page request selects entries and parks them under a number,
 * and a later read request collects them by that number. The number reaches the client through the
 * notify stream, not in the reply to its request. Control requests fill the stores and set fixed
 * answers, which take precedence over the normal handling. One mutex guards the stores, parked
 * pages and fixed answers, and is released before a search request is answered.
 */
#include "SearchRoutes.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "SearchCriteria.h"
#include "SearchPaths.h"
#include "XmlReplyWriter.h"

namespace emulator {

namespace {

constexpr int kPageRequest = 38;
constexpr int kPageRead = 36;
constexpr int kActiveIpRead = 69;
constexpr int kActiveIpWrite = 70;
constexpr int kNotifySection = 20;
constexpr int kNotifyValueItem = 121;
constexpr int kNotifyKindItem = 120;
constexpr int kCameraCountItem = 62;
// The kind an alarm-message notification names a search page with (2 is the alarm status).
constexpr int kSearchPageKind = 1;
constexpr int kCameraItems[] = {55, 86, 60, 124, 66, 120, 71};

// The backup service's requests are answered elsewhere, but their answer can be chosen here.
bool isAnswerablePath(const std::string& path) {
    return isSearchPath(path) || path == "/Quor/BackupService";
}

// The fallback is also the result for trailing characters and for a number too large for an int.
int numberOf(const std::string& text, int fallback) {
    int value = fallback;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && rest == end && !text.empty() ? value : fallback;
}

// The first item of that name decides; if its text is no number, the fallback is returned without
// looking at later ones.
int itemNumber(const SettingDocument::Request& request, int itemName, int fallback) {
    for (const SettingDocument::Item& item : request.items)
        if (item.name == itemName)
            return numberOf(item.text, fallback);
    return fallback;
}

// Needs at least one request in the document, which serve() has checked before any of its callers
// run.
std::string emptyResponse(const SettingDocument& document) {
    XmlReplyWriter reply;
    reply.open("Action", document.replyActionAttributes());
    reply.leaf("Response", {{"name", std::to_string(document.requests().front().name)}}, "");
    return reply.finish();
}

// An empty index leaves the attribute out, as the active-IP reply needs for its single camera.
void writeItem(XmlReplyWriter& reply, const SearchEntry::Item& item, const std::string& index) {
    XmlReplyWriter::Attributes attributes{{"name", std::to_string(item.name)}};
    if (!index.empty())
        attributes.emplace_back("index", index);
    attributes.insert(attributes.end(), item.attributes.begin(), item.attributes.end());
    reply.leaf("Item", attributes, item.text);
}

// A camera in a search result: its search Items, those written without further attributes.
bool isSearchItem(const SearchEntry::Item& item) {
    return item.attributes.empty() &&
           std::find(std::begin(kCameraItems), std::end(kCameraItems), item.name) != std::end(kCameraItems);
}

} // namespace

SearchRoutes::SearchRoutes(const DeviceState& state, NotifyStreamRegistry& streams,
                           const std::map<std::string, std::vector<SearchEntry>>& stores)
    : state_(state), streams_(streams), stores_(stores) {}

void SearchRoutes::install(RouteTable& routes) {
    // The handlers keep this object's address, so it has to live as long as the routes can be
    // called.
    for (const char* path : kSearchPaths)
        routes.add("POST", path, [this, path](Exchange& exchange) { serve(exchange, path); });
    routes.add(
        "POST", "/emulator/search-store", [this](Exchange& exchange) { seed(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/request-answer", [this](Exchange& exchange) { chooseAnswer(exchange); }, kNotRecorded);
}

// The session is checked before the body is parsed, so a client without one gets the unauthorized
// reply even for a malformed body. A chosen answer replaces the whole handling: no page is parked
// and no notification is sent.
void SearchRoutes::serve(Exchange& exchange, const std::string& path) {
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    SettingDocument document;
    if (!document.parse(exchange.request().body) || document.requests().empty()) {
        exchange.respond(HttpResponse(400));
        return;
    }
    if (!respondChosen(exchange, path, document.requests().front().name))
        answerRequest(exchange, path, document);
}

bool SearchRoutes::respondChosen(Exchange& exchange, const std::string& path, int request) {
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        auto chosen = answers_.find({path, request});
        if (chosen == answers_.end())
            return false;
        // Copied so that the lock can be released before the response goes out; a control request
        // may replace or erase the original meanwhile.
        answer = chosen->second;
    }
    exchange.respond(HttpResponse::xml(answer.status, answer.body));
    return true;
}

// The active-IP numbers have a meaning on the camera path alone; on the other paths they get the
// empty response, like any request number not listed here.
void SearchRoutes::answerRequest(Exchange& exchange, const std::string& path, const SettingDocument& document) {
    const int requestName = document.requests().front().name;
    if (requestName == kPageRequest)
        requestPage(exchange, path, document);
    else if (requestName == kPageRead)
        readPage(exchange, path, document);
    else if (path == kCameraSearchPath && requestName == kActiveIpRead)
        readActiveIp(exchange, document);
    else if (path == kCameraSearchPath && requestName == kActiveIpWrite)
        writeActiveIp(exchange, document);
    else
        exchange.respond(HttpResponse::xml(200, emptyResponse(document)));
}

void SearchRoutes::requestPage(Exchange& exchange, const std::string& path, const SettingDocument& document) {
    // Stays -1 when nothing was selected, and the notification then tells the client that there is
    // no page to read.
    int value = -1;
    {
        std::lock_guard lock(mutex_);
        Entries page = selectPage(path, document.requests().front());
        if (!page.empty()) {
            // The paths share one counter, so a number names a single page across all of them. It
            // starts at 1, which leaves 0 free as the value that finds no page in readPage().
            value = nextPage_++;
            pages_[value] = std::move(page);
        }
    }
    // The page is already parked when the notification goes out, so a client that reads it at once
    // finds it.
    exchange.respond(HttpResponse::xml(200, emptyResponse(document)));
    announce(exchange, document, value);
}

// The caller must hold mutex_. Selection starts at the front of the store each time, as no
// position is kept between requests.
SearchRoutes::Entries SearchRoutes::selectPage(const std::string& path, const SettingDocument::Request& request) {
    const Entries& store = stores_[path];
    if (path == kCameraSearchPath) {
        // A negative or missing count becomes 0, and a count above the store's size is cut to it:
        // 5 asked of 3 cameras gives 3.
        const auto count = static_cast<std::size_t>(std::max(0, itemNumber(request, kCameraCountItem, 0)));
        return Entries(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(std::min(count, store.size())));
    }
    const SearchCriteria criteria(request);
    Entries page;
    for (const SearchEntry& entry : store) {
        // Tested before an entry is added, so a page size of 0 gives an empty page.
        if (page.size() >= criteria.pageSize())
            break;
        if (criteria.matches(entry))
            page.push_back(entry);
    }
    return page;
}

void SearchRoutes::readPage(Exchange& exchange, const std::string& path, const SettingDocument& document) {
    Entries page;
    {
        std::lock_guard lock(mutex_);
        // A missing or unreadable number becomes 0, which no page has, and the reply is then an
        // empty page.
        auto found = pages_.find(itemNumber(document.requests().front(), kNotifyValueItem, 0));
        if (found != pages_.end()) {
            // A page can be read once: it is moved out and its number removed, so a second read of
            // the same number gets no entries.
            page = std::move(found->second);
            pages_.erase(found);
        }
    }
    const bool cameras = path == kCameraSearchPath;
    XmlReplyWriter reply;
    reply.open("Action", document.replyActionAttributes());
    reply.open("Response", {{"name", std::to_string(cameras ? kNotifySection : kPageRead)},
                            {"number", std::to_string(page.size())}});
    // Items are written flat, and the index, counted from 1, tells which entry each belongs to.
    // Two entries of three items give the indexes 1, 1, 1, 2, 2, 2 under the number 2.
    for (std::size_t position = 0; position < page.size(); ++position)
        for (const SearchEntry::Item& item : page[position].items)
            if (!cameras || isSearchItem(item))
                writeItem(reply, item, std::to_string(position + 1));
    exchange.respond(HttpResponse::xml(200, reply.finish()));
    // The cameras come in one page; the search ends after it.
    if (cameras && !page.empty())
        announce(exchange, document, -1);
}

void SearchRoutes::readActiveIp(Exchange& exchange, const SettingDocument& document) {
    // Here the value item is a camera's position in the store counted from 0, unlike the index in
    // a search page. Without a usable position the response holds no items.
    const int camera = itemNumber(document.requests().front(), kNotifyValueItem, -1);
    XmlReplyWriter reply;
    reply.open("Action", document.replyActionAttributes());
    reply.open("Response", {{"name", std::to_string(kActiveIpRead)}});
    {
        std::lock_guard lock(mutex_);
        const Entries& cameras = stores_[kCameraSearchPath];
        if (camera >= 0 && static_cast<std::size_t>(camera) < cameras.size())
            for (const SearchEntry::Item& item : cameras[static_cast<std::size_t>(camera)].items)
                writeItem(reply, item, "");
    }
    exchange.respond(HttpResponse::xml(200, reply.finish()));
}

// The position item picks the camera and is not stored itself; the request's other items are
// merged into the camera's entry. Later searches and reads see the change. A position outside the
// store changes nothing and gets the same empty response.
void SearchRoutes::writeActiveIp(Exchange& exchange, const SettingDocument& document) {
    const SettingDocument::Request& request = document.requests().front();
    const int camera = itemNumber(request, kNotifyValueItem, -1);
    {
        std::lock_guard lock(mutex_);
        Entries& cameras = stores_[kCameraSearchPath];
        if (camera >= 0 && static_cast<std::size_t>(camera) < cameras.size())
            for (const SettingDocument::Item& item : request.items)
                if (item.name != kNotifyValueItem)
                    cameras[static_cast<std::size_t>(camera)].write(item);
    }
    exchange.respond(HttpResponse::xml(200, emptyResponse(document)));
}

// The notification goes to the session that sent the request, and carries the action attributes
// the document prepares for its reply.
void SearchRoutes::announce(const Exchange& exchange, const SettingDocument& document, int value) const {
    XmlReplyWriter notification;
    notification.open("Action", document.replyActionAttributes());
    notification.open("Notify", {{"name", std::to_string(kNotifySection)}});
    // The kind item is added for action 1 alone; for other actions the notification holds just the
    // value.
    if (document.actionName() == 1)
        notification.leaf("Item", {{"name", std::to_string(kNotifyKindItem)}}, std::to_string(kSearchPageKind));
    notification.leaf("Item", {{"name", std::to_string(kNotifyValueItem)}}, std::to_string(value));
    streams_.push(notification.finish(), state_.sessionOf(exchange.request()));
}

void SearchRoutes::seed(Exchange& exchange) {
    const std::string path = exchange.request().queryValue("path");
    if (!isSearchPath(path)) {
        exchange.respond(HttpResponse::text(400, "unknown path " + path + "\n"));
        return;
    }
    std::istringstream lines(exchange.request().body);
    Entries entries;
    for (std::string line; std::getline(lines, line);) {
        // getline() leaves the carriage return of a CRLF line in place, and it would otherwise
        // become part of the last item's text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::string error;
        std::optional<SearchEntry> entry = SearchEntry::parse(line, error);
        if (!entry) {
            exchange.respond(HttpResponse::text(400, line + ": " + error + "\n"));
            return;
        }
        entries.push_back(std::move(*entry));
    }
    // Taken after every line has parsed, so a bad line stores nothing of the body. The new entries
    // go behind those already in the store.
    std::lock_guard lock(mutex_);
    Entries& store = stores_[path];
    store.insert(store.end(), entries.begin(), entries.end());
    exchange.respond(HttpResponse::text(200, "stored " + std::to_string(entries.size()) + "\n"));
}

void SearchRoutes::chooseAnswer(Exchange& exchange) {
    const HttpRequest& request = exchange.request();
    const std::string path = request.queryValue("path");
    // A missing or unreadable request number becomes -1 and is refused below, whereas a missing or
    // unreadable status becomes 200.
    const int requestName = numberOf(request.queryValue("request"), -1);
    const int status = numberOf(request.queryValue("status"), 200);
    if (!isAnswerablePath(path) || requestName < 0 || status < 100 || status > 999) {
        exchange.respond(HttpResponse::text(400, "needs path, request and a status of 100..999\n"));
        return;
    }
    std::lock_guard lock(mutex_);
    // With neither a status nor a body the choice is withdrawn and normal handling returns. A body
    // alone is answered with 200; a status of 503 alone gives 503 with an empty body.
    if (request.queryValue("status").empty() && request.body.empty())
        answers_.erase({path, requestName});
    else
        answers_[{path, requestName}] = Answer{status, request.body};
    exchange.respond(HttpResponse::text(200, "answer chosen\n"));
}

} // namespace emulator
