#pragma once

#include "setup/UiFormObject.h"
#include "setup/user/UiScheduleTableModel.h"

namespace Ui {
class UiScheduleForm;
}

// The schedule overview of the recorder selected in the setup tree: a row for the recording and one for the
// alarm schedule, each with a "View" button that the logged-in user's camera or alarm right enables and
// that moves the setup tree to that page. Once the connection manager shuts down the page stays as it is.
// GUI thread only.
class UiScheduleForm : public UiFormObject {
    Q_OBJECT

public:
    UiScheduleForm();
    ~UiScheduleForm() override;

    void refreshSetting() override;

public slots:
    void onsettingPushButtonclicked();
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addViewButtons();
    void fitOverviewTable();

    Ui::UiScheduleForm* form_;
    UiScheduleTableModel model_;
    bool closing_ = false;
};
