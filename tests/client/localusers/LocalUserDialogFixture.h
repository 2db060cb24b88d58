#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <string>

#include "SetupDialogFixture.h"
#include "interface/setup/system/LocalUserList.h"

namespace localusertest {

// The setup dialogs' surroundings (a registered main window, a running connection manager, a scratch data
// folder) with the error texts loaded; the holder's local user list is emptied again after each test.
class LocalUserDialogFixture : public setuptest::SetupDialogFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static LocalUserList& holderList();
    // "desk" with the password "0123456789abcdef" and "lobby" with "pw" and the description "entrance".
    static void holdTwoUsers();
    std::string userFile() const { return dataFolder.dataFile("UConfig.dat"); }

    static QLineEdit* field(const QDialog& dialog, const char* name);
    // Types the texts into the dialog's edits key by key, the password into both password edits.
    static void typeUser(const QDialog& dialog, const QString& name, const QString& description,
                         const QString& password);
};

} // namespace localusertest
