/*
 * Drives a tool service through the SDK's exported functions against an emulator process. A test
 * first writes the files it needs, then calls startRecorder, which starts the emulator, logs in
 * the device and opens the service in that order. Afterwards it reads back what the emulator
 * recorded or has it push notifications. Teardown releases the device while the emulator still
 * runs.
 */
#include "ToolServiceAgainstEmulator.h"

#include <filesystem>
#include <fstream>

#include "KyvCode.h"
#include "Service.h"

namespace tooltest {

void ToolServiceAgainstEmulator::SetUp() {
    ToolEvents::clear();
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
}

void ToolServiceAgainstEmulator::TearDown() {
    // The device is null when a test never called startRecorder or its login failed.
    if (device_ != nullptr) {
        EXPECT_EQ(KYVCODE_S_OKAY, kyvReleaseDevice(device_));
    }
    kyvRelease();
    if (emulator_)
        emulator_->stop();
}

void ToolServiceAgainstEmulator::startRecorder(std::vector<std::string> options, int32_t timeout) {
    recordPath_ = scratch_.file("record");
    options.insert(options.begin(), {"--record", recordPath_});
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
    ASSERT_TRUE(emulator_->started());
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitializeDevice(&device_, "127.0.0.1", emulator_->port(), "admin", "admin", 1,
                                                  timeout, &ToolEvents::handler));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvOpenService(&service_, device_, 10, &ToolEvents::handler));
}

std::string ToolServiceAgainstEmulator::writeFile(const std::string& name, const std::string& bytes) const {
    const std::string path = scratch_.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::vector<std::string> ToolServiceAgainstEmulator::requestsStartingWith(const std::string& start) const {
    std::vector<std::string> found;
    // The record is read anew on each call, so requests that arrived since the last one are
    // included.
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath_))
        if (request.rfind(start, 0) == 0)
            found.push_back(request);
    return found;
}

std::string ToolServiceAgainstEmulator::controlBody(const std::string& method, const std::string& path,
                                                    const std::string& body) {
    std::string answer;
    // An answer other than 200 gives an empty string, the same as an empty body.
    return emulator_->control(method, path, body, &answer) == 200 ? answer : std::string();
}

std::string ToolServiceAgainstEmulator::progressNotification(int value, const std::string& kind) const {
    // The uid is the service's serial id, by which the notification names its receiver.
    const int32_t uid = static_cast<Quor::Service*>(service_)->getSerialId();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"15\" uid=\"" + std::to_string(uid) +
           "\"><Notify name=\"20\"><Item name=\"90\">" + std::to_string(value) + "</Item><Item name=\"69\">" + kind +
           "</Item></Notify></Action>";
}

} // namespace tooltest
