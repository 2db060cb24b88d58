#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "RecorderCameraTree.h"
#include "RecordingClipThread.h"
#include "ScratchFolder.h"
#include "export/IfOutputVideoClipDialog.h"

namespace exporttest {

// 2024-03-04 09:00:00 UTC; the emulator's recording starts a minute earlier.
constexpr uint32_t kPeriodStart = 1709542800;
constexpr uint32_t kRecordingStart = kPeriodStart - 60;
const QString kRecorderFolder = QStringLiteral("127.0.0.1");

// The clip export engine over a connection manager with one connected emulator (camera 0 at 320 x 240, 25
// frames a second with G.711 audio) in the registered camera tree, exporting into a scratch folder.
class ClipExportFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The engine with the real writer thread, or with a recording one that answers the playback requests
    // itself (then nothing reaches the recorder's playback service), by default all with success.
    void makeEngine(bool realWriter);
    IfOutputVideoClipDialog::WriterFactory recordingWriterFactory(RecordingClipThread::Script answers = {});
    // startExport of camera 0 for the period from kPeriodStart.
    bool startCameraZero(uint32_t seconds, bool keyFramesOnly = false, bool textOverlay = false);
    std::string periodFolder(uint32_t seconds) const;
    // Lets queued signals run until the engine has given its playback unit back.
    bool waitForClosedPlayback();

    testsupport::RecorderEmulatorProcess emulator{emulatorOptions()};
    managertest::StoredRecorder recorder;
    testsupport::ScratchFolder exportFolder;
    std::unique_ptr<testsupport::RecorderCameraTree> cameraTree;
    std::unique_ptr<IfOutputVideoClipDialog> engine;
    // The engine's writer when it is a recording one.
    RecordingClipThread* recordingWriter = nullptr;
    std::array<char, IfOutputVideoClipDialog::kCameraSlots> mask{};
    IfOutputVideoClipDialog::TimeRanges ranges;

private:
    std::vector<std::string> emulatorOptions();
};

} // namespace exporttest
