#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "DeviceState.h"
#include "RouteTable.h"
#include "SettingDocument.h"

namespace emulator {

// The recorder's backup side: "/Quor/BackupService" answers the period query (Request 43) with size,
// progress unit and the asked times, and the player package query (Request 66) with the package's size;
// camera lists, block lists and recorded files are served under "/Quor/BU/" and the package at
// "/Download/Quor/tivreel" from a store the control paths fill. A request with "Range: n-" is answered from
// byte n, with a "Range" line in its head unless switched off.
class BackupRoutes {
public:
    explicit BackupRoutes(const DeviceState& state);

    void install(RouteTable& routes);

    // The bytes of a generated file: the same for the same path and size on every run.
    static std::string generatedContent(const std::string& path, std::size_t size);

private:
    void answerQuery(Exchange& exchange);
    std::string periodReply(const SettingDocument& document);
    std::string packageReply(const SettingDocument& document);
    void serveFile(Exchange& exchange);
    void storeFile(Exchange& exchange);
    void configure(Exchange& exchange);

    const DeviceState& state_;
    // Guards the store and the settings.
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::string periodSize_ = "0";
    std::string progressUnit_ = "0";
    bool rangeLine_ = true;
};

} // namespace emulator
