/*
 * Prepares recorders for the setup tree tests and reads back what the client did with them. A test
 * puts files into the served folder, starts an emulator for each recorder and then connects them,
 * which scripts the device texts and versions before the manager starts. Afterwards the emulators'
 * record files tell which downloads were requested, and the client's log and cache are read from
 * the data folder.
 */
#include "SetupTreeFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CurrentSetupDevice.h"

namespace setuptreetest {

namespace {

constexpr int kDeviceInformationAction = 78;
constexpr int kVersionId = 1000001;

} // namespace

// The current setup device is cleared while the manager still exists; the base class takes down
// the rest.
void SetupTreeFixture::TearDown() {
    setCurrentSetupDevice(QUuid());
    ManagerFixture::TearDown();
}

std::string SetupTreeFixture::serve(const std::string& relative, const std::string& content) {
    const std::filesystem::path file = std::filesystem::path(served.path()) / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

std::unique_ptr<testsupport::RecorderEmulatorProcess> SetupTreeFixture::startEmulator(
    const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> options = acceptingOptions(recordPath(name));
    options.insert(options.end(), {"--download-folder", served.path()});
    options.insert(options.end(), extra.begin(), extra.end());
    return std::make_unique<testsupport::RecorderEmulatorProcess>(options);
}

void SetupTreeFixture::connect(std::vector<managertest::StoredRecorder*> recorders,
                               const std::vector<uint16_t>& ports, const RecorderTexts& texts) {
    for (size_t index = 0; index < recorders.size(); ++index) {
        // Pairs by position, so there must be at least as many ports as recorders.
        recorders[index]->port = ports[index];
    }
    // Both scripts must be in place before start(), because the texts are read while a recorder
    // connects. They capture the texts by value since they are used after this call has returned.
    settings.scriptAnyHandle(testsupport::SettingExport::Action, kDeviceInformationAction,
                             filling([texts](void* first, void*) {
                                 auto* record = static_cast<DeviceInformationRecord*>(first);
                                 copyField(record->k147, sizeof(record->k147), texts.text0);
                                 copyField(record->k146, sizeof(record->k146), texts.model);
                                 copyField(record->k148, sizeof(record->k148), texts.text2);
                             }));
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kVersionId, filling([texts](void*, void* second) {
                                 auto* record = static_cast<VersionRecord*>(second);
                                 copyField(record->firmwareVersion, sizeof(record->firmwareVersion),
                                           texts.firmware);
                                 copyField(record->ipCameraModuleVersion, sizeof(record->ipCameraModuleVersion),
                                           texts.ipCameraModule);
                             }));
    store(recorders);
    // A failed ASSERT only leaves this function; the test body that called it goes on.
    ASSERT_NE(start(), nullptr);
    for (managertest::StoredRecorder* recorder : recorders) {
        ASSERT_TRUE(log.waitFor("deviceConnected", recorder->dvrId));
    }
}

int SetupTreeFixture::downloadsOf(const std::string& name, const std::string& path) const {
    int found = 0;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath(name))) {
        // Matches the start of the request up to the line end, so a longer path or a query behind
        // the same path is not counted.
        found += request.rfind("GET " + path + " HTTP/1.1\r\n", 0) == 0 ? 1 : 0;
    }
    return found;
}

std::string SetupTreeFixture::clientLog() const {
    return fileBytes(dataFolder.dataFile("PldLog/PldLog_1.txt"));
}

void copyField(char* field, size_t width, const std::string& text) {
    // Copies at most width - 1 characters and does not touch the last byte, so the field must be
    // zeroed beforehand. With a width of 4, "abcdef" becomes "abc".
    std::strncpy(field, text.c_str(), width - 1);
}

testsupport::SettingScript filling(std::function<void(void*, void*)> fill) {
    testsupport::SettingScript script = testsupport::SettingScript::answering(KYVCODE_S_OKAY);
    script.fill = std::move(fill);
    return script;
}

std::string fileBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace setuptreetest
