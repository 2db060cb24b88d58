#pragma once

#include <QString>

#include "interface/setup/system/LocalUserRecord.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiRemoteUserSettingForm;
}

// "User Management": edits one entry of the UI globals holder's local user list. Shown, it fills its edits
// from that entry when the list has it; OK closes it only with a name and a password whose enciphered text
// fits the file's field. The caller stores the result (getUserRecord). Lives on its caller's stack for one
// modal run; GUI thread.
class UiRemoteUserSettingForm : public UiSetupBaseDialog {
    Q_OBJECT

public:
    UiRemoteUserSettingForm(QWidget* parent, int userIndex);
    ~UiRemoteUserSettingForm() override;

    // The record of the edits: cleared, then the name, the password and the description, each cut to its
    // field at a character boundary.
    void getUserRecord(LocalUserRecord& record) const;

public slots:
    void on_passwrodLineEdit_textChanged(const QString& text);
    void on_confirmPasswordLineEdit_textChanged(const QString& text);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillFromList();
    void showConfirmation();
    bool isAcceptable() const;

    Ui::UiRemoteUserSettingForm* form_;
    int userIndex_;
};
