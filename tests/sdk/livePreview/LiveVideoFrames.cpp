/*
 * Builds video frames for the pool tests, pushes them and reads back what was queued. A VideoFrame
 * becomes header, data and trailer bytes in wireBytes, and pushFrame hands these to the pool
 * method for its type. Two guard classes tie the SDK log capture and the decoder plug-ins to a
 * test's scope.
 */
#include "LiveVideoFrames.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "FrameHeaderLayout.h"
#include "PreviewMediaFrames.h"
#include "SdkLog.h"
#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/VideoDecoderPlugins.h"

using Quor::FrameHeader32;
using Quor::VideoFramePool;

namespace livetest {

VideoFrame keyFrame(uint8_t sequence, uint8_t luma) {
    VideoFrame frame;
    frame.sequence = sequence;
    frame.data = {'P', luma};
    return frame;
}

VideoFrame predictedFrame(uint8_t sequence, uint8_t luma) {
    VideoFrame frame = keyFrame(sequence, luma);
    frame.type = KYV_FRAME_TYPE_PREDICTED;
    return frame;
}

// The start is 1000 seconds, split into seconds and microseconds: stampAt(1040) gives high 1001
// and low 40000.
KyvTime stampAt(int64_t milliseconds) {
    int64_t microseconds = 1000000000LL + milliseconds * 1000;
    return KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(microseconds / 1000000),
                   static_cast<uint32_t>(microseconds % 1000000)};
}

std::vector<uint8_t> wireBytes(const VideoFrame& frame) {
    FrameHeader32 header{};
    header.channel = 1;
    header.frameType = frame.type;
    header.width = 2;
    header.height = 2;
    header.sequence = frame.sequence;
    header.timeForm = frame.time.type;
    header.timeHigh = frame.time.high;
    header.timeLow = frame.time.low;
    // A fourCC of 0 stands for H264 here, so a test cannot send a real zero this way.
    header.fourCC = frame.fourCC != 0 ? frame.fourCC : Quor::makeFourCC("H264");
    header.videoLoss[0] = frame.videoLoss;
    return framedBytes(header, frame.data, frame.trailerError);
}

// Any type other than predicted goes to pushKeyFrame, which lets a test offer it a wrong type. The
// bytes end with this call.
VideoFramePool::Outcome pushFrame(VideoFramePool& pool, const VideoFrame& frame) {
    std::vector<uint8_t> bytes = wireBytes(frame);
    if (frame.type == KYV_FRAME_TYPE_PREDICTED)
        return pool.pushPredictedFrame(bytes.data(), bytes.size(), Quor::kFrameHeaderLayout32);
    return pool.pushKeyFrame(bytes.data(), bytes.size(), Quor::kFrameHeaderLayout32);
}

std::vector<int> drainSequences(VideoFramePool& pool) {
    std::vector<int> sequences;
    while (Quor::FrameEntry* entry = pool.takeOldest()) {
        sequences.push_back(entry->record->sequence);
        pool.release(entry);
    }
    return sequences;
}

CapturedLog::CapturedLog() {
    Quor::SdkLog::setTarget(KYV_LOG_TARGET_STDOUT, nullptr);
    Quor::SdkLog::start(0, 0);
    testing::internal::CaptureStdout();
}

CapturedLog::~CapturedLog() {
    if (!taken_)
        testing::internal::GetCapturedStdout();
    Quor::SdkLog::reset();
}

// Ends the capture, so it can be called once per object. Setting taken_ keeps the destructor from
// ending it a second time.
std::string CapturedLog::text() {
    std::fflush(stdout);
    taken_ = true;
    return testing::internal::GetCapturedStdout();
}

ScriptedPlugins::ScriptedPlugins() {
    Quor::VideoDecoderPlugins::loadVideoDecodersFrom(QUOR_TEST_PLUGIN_DIR);
}

ScriptedPlugins::~ScriptedPlugins() {
    Quor::VideoDecoderPlugins::unloadVideoDecoders();
}

// Moves on by one character after a match, so overlapping ones count: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace livetest
