#pragma once

#include "setup/UiFormObject.h"
#include "setup/system/UiSystemConfigurationHolidayTableModel.h"

namespace Ui {
class UiSavetideForm;
}

// The backup schedule page: an empty week grid; what it should read or edit is not settled, so it reads
// nothing and its "Setting" button does nothing. GUI thread only.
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
