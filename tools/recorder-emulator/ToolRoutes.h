#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BuiltInDownloads.h"
#include "DeviceState.h"
#include "NotifyStreamRegistry.h"
#include "RouteTable.h"
#include "ToolOptions.h"

namespace emulator {

// The tool service's transfers: downloads under "/Download/Quor/" from the download folder (else what the
// recorder itself offers there, BuiltInDownloads), files at given
// paths, and multipart uploads to "/Quor/ToolService/Upload?uuid=<n>", which are kept and answered and then
// followed by the configured progress notifications to uid n. The e-map set "/Download/Quor/emap" is the
// file given for it until an upload of the form "EmapUpload" replaces it.
class ToolRoutes {
public:
    ToolRoutes(const ToolOptions& options, const DeviceState& state, NotifyStreamRegistry& streams,
               BuiltInDownloads& builtIn)
        : options_(options), state_(state), streams_(streams), builtIn_(builtIn) {}

    void install(RouteTable& routes);

private:
    struct Upload {
        std::string uuid;
        std::string formName;
        std::string fileName;
        std::string content;
    };

    void download(Exchange& exchange);
    void serveFile(Exchange& exchange, const std::string& file);
    void serveBytes(Exchange& exchange, const std::string& bytes);
    void downloadEmapSet(Exchange& exchange);
    void upload(Exchange& exchange);
    void listUploads(Exchange& exchange);
    void notifyProgress(Exchange& exchange, const std::string& uuid, const std::string& kind);
    bool loggedIn(Exchange& exchange) const;

    const ToolOptions& options_;
    const DeviceState& state_;
    NotifyStreamRegistry& streams_;
    BuiltInDownloads& builtIn_;
    std::mutex mutex_;
    std::vector<Upload> uploads_;
    // The last uploaded e-map set; empty until one arrives.
    std::optional<std::string> emapSet_;
};

} // namespace emulator
