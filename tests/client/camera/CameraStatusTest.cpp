// The camera status and IP-camera capacity requests as the settings library's stand-in sees them, over the
// real command gate and connection manager with emulator A connected.
#include <cstdint>
#include <cstring>
#include <memory>

#include "SetupRequestFixture.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/camera/IfCameraIpCamStatus.h"
#include "interface/setup/camera/IfCameraStatus.h"

namespace setuptest {
namespace {

constexpr int kCapacityAction = 84;
constexpr int kStatusAction = 87;

class CameraStatusRequests : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        cameraService = manager->getServiceHandle(a.dvrId, kCameraService, true);
        ASSERT_NE(cameraService, nullptr);
        // Given back at once; the tests use only the pointer, as a script key and for comparison.
        manager->returnServiceHandle(a.dvrId, kCameraService);
    }

    void script(int action, SettingScript answer) {
        settings.script(SettingExport::Action, cameraService, action, std::move(answer));
    }

    KyvHandle cameraService = nullptr;
};

void expectReset(const CameraStatusList& list) {
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    // Fatal, so that the loop never reads through a null table; it ends this helper, not the test
    // that called it.
    ASSERT_NE(list.entries, nullptr);
    for (int index = 0; index < IfCameraStatus::kCapacity; ++index) {
        SCOPED_TRACE(index);
        const CameraStatusEntry& entry = list.entries[index];
        EXPECT_EQ(entry.cameraNumber, -1);
        // The expected entry borrows the entry's own number, so the comparison is about the other
        // six fields and a wrong number is reported just once, by the check above.
        const CameraStatusEntry cleared{entry.cameraNumber, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(&entry, &cleared, sizeof entry), 0);
    }
}

TEST_F(CameraStatusRequests, TheStatusTableGoesFirstAndNullSecondAndAResetEmptiesIt) {
    auto status = std::make_unique<IfCameraStatus>();
    CameraStatusList* list = status->getData();
    expectReset(*list);

    // The page names its cameras before the request; the recorder fills their entries.
    list->count = 2;
    list->capacity = IfCameraStatus::kCapacity;
    list->entries[0].cameraNumber = 0;
    list->entries[1].cameraNumber = 1;
    SettingScript answer;
    answer.firstCopySize = sizeof(CameraStatusList);
    // The answer reaches the table through the header's entries pointer, so what it writes shows
    // up in list without any copying back.
    answer.fill = [](void* first, void*) {
        CameraStatusEntry& second = static_cast<CameraStatusList*>(first)->entries[1];
        second.connectionState = 1;
        second.bitRate = 2048;
        second.frameRate = 30;
    };
    script(kStatusAction, answer);
    status->getCameraStatus(a.dvrId);

    const SettingCall call = onlyCall(SettingExport::Action, kStatusAction);
    EXPECT_EQ(call.handle, cameraService);
    EXPECT_EQ(call.first, list);
    EXPECT_EQ(call.second, nullptr);
    EXPECT_EQ(list->entries[1].connectionState, 1);
    EXPECT_EQ(list->entries[1].bitRate, 2048);
    EXPECT_EQ(list->entries[1].frameRate, 30);

    status->resetStatus();
    // A reset keeps the object's list where it is, so a pointer taken earlier from getData stays
    // good.
    EXPECT_EQ(status->getData(), list);
    expectReset(*list);
}

TEST_F(CameraStatusRequests, TheCapacityRequestSaysTenSlotsAndReadsBothArrays) {
    auto capacity = std::make_unique<IfCameraIpCamStatus>();
    CameraCapacityRecord* record = capacity->getData();
    ASSERT_NE(record->usedPixels, nullptr);
    ASSERT_NE(record->totalPixels, nullptr);
    EXPECT_EQ(record->count, 0);
    // Whatever an earlier answer left, each request offers the ten slots again.
    record->count = 3;
    SettingScript answer;
    // Records just the leading int32 of the request, which is the slot count. The answer sets
    // count to 1, so the number that was sent can't be read from the record afterwards.
    answer.firstCopySize = sizeof(int32_t);
    answer.fill = [](void* first, void*) {
        auto* filled = static_cast<CameraCapacityRecord*>(first);
        filled->usedPixels[0] = 2073600;
        filled->totalPixels[0] = 16588800;
        // Index 9 is the last of the ten slots, so the answer touches both ends of the array.
        filled->usedPixels[9] = 1;
        filled->count = 1;
    };
    script(kCapacityAction, answer);
    capacity->getCapacity(a.dvrId);

    const SettingCall call = onlyCall(SettingExport::Action, kCapacityAction);
    EXPECT_EQ(call.handle, cameraService);
    EXPECT_EQ(call.first, record);
    EXPECT_EQ(call.second, nullptr);
    int32_t sentSlots = 0;
    ASSERT_EQ(call.firstBytes.size(), sizeof sentSlots);
    std::memcpy(&sentSlots, call.firstBytes.data(), sizeof sentSlots);
    // The bytes were taken before the answer ran: they show neither its 1 nor the 3 left in the
    // record, but the ten slots.
    EXPECT_EQ(sentSlots, IfCameraIpCamStatus::kSlots);
    EXPECT_EQ(record->usedPixels[0], 2073600);
    EXPECT_EQ(record->totalPixels[0], 16588800);
    EXPECT_EQ(record->usedPixels[9], 1);
}

TEST_F(CameraStatusRequests, WithoutAServiceHandleNothingIsSentAndTheTableStaysAsPrepared) {
    auto status = std::make_unique<IfCameraStatus>();
    auto capacity = std::make_unique<IfCameraIpCamStatus>();
    // No connection has this id, so no service handle can be found and both requests end before
    // they reach the library.
    const QUuid unknown = QUuid::createUuid();
    status->getCameraStatus(unknown);
    capacity->getCapacity(unknown);
    EXPECT_TRUE(newCalls().empty());
    // getCameraStatus leaves the table alone when it can't send, so it is still as the constructor
    // made it.
    expectReset(*status->getData());
}

} // namespace
} // namespace setuptest
