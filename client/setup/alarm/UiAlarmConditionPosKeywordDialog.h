#pragma once

#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiAlarmConditionPosKeywordDialog;
}

// The keywords of an alarm rule's POS condition: texts that raise the alarm when they appear in a camera's
// POS transaction text. The operator adds keywords from a line edit, up to the capacity the recorder gives,
// and deletes them from the list. The alarm rule page owns one dialog, points it at the rule's keyword block
// and stores the list with saveSetting when it applies the rule; Cancel shows the block again. The dialog
// sends nothing. GUI thread only.
class UiAlarmConditionPosKeywordDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiAlarmConditionPosKeywordDialog(QWidget* parent = nullptr);
    ~UiAlarmConditionPosKeywordDialog() override;

    void setSettingTarget(AlarmPosKeywordBlock* block);
    // Every rule, stored or not, shows what its block holds: the page clears the block of a new rule.
    void initSetting(int alarmIndex);
    // The list from the keyword slots, empty ones skipped.
    void loadSetting();
    // Pending edits into the slots in list order, the slots after them up to the capacity cleared; keywords
    // longer than a slot are cut at a character boundary. Nothing when there are no edits.
    void saveSetting();
    bool isModified() const { return modified_; }

    void reject() override;

signals:
    void alarmModified();

public slots:
    void onContentModified();
    void on_addPosKeywordPushButton_clicked();
    void on_deletePosKeywordPushButton_clicked();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The recorder's capacity held within the block's slots; 0 without a block.
    int keywordCapacity() const;
    int keywordCount() const;
    void showListFull();

    Ui::UiAlarmConditionPosKeywordDialog* form_;
    AlarmPosKeywordBlock* block_ = nullptr;
    bool modified_ = false;
};
