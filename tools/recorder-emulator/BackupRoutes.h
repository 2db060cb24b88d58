#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "DeviceState.h"
#include "EmulatorOptions.h"
#include "RecordedBackup.h"
#include "RecordingSpans.h"
#include "RouteTable.h"
#include "SearchRoutes.h"
#include "SettingDocument.h"

namespace emulator {

// The recorder's backup side: "/Quor/BackupService" answers the period query (Request 43) with size,
// progress unit and the asked times, and the player package query (Request 66) with the package's size;
// camera lists, block lists and recorded files are served under "/Quor/BU/" and the package at
// "/Download/Quor/tivreel": what the control paths stored, else the backup of the recordings
// (RecordedBackup) and the recorder's own player package, unless --backup-store-only leaves only the store.
// A request with "Range: n-" is answered from byte n, with a "Range" line in its head unless switched off; a
// file with --stall-after-head sends its head alone and then nothing until the client closes. The period's
// size is the bytes the asked cameras recorded in the period (RecordedBackup::kBytesPerSecond for every
// recorded second) in progress units, or a fixed answer that the control path sets (0 with
// --backup-store-only until then). An answer chosen through the search routes' control replaces the
// service's own.
class BackupRoutes {
public:
    // The progress unit of a size from the recordings while none is set: fine enough that a period of a few
    // recorded seconds does not answer as nothing.
    static constexpr long long kDefaultRecordedUnit = 1024;

    BackupRoutes(const EmulatorOptions& options, const DeviceState& state, const RecordingRoutes& recordings,
                 SearchRoutes& chosenAnswers);

    void install(RouteTable& routes);

private:
    void answerQuery(Exchange& exchange);
    std::string periodReply(const SettingDocument& document);
    // The size and unit of a period from the recordings of its cameras.
    std::pair<std::string, std::string> recordedSize(const SettingDocument::Request& request,
                                                     const std::string& unit) const;
    std::string packageReply(const SettingDocument& document);
    void serveFile(Exchange& exchange);
    // A stored file, else what the recorder itself has at the path.
    std::optional<std::string> contentOf(const std::string& path);
    void storeFile(Exchange& exchange);
    void configure(Exchange& exchange);

    const DeviceState& state_;
    const RecordingSpans spans_;
    const bool fromRecordings_;
    const RecordedBackup recorded_;
    const std::string package_;
    SearchRoutes& chosenAnswers_;
    // Guards the store and the settings.
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::string periodSize_ = "0";
    std::string progressUnit_ = "0";
    bool sizeFromRecordings_;
    bool rangeLine_ = true;
};

} // namespace emulator
