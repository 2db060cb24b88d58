#pragma once

#include <QString>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

class QComboBox;

// What the action dialogs of an alarm rule share: the soft-keyboard button shown, a modified flag that every
// edit sets and announces to the rule page, the caution box of a refused value in the dialog's own language,
// the camera lists, the new language and the place over the main window. The page owns one of each dialog,
// points it at its block of the rule it edits and writes the edits with the dialog's saveSetting when it
// applies the rule. GUI thread only.
class UiAlarmActionDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    bool isModified() const { return modified_; }

    // Cancel: the controls show the block again, so nothing is left to save.
    void reject() override;

signals:
    void alarmModified();

public slots:
    void onContentModified();

protected:
    UiAlarmActionDialog(QWidget* parent, const QString& title);

    void clearModified() { modified_ = false; }
    // Shows the sentence, passed whole through the dialog's translation, in a caution box.
    void showCaution(const QString& sentence);
    // "Please enter an integer between <lowest> and <highest>" and the closing phrase, if any.
    void refuseOutsideRange(int lowest, int highest, const QString& closing = QString());
    // Whether the value lies within the item's minimum and maximum, both allowed; when not, the caution
    // names them. Without an item, as with one never read, only 0 passes.
    bool checkWithinItem(const CapabilityNumberItem* item, int value);
    // One entry per camera slot, "<camera word> 01" and on, each carrying its index. Edits that the refill
    // announces are the caller's to clear.
    static void fillCameraCombo(QComboBox* combo, int slotCount, const QString& cameraWord);
    // The same entries in a new language, the chosen one kept, without announcing an edit.
    static void refillCameraCombo(QComboBox* combo, int slotCount, const QString& cameraWord);
    // Camera slots of the list, held to the rule's 36 cameras; 0 without a list.
    static int cameraSlotsOf(const CameraSettingList* cameras);

    // The controls from the block as it stands.
    virtual void showBlockAgain() = 0;
    // Title bar and form in the new language.
    virtual void retranslate() = 0;

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool modified_ = false;
};
