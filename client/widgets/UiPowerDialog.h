#pragma once

#include <QDialog>

#include "interface/shell/IfPowerDialog.h"
#include "widgets/UiLoginDialog.h"

namespace Ui {
class UiPowerDialog;
}
class UiBaseWidget;

// The power button's dialog: exit the client after the logged-in user confirmed the password, switch to
// compact mode, or log in as another user. The confirmation runs in a framed panel of its own, at most one
// at a time, deleted when its login dialog closes. GUI thread only.
class UiPowerDialog : public QDialog {
    Q_OBJECT
public:
    explicit UiPowerDialog(QWidget* parent);
    ~UiPowerDialog() override;

    // The open login panel, null while none is open.
    UiBaseWidget* loginPanel() const {
        return panel_;
    }
    UiLoginDialog* loginDialog() const {
        return loginDialog_;
    }

signals:
    void minimizeMainwindow();
    void exitApplication();
    void startCompactMode();
    void loginWithDifferentUser();

public slots:
    void on_exitButton_clicked();
    void on_loginButton_clicked();
    void on_compactMode_clicked();
    void startToShow(int advanced);
    void loginDialogClosed(LOGINMODE mode);

protected:
    void changeEvent(QEvent* event) override;

private:
    void openLoginPanel(int mode);
    void showUser();
    void deleteLoginPanel();

    Ui::UiPowerDialog* form_;
    IfPowerDialog logic_;
    UiLoginDialog* loginDialog_ = nullptr;
    UiBaseWidget* panel_ = nullptr;
    bool advanced_ = false;
};
