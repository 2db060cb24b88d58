/*
 * Shows or hides a red status line by the controller's database state and enables the main form to
 * match. Both the controller's signal and a single timer shot from the constructor lead to
 * showDatabaseStatus(), which takes the state, updates label and form, and then shows the notices.
 */
#include "UiTaskDatabaseNotice.h"

#include <QTimer>

#include "IfSavetideControl.h"
#include "UiSavetide.h"
#include "core/DamagedDataFiles.h"
#include "widgets/ShowMessageBox.h"

UiTaskDatabaseNotice::UiTaskDatabaseNotice(IfSavetideControl* controller, UiSavetide* form, QWidget* parent)
    : QLabel(parent), controller_(controller), form_(form) {
    setObjectName(QStringLiteral("labelDatabaseStatus"));
    setWordWrap(true);
    setMargin(6);
    setStyleSheet(QStringLiteral("QLabel#labelDatabaseStatus{color: rgb(180, 0, 0); font-weight: bold;}"));
    hide();
    connect(controller_, &IfSavetideControl::databaseStatusChanged, this,
            &UiTaskDatabaseNotice::showDatabaseStatus, Qt::QueuedConnection);
    // After the window's construction: a message box then stands over the shown window.
    QTimer::singleShot(0, this, &UiTaskDatabaseNotice::showDatabaseStatus);
}

void UiTaskDatabaseNotice::showDatabaseStatus() {
    const IfSavetideControl::DatabaseStatus status = controller_->takeDatabaseStatus();
    setText(status.unavailableText);
    setVisible(!status.available);
    form_->setEnabled(status.available);
    // formFilled_ starts true, so the first call refreshes nothing if the database is there; only
    // a change from unavailable to available reloads the form.
    if (status.available && !formFilled_) {
        form_->refreshAll();
    }
    formFilled_ = status.available;
    // The data files the program found damaged besides (recorder files, "security.ini") come along.
    for (const QString& notice : status.notices + DamagedDataFiles::takeNotices()) {
        showMessageBox(tr("Warning"), notice, MessageBoxWarning, window());
    }
}
