#pragma once

#include <cstdint>

#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

class QSpinBox;

// The camera conditions of an alarm rule that hold a detection duration in seconds (video loss, motion,
// analytics): one spin box, checked on OK to lie within 0 to 300. The alarm rule page owns one dialog of
// each kind, points it at the rule's camera condition block and stores the edits with saveSetting when it
// applies the rule; OK only checks, Cancel shows the block again. The dialogs send nothing. GUI thread only.
class UiAlarmConditionDurationDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kLowestDuration = 0;
    static constexpr int kHighestDuration = 300;

    void setSettingTarget(AlarmCameraConditionBlock* block);
    // Shows the block for the rule at that list position; -1, a rule not yet stored, shows a duration of 0.
    void initSetting(int alarmIndex);
    // Writes pending edits into the block; nothing when none.
    void saveSetting();
    bool isModified() const { return modified_; }

    void accept() override;
    void reject() override;

signals:
    void alarmModified();

public slots:
    void onContentModified();

protected:
    // The duration is that word of the block.
    UiAlarmConditionDurationDialog(QWidget* parent, const QString& title,
                                   int32_t AlarmCameraConditionBlock::*durationWord);

    // The derived form's spin box, once its form is built; its edits mark the dialog modified.
    void bindDurationSpin(QSpinBox* spin);
    // What a dialog shows besides the duration, loaded whenever a block is set and saved with it.
    virtual void loadExtras(const AlarmCameraConditionBlock& block);
    virtual void saveExtras(AlarmCameraConditionBlock& block);
    // Tells the operator that the duration lies outside the range.
    virtual void refuseDuration();
    // Title bar and form in the new language.
    virtual void retranslate() = 0;

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int32_t AlarmCameraConditionBlock::*durationWord_;
    QSpinBox* durationSpin_ = nullptr;
    AlarmCameraConditionBlock* block_ = nullptr;
    int alarmIndex_ = -1;
    bool modified_ = false;
};
