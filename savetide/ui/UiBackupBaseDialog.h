#pragma once

#include <QFrame>
#include <QString>

class UiDialogTitleBar;

// The frame of the scheduled-backup program's dialogs: a frameless, window-modal top-level window with the
// dialogs' title bar above a content area into which a derived dialog builds its form. GUI thread only.
class UiBackupBaseDialog : public QFrame {
    Q_OBJECT
public:
    UiBackupBaseDialog(QWidget* parent, QString title);

    QWidget* contentWidget() const { return contentWidget_; }

signals:
    // For derived dialogs that take the Escape key.
    void triggerEscButton();

public slots:
    virtual void apply();

private:
    UiDialogTitleBar* titleBar_;
    QWidget* contentWidget_;
};
