/*
 * Runs the SDK against a recorder emulator process on the local host. SetUp initializes the
 * library, and a test then calls startRecorder, which launches the emulator and logs a device in,
 * before it opens services. TearDown releases the device first and the library next.
 */
#include "ServiceAgainstEmulator.h"

#include "KyvCode.h"
#include "Service.h"

namespace servicetest {

void ServiceAgainstEmulator::SetUp() {
    PostedEvents::clear();
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
}

void ServiceAgainstEmulator::TearDown() {
    if (device_ != nullptr) {
        EXPECT_EQ(KYVCODE_S_OKAY, kyvReleaseDevice(device_));
    }
    kyvRelease();
    if (emulator_) {
        // Stopped last, so the emulator is still there while the device and the library shut down.
        EXPECT_EQ(0, emulator_->stop());
    }
}

void ServiceAgainstEmulator::startRecorder(std::vector<std::string> options) {
    recordPath_ = scratch_.file("record");
    options.insert(options.begin(), {"--record", recordPath_});
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
    ASSERT_TRUE(emulator_->started());
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitializeDevice(&device_, "127.0.0.1", emulator_->port(), "admin", "admin",
                                                  1, kTimeout, &PostedEvents::handler));
}

KyvHandle ServiceAgainstEmulator::open(int32_t serviceType) {
    KyvHandle service = nullptr;
    EXPECT_EQ(KYVCODE_S_OKAY, kyvOpenService(&service, device_, serviceType, &PostedEvents::handler));
    return service;
}

int32_t ServiceAgainstEmulator::serialIdOf(KyvHandle service) {
    // The cast holds only for service handles from kyvOpenService; a device handle must not be
    // passed.
    return static_cast<Quor::Service*>(service)->getSerialId();
}

std::vector<std::string> ServiceAgainstEmulator::postedBodies(const std::string& path) const {
    return testsupport::RecorderEmulatorProcess::postedBodies(recordPath_, path);
}

std::vector<std::string> ServiceAgainstEmulator::recordedRequests() const {
    return testsupport::RecorderEmulatorProcess::readRecord(recordPath_);
}

} // namespace servicetest
