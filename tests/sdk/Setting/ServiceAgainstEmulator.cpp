#include "ServiceAgainstEmulator.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "KyvCode.h"
#include "Service.h"

namespace servicetest {

using namespace std::chrono_literals;

namespace {

// Far beyond any honest wait, so that a loaded machine never trips it.
constexpr auto kPatience = 60s;

// A new empty file in the temporary folder.
std::string temporaryFile() {
    char pattern[] = "/tmp/quor-service-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0)
        ::close(fd);
    return pattern;
}

bool carriesText(int32_t event) {
    return event == KYVCODE_M_NETWORK_ERROR || event == KYVCODE_M_DEVICE_FORMAT_PROGRESS ||
           event == KYVCODE_M_DEVICE_FORMAT_COMPLETE || event == KYVCODE_M_DEVICE_FORMAT_ABORT;
}

size_t valueCountOf(int32_t event) {
    if (event == KYVCODE_M_DEVICE_STATUS)
        return 4;
    return event == KYVCODE_M_EMAIL_TEST_RESULT || event == KYVCODE_M_CAMEARA_CONNECT_STATUS ? 1 : 0;
}

} // namespace

std::mutex PostedEvents::mutex_;
std::condition_variable PostedEvents::changed_;
std::vector<PostedEvent> PostedEvents::events_;

int32_t PostedEvents::handler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    PostedEvent posted{device, service, event, code, data != nullptr, {}, {}};
    if (data != nullptr && carriesText(event))
        posted.text = static_cast<const char*>(data);
    if (data != nullptr)
        posted.values.assign(static_cast<const int32_t*>(data),
                             static_cast<const int32_t*>(data) + valueCountOf(event));
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(posted));
    }
    changed_.notify_all();
    return 0;
}

std::vector<PostedEvent> PostedEvents::of(KyvHandle service, int32_t event) {
    std::lock_guard lock(mutex_);
    std::vector<PostedEvent> found;
    for (const PostedEvent& posted : events_)
        if (posted.service == service && posted.event == event)
            found.push_back(posted);
    return found;
}

bool PostedEvents::waitFor(KyvHandle device, KyvHandle service, int32_t event, size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
        size_t found = 0;
        for (const PostedEvent& posted : events_)
            found += posted.device == device && posted.service == service && posted.event == event ? 1 : 0;
        return found >= count;
    });
}

void PostedEvents::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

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

bool ServiceAgainstEmulator::isWellFormed(const std::string& text) {
    const std::string path = temporaryFile();
    std::ofstream(path, std::ios::binary) << text;
    const int status = std::system(("xmllint --noout " + path + " 2>/dev/null").c_str());
    ::unlink(path.c_str());
    return status == 0;
}

} // namespace servicetest
