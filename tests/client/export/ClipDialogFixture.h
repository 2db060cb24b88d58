#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FramedDialogFixture.h"
#include "ScratchFolder.h"
#include "WaitWithEvents.h"
#include "export/UiOutputVideoClipDialog.h"

class UiOutputVideoClipAdvancedDialog;
class UiOutputVideoClipProgressBar;

namespace exporttest {

// The clip export dialog in its framed panel, shown offscreen, as the main window opens it: over the
// connection manager with a stored recorder C that never connects (row 0 of the camera tree, no camera) and
// emulator A (row 1, four cameras; the login user may see cameras 0, 1 and 3). A records camera 0 in H.264 at
// 320 x 240, 25 frames a second, without sound, from a minute before kClipStart; each GOP is answered a little
// late, so that an export of 20 s takes a few seconds. The manager's disconnection reaches the dialog queued;
// its status check runs often.
class ClipDialogFixture : public FramedDialogFixture<UiOutputVideoClipDialog> {
public:
    // 2024-03-04 09:00:00 of the recorder's wall clock, read as UTC.
    static constexpr uint32_t kClipStart = 1709542800;
    static constexpr uint32_t kClipSeconds = 20;
    static constexpr int kRowA = 1;

protected:
    void SetUp() override;

    QString text(const char* lineEdit) const { return child<QLineEdit>(QString::fromLatin1(lineEdit))->text(); }
    // setClipSource of A's camera 0 for kClipSeconds from kClipStart.
    void showCameraZero();
    // The period query's size and unit as A answers them from now on.
    void answerSize(uint32_t size, uint32_t unit);
    // The camera lists ("0|1") of A's size requests, oldest first.
    std::vector<std::string> sizeRequestCameras() const;
    // The save path shown, the scratch folder by default.
    void setSavePath(const QString& path);
    // Presses "Advanced", ticks the boxes of these cameras and presses OK.
    void chooseCameras(const std::vector<int>& cameras);
    UiOutputVideoClipAdvancedDialog* advancedDialog() const;
    UiOutputVideoClipProgressBar* progressBar() const;
    bool progressShown() const;
    // waitWithEvents with the patience of a loaded machine.
    static bool waitProcessing(const std::function<bool()>& condition,
                               std::chrono::milliseconds patience = std::chrono::seconds(60)) {
        return testsupport::waitWithEvents(condition, patience);
    }
    // Every ".avi" file below the folder, sorted.
    static std::vector<std::string> clipFiles(const std::string& folder);

    testsupport::RecorderEmulatorProcess emulatorA{emulatorOptions()};
    managertest::StoredRecorder a;
    testsupport::ScratchFolder saveFolder;

private:
    std::vector<std::string> emulatorOptions();
};

} // namespace exporttest
