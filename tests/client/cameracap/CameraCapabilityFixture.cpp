/*
 * Gives tests a main window and a recorder whose capability cache can be filled in advance, so
 * that a cache hit can be told from a download. SetUp hands the window to UiGlobalHolder;
 * connectRecorder then copies the fixture files, starts emulator "a" and connects to its port.
 * capabilityDownloads reads the record of that same emulator, so it needs no state of its own.
 */
#include "CameraCapabilityFixture.h"

#include <filesystem>

#include "interface/shell/UiGlobalHolder.h"

namespace cameracaptest {

namespace {

// Cache name and fixture of every model file of protocol "P".
const std::pair<const char*, const char*> kCachedFiles[] = {
    {"P_List.xml", "P_List.xml"},
    {"P_MA_ADV.xml", "Advanced.xml"},
    {"P_MB_ADV.xml", "Advanced.xml"},
    {"P_MC_MS.xml", "MultiStream.xml"},
    {"P_MD.xml", "StandardWithoutStreamCount.xml"},
    {"P_ME.xml", "StandardWithoutStreamCount.xml"},
};

} // namespace

std::string fixture(const std::string& name) {
    return std::string(CAMERA_CAPABILITY_DATA) + "/" + name;
}

void CameraCapabilityFixture::SetUp() {
    mainWindow = std::make_unique<QMainWindow>();
    UiGlobalHolder::getInstance()->setMainWindow(mainWindow.get());
}

void CameraCapabilityFixture::TearDown() {
    // The holder was given a raw pointer to a window this fixture owns, so it is cleared before
    // the members are destroyed.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    SetupTreeFixture::TearDown();
}

void CameraCapabilityFixture::connectRecorder(bool cachedFiles, std::vector<std::string> extra) {
    // copy_file throws when the target exists, so a test can fill the cache only once.
    if (cachedFiles) {
        std::filesystem::create_directories(cached(""));
        for (const auto& [name, source] : kCachedFiles) {
            std::filesystem::copy_file(fixture(source), cached(name));
        }
    }
    emulator = startEmulator("a", std::move(extra));
    connect({&recorder}, {emulator->port()});
}

int CameraCapabilityFixture::capabilityDownloads() const {
    int found = 0;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("a"))) {
        found += request.find("/Download/Quor/capability/") != std::string::npos ? 1 : 0;
    }
    return found;
}

} // namespace cameracaptest
