#pragma once

// The e-mail action dialog as the alarm rule page holds it: bound to a rule's e-mail block, the action
// capabilities (notice interval 1 to 60, default 10; the video sizes "CIF", "D1", "4CIF") and a camera list
// of eight slots, over a running connection manager and a registered main window; message boxes are noted
// and answered.

#include <QLineEdit>
#include <QString>

#include <memory>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "QuorCapability.h"
#include "QuorSetting.h"
#include "SetupDialogFixture.h"
#include "setup/alarm/UiAlarmActionEmailDialog.h"

namespace alarmemailtest {

constexpr int kMailBlockSize = 5180;

// The block's bytes.
std::vector<char> bytesOf(const AlarmMailBlock& block);

class AlarmEmailDialogFixture : public setuptest::SetupDialogFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A valid mail: server "smtp.example.net":587 with log-in "alarm5"/"pw", From "nvr@example.net", To
    // "guard@example.net", no CC, subject "Alarm", interval 10, a snapshot of camera 3 in size "D1"; `on` 1.
    void seedValidMail();
    // Binds the dialog to the block and loads it for the rule at that position, then shows it.
    void open(int alarmIndex = 0);

    template <typename Widget> Widget* child(const char* name) const {
        return dialog->findChild<Widget*>(QString::fromLatin1(name));
    }
    // Replaces the text of the named line edit, spin box or message box key by key.
    void retype(const char* name, const QString& text);
    void click(const char* name);
    void pressOk();
    void pressCancel();
    QList<ModalBoxAnswerer::Box> boxes() const { return answerer.boxes(); }

    std::unique_ptr<AlarmMailBlock> block = std::make_unique<AlarmMailBlock>();
    AlarmActionCapability capability{};
    CapabilityListEntry videoSizes[KYVCST_LIST_SLOTS]{};
    CameraSettingList cameras{4, 8, nullptr};
    std::unique_ptr<UiAlarmActionEmailDialog> dialog;
    ModalBoxAnswerer answerer;
};

} // namespace alarmemailtest
