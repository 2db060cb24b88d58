#pragma once

// Recorders connected through the connection manager, whose device texts and versions the settings library's
// stand-in answers at connect time; their emulators serve capability files from a folder of the test.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "ScratchFolder.h"

namespace setuptreetest {

// What the stand-in answers to the setup tree's device-information and version requests.
struct RecorderTexts {
    std::string text0 = "T0";
    std::string model = "M1";
    std::string text2 = "T2";
    std::string firmware = "1.2.3";
    std::string ipCameraModule = "4.5.6";
};

class SetupTreeFixture : public managertest::ManagerFixture {
protected:
    void TearDown() override;

    // A file of the emulators' download folder, below "/Download/Quor/".
    std::string serve(const std::string& relative, const std::string& content);
    // An emulator logged into as "ops" that serves the download folder, recording into "<name>.record".
    std::unique_ptr<testsupport::RecorderEmulatorProcess> startEmulator(const std::string& name,
                                                                        std::vector<std::string> extra = {});
    // Stores a recorder for each emulator, in order, and connects them all with these texts.
    void connect(std::vector<managertest::StoredRecorder*> recorders, const std::vector<uint16_t>& ports,
                 const RecorderTexts& texts = RecorderTexts());
    // GET requests of that path in a record file.
    int downloadsOf(const std::string& name, const std::string& path) const;
    std::string clientLog() const;
    std::string cachePath(const std::string& relative) const {
        return dataFolder.dataFile("capability/" + relative);
    }

    testsupport::ScratchFolder served;
};

std::string fileBytes(const std::string& path);
// The text into a record's field of that width, cut to leave its terminating zero.
void copyField(char* field, size_t width, const std::string& text);
// A successful answer of the settings library's stand-in that runs `fill` on the call's two parameters.
testsupport::SettingScript filling(std::function<void(void*, void*)> fill);

} // namespace setuptreetest
