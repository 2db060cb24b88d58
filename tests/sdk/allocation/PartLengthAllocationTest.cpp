// A part length above the cap is refused before any memory is taken for it. Counts global operator new.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CountedAllocations.h"
#include "DeviceInfo.h"
#include "HLSPacket.h"

using Quor::DeviceInfo;
using Quor::HLSPacket;

namespace {

// Far below any refused length, far above what reading a head needs.
constexpr size_t kMostForAHead = 64 * 1024;

// The protocol packet alone: it is given part heads directly and sends nothing.
class HeadReader : public HLSPacket {
public:
    explicit HeadReader(const DeviceInfo& record) : HLSPacket(nullptr, record) {}
    const char* buildCommand(int32_t, void*, intptr_t) override { return ""; }
    int sendCommand(int32_t, void*, intptr_t) override { return 0; }
};

std::string partHead(const std::string& lengthText) {
    return "--b\r\nContent-type: Video/I\r\nContent-length: " + lengthText + "\r\n\r\n";
}

// The largest single allocation while the packet reads the head, and the packet's result.
struct HeadStep {
    int result;
    size_t largest;
};

HeadStep readHead(const std::string& head) {
    DeviceInfo record;
    HeadReader packet(record);
    testsupport::refuseAllocationsAbove(HLSPacket::kMaxPartLength * 2);
    testsupport::resetLargestAllocation();
    const int result = packet.processMultiPartPayload(head.data(), static_cast<int>(head.size()));
    const size_t largest = testsupport::largestAllocation();
    testsupport::refuseAllocationsAbove(0);
    return {result, largest};
}

} // namespace

TEST(PartLengthAllocation, LengthsAboveTheCapAreRefusedWithoutAllocating) {
    for (const char* length : {"7FFFFFFF", "FFFFFFFF", "01000001"}) {
        SCOPED_TRACE(length);
        const HeadStep step = readHead(partHead(length));
        EXPECT_EQ(HLSPacket::kProtocolError, step.result);
        EXPECT_LT(step.largest, kMostForAHead) << "a part length of " << length << " asked for "
                                               << step.largest << " bytes before it was refused";
    }
}

TEST(PartLengthAllocation, ALengthWithinTheCapTakesItsPayloadBuffer) {
    // The counter sees the packet's buffer: without this the test above would prove nothing.
    char length[9];
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(HLSPacket::kMaxPartLength));
    const HeadStep step = readHead(partHead(length));
    EXPECT_EQ(HLSPacket::kKeepReceiving, step.result);
    EXPECT_GE(step.largest, static_cast<size_t>(HLSPacket::kMaxPartLength));
}
