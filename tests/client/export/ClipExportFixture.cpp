/*
 * Starts a recorder emulator and a connected manager for each test, then builds the clip engine
 * with a real or a scripted writer. SetUp has to store the recorder with the emulator's port
 * before the manager starts, and waits for the connection so that tests can export at once. Tests
 * make an engine, start it and wait for its playback unit to come back.
 */
#include "ClipExportFixture.h"

#include <QCoreApplication>

#include "KyvCode.h"
#include "WaitUntil.h"

namespace exporttest {

// Runs in the initializer of the first member, so it may use the base class but none of this
// class's other members.
std::vector<std::string> ClipExportFixture::emulatorOptions() {
    std::vector<std::string> options = acceptingOptions(recordPath("recorder"));
    options.insert(options.end(), {"--video", "320x240@25", "--audio", "0", "--recording-start",
                                   std::to_string(kRecordingStart)});
    return options;
}

void ClipExportFixture::SetUp() {
    ASSERT_TRUE(emulator.started());
    recorder.port = emulator.port();
    store({&recorder});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
    cameraTree = std::make_unique<testsupport::RecorderCameraTree>(QList<int>{1});
    mask[0] = 1;
}

void ClipExportFixture::TearDown() {
    // The engine goes first, while the camera tree and the manager it works with still exist.
    engine.reset();
    cameraTree.reset();
    ManagerFixture::TearDown();
}

IfOutputVideoClipDialog::WriterFactory ClipExportFixture::recordingWriterFactory(RecordingClipThread::Script answers) {
    if (!answers) {
        answers = [](int) { return KYVCODE_S_OKAY; };
    }
    // The lambda writes to the fixture, so it must not be called after the fixture is gone.
    return [this, answers](DVRConnectManager* manager, IfCommandFacade* facade) {
        recordingWriter = new RecordingClipThread(manager, facade, answers);
        return recordingWriter;
    };
}

void ClipExportFixture::makeEngine(bool realWriter) {
    engine = std::make_unique<IfOutputVideoClipDialog>(
        nullptr, realWriter ? IfOutputVideoClipDialog::WriterFactory() : recordingWriterFactory());
}

bool ClipExportFixture::startCameraZero(uint32_t seconds, bool keyFramesOnly, bool textOverlay) {
    ranges = {{QDateTime::fromSecsSinceEpoch(kPeriodStart, Qt::UTC),
               QDateTime::fromSecsSinceEpoch(kPeriodStart + seconds, Qt::UTC)}};
    // The two flags change places here: startExport takes the text overlay before the key-frame
    // switch.
    return engine->startExport(&recorder.dvrId, mask.data(), &ranges, textOverlay, keyFramesOnly,
                               QString::fromStdString(exportFolder.path()), kRecorderFolder);
}

std::string ClipExportFixture::periodFolder(uint32_t seconds) const {
    const QString format = QStringLiteral("yyyyMMddhhmmss");
    const QString name = QDateTime::fromSecsSinceEpoch(kPeriodStart, Qt::UTC).toString(format) + "_" +
                         QDateTime::fromSecsSinceEpoch(kPeriodStart + seconds, Qt::UTC).toString(format);
    return exportFolder.path() + "/" + kRecorderFolder.toStdString() + "/" + name.toStdString();
}

bool ClipExportFixture::waitForClosedPlayback() {
    return testsupport::waitUntil([this] {
        QCoreApplication::processEvents();
        return !engine->holdsUnit();
    });
}

} // namespace exporttest
