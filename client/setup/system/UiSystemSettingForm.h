#pragma once

#include <QString>

#include "QuorCapability.h"
#include "interface/setup/common/IfSystemSetting.h"
#include "setup/UiFormObject.h"
#include "setup/system/IfSystemCapability.h"
#include "setup/system/UiSystemStatusTableModel.h"

namespace Ui {
class UiSystemSettingForm;
}

// The overview of the recorder selected in the setup tree: language, recorder time, the addresses of both
// network interfaces and the free space of its single disks, each row with a "Setting" button that asks the
// setup tree for the page where that value is changed. Changes nothing on the recorder. GUI thread only.
class UiSystemSettingForm : public UiFormObject {
    Q_OBJECT

public:
    UiSystemSettingForm();
    ~UiSystemSettingForm() override;

    void refreshSetting() override;

    // "Free space" and the sum of the free space of the disks in use as single disks, in the largest unit
    // that any of them gives; at most the overview's disk capacity is walked.
    static QString freeSpaceText(const StorageRecord& disks);

public slots:
    void onsettingPushButtonclicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString languageText();
    static QString interfaceAddress(const NetworkInterfaceRecord& record);
    void addSettingButtons();
    void fitTable();

    Ui::UiSystemSettingForm* form_;
    UiSystemStatusTableModel model_;
    IfSystemSetting systemSetting_;
    SystemOverviewTable* overview_ = nullptr;
    IfSystemCapability capability_;
    const SystemBasicCapability* basicCapability_ = nullptr;
};
