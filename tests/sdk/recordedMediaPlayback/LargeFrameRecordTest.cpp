/*
 * Feeds records into a playback packet in pieces of a chosen size and checks that they leave the
 * received queue complete and in order. The packet is opened without a connection, so storeFrames
 * gets its bytes from the test rather than from a recorder. The same three records run once per
 * piece size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceInfo.h"
#include "KyvCode.h"
#include "PlaybackTestSupport.h"
#include "features/recordedMediaPlayback/RecordedMediaPlaybackPacket.h"

using Quor::RecordedMediaPlaybackPacket;

namespace {

// Records longer than a received-frame entry, as a key frame of a larger picture is, fed in pieces cut
// before, inside and after their headers.
class LargeFrameRecord : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        packet_ = std::make_unique<RecordedMediaPlaybackPacket>(&service_, record_, nullptr, KYV_TIME_LINUX);
        playbacktest::prepare(*packet_, sink_, playbacktest::PacketSetup{});
        KyvPlaybackInfo info =
            playbacktest::playbackInfo(3, KYV_TIME_LINUX, 100, 200, KYV_PLAYBACK_FLAG_GOPS_IN_MEMORY, 5);
        // Opening has to fail for want of a connection, yet it must come before the bytes are
        // stored, as it hands the packet its playback settings.
        ASSERT_EQ(KYVCODE_E_NETWORK_CONNECT_FAILED, packet_->sendCommand(RecordedMediaPlaybackPacket::kOpen, &info, 0));
    }

    // Empties the queue, taking the length of a record from the 32-bit number at byte 12 of its
    // header.
    std::vector<std::string> taken() {
        std::vector<std::string> records;
        uint8_t* record = nullptr;
        while (packet_->getFrameFromQueue(&record, RecordedMediaPlaybackPacket::kReceivedQueue) == KYVCODE_S_OKAY)
            records.emplace_back(reinterpret_cast<const char*>(record), playbacktest::get32(record, 12));
        return records;
    }

    playbacktest::CountingService service_;
    playbacktest::PlaybackLog log_;
    playbacktest::EventSink sink_;
    Quor::DeviceInfo record_;
    std::unique_ptr<RecordedMediaPlaybackPacket> packet_;
};

} // namespace

TEST_P(LargeFrameRecord, IsQueuedWhole) {
    // One record fits an entry, one exceeds it by its 300 extra bytes and one has three times its
    // length, so small and oversized records follow each other.
    const std::vector<std::string> sent = {
        playbacktest::frameRecord(false, 3, 100, 100, 1),
        playbacktest::frameRecord(false, 3, RecordedMediaPlaybackPacket::kReceivedEntryLength + 300, 101, 2,
                                  KYV_FRAME_TYPE_PREDICTED),
        playbacktest::frameRecord(false, 3, 3 * RecordedMediaPlaybackPacket::kReceivedEntryLength, 102, 3),
    };
    std::string body;
    for (const std::string& record : sent)
        body += record;
    const size_t piece = GetParam();
    for (size_t at = 0; at < body.size(); at += piece)
        ASSERT_EQ(1, packet_->storeFrames(reinterpret_cast<const uint8_t*>(body.data() + at),
                                          static_cast<int>(std::min(piece, body.size() - at))));
    EXPECT_EQ(sent, taken());
}

INSTANTIATE_TEST_SUITE_P(Pieces, LargeFrameRecord, ::testing::Values(size_t{50}, size_t{4096}, size_t{1} << 20));
