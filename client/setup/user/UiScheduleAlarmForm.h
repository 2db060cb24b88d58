#pragma once

#include "interface/setup/alarm/IfAlarmSetting.h"
#include "setup/UiFormObject.h"

namespace Ui {
class UiScheduleAlarmForm;
}
class QButtonGroup;

// Shows the weekly alarm schedule of the recorder selected in the setup tree (blue enabled, white disabled);
// nothing is written back, and "Schedule Setting" opens the recorder's alarm setting page. GUI thread only.
class UiScheduleAlarmForm : public UiFormObject {
    Q_OBJECT

public:
    UiScheduleAlarmForm();
    ~UiScheduleAlarmForm() override;

    void refreshSetting() override;

public slots:
    void on_pushButton_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initPage();
    void fitScheduleTable();

    Ui::UiScheduleAlarmForm* form_;
    IfAlarmSetting alarmSetting_;
    QButtonGroup* legend_ = nullptr;
};
