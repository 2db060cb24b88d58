#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class UiLoginDialog;
}

// What a login dialog reports when it closes.
enum LOGINMODE {
    LoginLoggedIn = 0,
    LoginCancelled = 1,
    LoginPasswordConfirmed = 2,
};

// The client user's login: in mode 0 any user of the client user table logs in (Escape cannot leave it); in
// mode 1 the logged-in user confirms the password (the user ID is fixed). Return acts as OK in both. A wrong entry
// shows a warning and the dialog stays open for another try. GUI thread only.
class UiLoginDialog : public QDialog {
    Q_OBJECT
public:
    UiLoginDialog(QWidget* parent, int mode);
    ~UiLoginDialog() override;

    QString getUserName() const;
    QString getLevelText() const {
        return levelText_;
    }
    void focusPassword();

signals:
    void loginDialogClose(LOGINMODE mode);
    void openSoftKeyboard();

public slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void onDeviceDisconnected(quint64 device);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::UiLoginDialog* form_;
    QString levelText_;
    int mode_;
};
