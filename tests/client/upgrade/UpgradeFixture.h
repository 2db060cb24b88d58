#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"

namespace upgradetest {

// The recorder emulator logged in through the real SDK and connection manager and selected in the setup
// tree, a main window registered in the holder, upgrade files made by the test's script, and a temporary
// folder of the test's own ($TMPDIR) to see what the checks leave behind.
class UpgradeFixture : public ::testing::Test {
public:
    // The header.ini of the firmware package of most tests.
    static constexpr const char* kFirmwareHeader = "File Type=FIRMWARE\nModel=NV16\nVersion=2.0.1\n";

protected:
    void SetUp() override;
    void TearDown() override;
    // The emulator's options beside the user, the record and the upload progress.
    virtual std::vector<std::string> emulatorOptions() const { return {}; }
    // Whether the recorder confirms uploads (the header check's among them) with its progress receipts.
    virtual bool confirmsUploads() const { return true; }

    // An upgrade file made by make_upgrade_file.py with these arguments; its path.
    std::string makeFile(const std::string& name, const QStringList& arguments) const;
    // A firmware package named "pkg.7z" inside, holding a header.ini with that text.
    std::string makeFirmwarePackage(const std::string& name,
                                    const std::string& headerText = kFirmwareHeader) const;
    // The emulator's uploads: "uuid form file size" a line.
    std::vector<std::string> uploads() const;
    // The body of the recorded upload of that uuid.
    std::string uploadBody(const std::string& uuid) const;
    // What the test's temporary folder holds.
    QStringList temporaryEntries() const;

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder files;
    testsupport::ScratchFolder temporary;
    std::unique_ptr<testsupport::ScopedEnvironment> temporaryVariable;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    QMainWindow mainWindow;
};

// The push button of the dialog that reads `text`; null when there is none.
QPushButton* buttonWithText(const QWidget& dialog, const QString& text);
// Waits for the condition with the events processed meanwhile, at most a minute.
bool waitWithEvents(const std::function<bool()>& condition);

// The fields of one "uuid form file size" line of the emulator's uploads.
struct UploadLine {
    std::string uuid;
    std::string form;
    std::string file;
    long size = -1;
};
UploadLine parseUploadLine(const std::string& line);

} // namespace upgradetest
