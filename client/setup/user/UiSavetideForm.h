#pragma once

#include "setup/UiFormObject.h"
#include "setup/system/UiSystemConfigurationHolidayTableModel.h"

namespace Ui {
class UiSavetideForm;
}

// The backup schedule page: an empty week grid, as the recorder keeps no backup schedule of the client's;
// "Setting" asks the scheduled-backup program over the local channel to show its window, where the backup
// schedules are kept, on the page's screen. GUI thread only.
class UiSavetideForm : public UiFormObject {
    Q_OBJECT

public:
    UiSavetideForm();
    ~UiSavetideForm() override;

public slots:
    void on_pushButton_clicked();

private:
    Ui::UiSavetideForm* form_;
    UiSystemConfigurationHolidayTableModel holidays_;
};
