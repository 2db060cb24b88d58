#include "ServiceAgainstEmulator.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "KyvCode.h"
#include "Service.h"

namespace servicetest {

namespace {

// A new empty file in the temporary folder.
std::string temporaryFile() {
    char pattern[] = "/tmp/quor-service-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0)
        ::close(fd);
    return pattern;
}

} // namespace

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
        EXPECT_EQ(0, emulator_->stop());
    }
    ::unlink(recordPath_.c_str());
}

void ServiceAgainstEmulator::startRecorder(std::vector<std::string> options) {
    recordPath_ = temporaryFile();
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
    return static_cast<Quor::Service*>(service)->getSerialId();
}

std::vector<std::string> ServiceAgainstEmulator::postedBodies(const std::string& path) const {
    std::vector<std::string> bodies;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath_)) {
        if (request.rfind("POST " + path + " ", 0) != 0)
            continue;
        const size_t headEnd = request.find("\r\n\r\n");
        bodies.push_back(headEnd == std::string::npos ? std::string() : request.substr(headEnd + 4));
    }
    return bodies;
}

std::vector<std::string> ServiceAgainstEmulator::recordedRequests() const {
    return testsupport::RecorderEmulatorProcess::readRecord(recordPath_);
}

bool ServiceAgainstEmulator::isWellFormed(const std::string& text) {
    const std::string path = temporaryFile();
    std::ofstream(path, std::ios::binary) << text;
    const int status = std::system(("xmllint --noout " + path + " 2>/dev/null").c_str());
    ::unlink(path.c_str());
    return status == 0;
}

} // namespace servicetest
