#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "RecordingSpans.h"
#include "RouteTable.h"
#include "SearchRoutes.h"
#include "SettingDocument.h"

namespace emulator {

// The recorder's backup side: "/Quor/BackupService" answers the period query (Request 43) with size,
// progress unit and the asked times, and the player package query (Request 66) with the package's size;
// camera lists, block lists and recorded files are served under "/Quor/BU/" and the package at
// "/Download/Quor/tivreel" from a store the control paths fill. A request with "Range: n-" is answered from
// byte n, with a "Range" line in its head unless switched off; a file with --stall-after-head sends its head
// alone and then nothing until the client closes. The period's size is a fixed answer, or the
// bytes the asked cameras recorded in the period (kRecordedBytesPerSecond for every recorded second) in
// progress units. An answer chosen through the search routes' control replaces the service's own.
class BackupRoutes {
public:
    static constexpr long long kRecordedBytesPerSecond = 65536;
    // The progress unit of a size from the recordings while none is set.
    static constexpr long long kDefaultRecordedUnit = 1048576;

    BackupRoutes(const EmulatorOptions& options, const DeviceState& state, const RecordingRoutes& recordings,
                 SearchRoutes& chosenAnswers);

    void install(RouteTable& routes);

    // The bytes of a generated file: the same for the same path and size on every run.
    static std::string generatedContent(const std::string& path, std::size_t size);

private:
    void answerQuery(Exchange& exchange);
    std::string periodReply(const SettingDocument& document);
    // The size and unit of a period from the recordings of its cameras.
    std::pair<std::string, std::string> recordedSize(const SettingDocument::Request& request,
                                                     const std::string& unit) const;
    std::string packageReply(const SettingDocument& document);
    void serveFile(Exchange& exchange);
    void storeFile(Exchange& exchange);
    void configure(Exchange& exchange);

    const DeviceState& state_;
    const RecordingSpans spans_;
    SearchRoutes& chosenAnswers_;
    // Guards the store and the settings.
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::string periodSize_ = "0";
    std::string progressUnit_ = "0";
    bool sizeFromRecordings_ = false;
    bool rangeLine_ = true;
};

} // namespace emulator
