#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceState.h"
#include "RouteTable.h"
#include "ToolOptions.h"

namespace emulator {

// Two-way audio of the tool service. "/Quor/ToolService/TwoWayAudioRead/<n>" answers an endless multipart
// stream of "Audio/NVR" parts: a tone, or the parts a test pushes. "/Quor/ToolService/TwoWayAudioWrite/<n>" is
// a POST whose endless body is kept, head included, for a test to read.
class TwoWayAudioRoutes {
public:
    static constexpr const char* kBoundary = "QuorTwoWayBoundary";

    TwoWayAudioRoutes(const ToolOptions& options, const DeviceState& state) : options_(options), state_(state) {}

    void install(RouteTable& routes);

private:
    struct ReadStream {
        int stream = 0;
        std::deque<std::string> parts;
        bool dropped = false;
    };

    void read(Exchange& exchange);
    void write(Exchange& exchange);
    void pushPart(Exchange& exchange);
    void drop(Exchange& exchange);
    void written(Exchange& exchange);

    // Waits for pushed parts, a drop or the next tone; false when the stream is to end.
    bool nextParts(ReadStream& stream, std::vector<std::string>& parts);
    void keepWritten(int stream, const std::string& bytes);
    static std::string part(const std::string& payload);
    std::string tone();

    const ToolOptions& options_;
    const DeviceState& state_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<ReadStream>> readers_;
    std::map<int, std::string> written_;
    long long toneSamples_ = 0;
};

} // namespace emulator
