#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DeviceState.h"
#include "NotifyStreamRegistry.h"
#include "RouteTable.h"
#include "SearchEntry.h"
#include "SettingDocument.h"

namespace emulator {

// The recorder's searches over stores it is seeded with: "/Quor/EventLogSearchService",
// "/Quor/PosSearchService" and "/Quor/AlarmMessageService" page through their logs, and
// "/Quor/IPCamSearchService" hands out its cameras and reads and writes their active-IP settings.
// A page request is answered at once; the page is then announced on the client's notify stream to the
// requesting service (the request's uid) by a notification whose value names it, -1 when nothing is
// left. A stop sends nothing on the stream. Control paths seed the stores and choose the answer to one
// kind of request, on these paths and on "/Quor/BackupService".
class SearchRoutes {
public:
    // `stores`: the entries each search path starts with.
    SearchRoutes(const DeviceState& state, NotifyStreamRegistry& streams,
                 const std::map<std::string, std::vector<SearchEntry>>& stores);

    void install(RouteTable& routes);
    // Answers the exchange with the answer chosen for the path's request, when one is; whether it did.
    bool respondChosen(Exchange& exchange, const std::string& path, int request);

private:
    using Entries = std::vector<SearchEntry>;

    struct Answer {
        int status = 200;
        std::string body;
    };

    void serve(Exchange& exchange, const std::string& path);
    void answerRequest(Exchange& exchange, const std::string& path, const SettingDocument& document);
    void requestPage(Exchange& exchange, const std::string& path, const SettingDocument& document);
    void readPage(Exchange& exchange, const std::string& path, const SettingDocument& document);
    void readActiveIp(Exchange& exchange, const SettingDocument& document);
    void writeActiveIp(Exchange& exchange, const SettingDocument& document);
    // The entries of the page request that go into one page.
    Entries selectPage(const std::string& path, const SettingDocument::Request& request);
    void announce(const Exchange& exchange, const SettingDocument& document, int value) const;
    void seed(Exchange& exchange);
    void chooseAnswer(Exchange& exchange);

    const DeviceState& state_;
    NotifyStreamRegistry& streams_;
    // Guards the stores, the pages and the chosen answers.
    std::mutex mutex_;
    std::map<std::string, Entries> stores_;
    std::map<int, Entries> pages_;
    int nextPage_ = 1;
    std::map<std::pair<std::string, int>, Answer> answers_;
};

} // namespace emulator
