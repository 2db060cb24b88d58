#pragma once

// A recorder connected through the connection manager whose IP-camera capability cache holds the model list
// of protocol "P" and the files of its models, and a main window for the readers that choose a file.

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

#include "SetupTreeFixture.h"

namespace cameracaptest {

class CameraCapabilityFixture : public setuptreetest::SetupTreeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the recorder, whose emulator takes the extra options; with `cached`, the cache holds
    // P_List.xml and the files of models MA to ME.
    void connectRecorder(bool cached = true, std::vector<std::string> extra = {});
    // A file of the recorder's IP-camera cache folder.
    std::string cached(const std::string& name) const { return cachePath("T2IP_T0_M1_4.5.6/" + name); }
    // Every request the recorder's emulator saw for its capability files.
    int capabilityDownloads() const;

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder recorder;
    std::unique_ptr<QMainWindow> mainWindow;
};

// A fixture file of the camera capability tests.
std::string fixture(const std::string& name);

} // namespace cameracaptest
