#pragma once

#include "widgets/UiToolBar.h"

class QAction;

// The tool bar at the top of the main window's setup page, with its one action "User Management": the local
// user dialog for entry 1 of the UI globals holder's local user list, stored when the operator accepts it.
// GUI thread.
class SetupToolBar : public UiToolBar {
    Q_OBJECT
public:
    SetupToolBar(QWidget* parent, int monitorIndex);

    QAction* getRemoteUserAction() const { return remoteUserAction_; }
    int getMonitorIndex() const { return monitorIndex_; }

public slots:
    void remoteUserAction_triggered();

private:
    void retranslate();

    int monitorIndex_;
    QAction* remoteUserAction_;
};
