#pragma once

#include <QLabel>

class IfSavetideControl;
class UiSavetide;

// The line above the main form that says why the task database's data is not there, while it is not: the form
// is disabled meanwhile, and filled anew once the controller has loaded the database. What the operator has
// to be told once (a damaged database kept aside, a lock that did not go, other data files found damaged)
// comes as a message box. GUI thread only.
class UiTaskDatabaseNotice : public QLabel {
    Q_OBJECT
public:
    UiTaskDatabaseNotice(IfSavetideControl* controller, UiSavetide* form, QWidget* parent);

public slots:
    // Shows the controller's state of the database and its notices.
    void showDatabaseStatus();

private:
    IfSavetideControl* controller_;
    UiSavetide* form_;
    // The form shows the database's data: it was loaded when the form last asked.
    bool formFilled_ = true;
};
