#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "features/livePreview/VideoFramePool.h"

namespace livetest {

// A video frame as a recorder sends it, described by the fields the tests vary. The data 'P' y decodes to a
// 2 x 2 picture of luma y with the scripted plug-ins; other data fails to decode.
struct VideoFrame {
    uint32_t type = KYV_FRAME_TYPE_KEY;
    uint8_t sequence = 0;
    std::vector<uint8_t> data{'P', 0};
    KyvTime time{KYV_TIME_LINUX, 0, 0};
    uint32_t fourCC = 0;
    uint8_t videoLoss = 0;
    // Added to the data size in the trailer: a frame whose sizes disagree.
    int32_t trailerError = 0;
};

VideoFrame keyFrame(uint8_t sequence, uint8_t luma = 0);
VideoFrame predictedFrame(uint8_t sequence, uint8_t luma = 0);
// A time stamp this many milliseconds after a fixed start.
KyvTime stampAt(int64_t milliseconds);

// Header (32-bit layout), data and trailer.
std::vector<uint8_t> wireBytes(const VideoFrame& frame);
// Hands the frame to the pool as the network thread does, by its type.
Quor::VideoFramePool::Outcome pushFrame(Quor::VideoFramePool& pool, const VideoFrame& frame);
// Takes every queued frame, oldest first, sets it free and gives back the sequences.
std::vector<int> drainSequences(Quor::VideoFramePool& pool);

// Captures what the SDK log writes (every module, every level) to standard output while it lives.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::string text();

private:
    bool taken_ = false;
};

// The scripted decoder plug-ins of the test build, loaded while it lives. Declared before the streams
// that decode with them, so that their decoders are closed before the plug-ins go.
class ScriptedPlugins {
public:
    ScriptedPlugins();
    ~ScriptedPlugins();
    ScriptedPlugins(const ScriptedPlugins&) = delete;
    ScriptedPlugins& operator=(const ScriptedPlugins&) = delete;
};

size_t occurrences(const std::string& text, const std::string& part);

} // namespace livetest
