// The setup tool bar's "User Management": the dialog for entry 1 of the holder's list, run modally, and what
// an accepted dialog stores; a failed save is shown and leaves no field in the client's log.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocalUserDialogFixture.h"
#include "LocalUserFile.h"
#include "LogFiles.h"
#include "ModalBoxAnswerer.h"
#include "SetupDialogKeys.h"
#include "UserDialogDriver.h"
#include "core/FixedTextField.h"
#include "core/PasswordCipher.h"
#include "main/SetupToolBar.h"
#include "widgets/DialogButtonIds.h"

namespace localusertest {
namespace {

// Runs the tool bar's action over the fixture's main window and the holder's list. The action runs
// the dialog modally, so the typing has to happen from a timer while the action is still on the
// stack. The bar belongs to the derived fixture and is therefore destroyed before the base's main
// window.
class SetupToolBarTest : public LocalUserDialogFixture {
protected:
    // Runs the action with the operator typing the user and pressing OK; gives the boxes shown afterwards.
    QList<ModalBoxAnswerer::Box> acceptUser(const QString& name, const QString& description,
                                            const QString& password) {
        // The driver must be set up before the action starts, because the action does not return
        // until the dialog is closed. Its timer fires in the dialog's own event loop.
        UserDialogDriver driver([&](UiRemoteUserSettingForm& dialog) {
            typeUser(dialog, name, description, password);
            setuptest::clickDialogButton(&dialog, kOkId);
        });
        ModalBoxAnswerer answerer;
        bar.remoteUserAction_triggered();
        // Without this check a dialog that did not appear would look like one that was accepted
        // without a warning box.
        EXPECT_TRUE(driver.ran());
        return answerer.boxes();
    }
    bool userFileExists() const { return QFileInfo::exists(QString::fromStdString(userFile())); }

    SetupToolBar bar{&mainWindow, 0};
};

TEST_F(SetupToolBarTest, WithAnEmptyListAnAcceptedDialogStoresNothing) {
    // The list has no entry 1 to replace, yet the operator sees no warning: neither a file nor a
    // new entry results.
    EXPECT_TRUE(acceptUser("guard", "night", "pw2").isEmpty());
    EXPECT_FALSE(userFileExists());
    LocalUserRecord none{};
    EXPECT_FALSE(holderList().getUser(1, none));
}

TEST_F(SetupToolBarTest, TheAcceptedDialogReplacesEntryOneAndSavesTheList) {
    // The list is filled before the action, so that entry 1 exists when the accepted record comes
    // back.
    holdTwoUsers();
    EXPECT_TRUE(acceptUser("guard", "night", "pw2").isEmpty());

    const std::optional<FileContent> file = readWithPython(userFile());
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->records.size(), 2u);
    EXPECT_EQ(file->records[0].name, "desk");
    EXPECT_EQ(file->records[1].name, "guard");
    EXPECT_EQ(file->records[1].description, "night");
    EXPECT_EQ(decryptPassword(QString::fromStdString(file->records[1].cipherText)), "pw2");
    LocalUserRecord stored{};
    // The file holds the password enciphered while the list in memory keeps it as plain text, so
    // the two are checked in different ways.
    ASSERT_TRUE(holderList().getUser(1, stored));
    EXPECT_EQ(FixedTextField::read(stored.password), "pw2");
}

TEST_F(SetupToolBarTest, CancelStoresNothing) {
    holdTwoUsers();
    // The typed user is the same valid one that the accepting test stores, so the button pressed
    // is what makes the difference.
    UserDialogDriver driver([](UiRemoteUserSettingForm& dialog) {
        typeUser(dialog, "guard", "night", "pw2");
        setuptest::clickDialogButton(&dialog, kCancelId);
    });
    bar.remoteUserAction_triggered();
    EXPECT_TRUE(driver.ran());
    EXPECT_FALSE(userFileExists());
    LocalUserRecord kept{};
    ASSERT_TRUE(holderList().getUser(1, kept));
    EXPECT_EQ(FixedTextField::read(kept.userName), "lobby");
}

TEST_F(SetupToolBarTest, AFailedSaveIsShownAndTheLogHoldsNoField) {
    holdTwoUsers();
    // A directory in the file's place makes the save fail after the dialog has been accepted.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(userFile())));

    // These texts are unusual words, so finding one in the log would mean a field was written
    // there and not an ordinary message.
    const QList<ModalBoxAnswerer::Box> boxes = acceptUser("patrolname", "nightdesc", "pwsecret");

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, "Saving to file failed !!!");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(userFile())).isDir());
    const std::vector<std::string> lines = logfiles::readLines(dataFolder.dataFile("PldLog/PldLog_1.txt"));
    // Counts the lines that name the file. At least one is required, because a missing or empty
    // log would pass the search for the fields without proving anything.
    int aboutTheFile = 0;
    for (const std::string& line : lines) {
        aboutTheFile += line.find("UConfig.dat") != std::string::npos ? 1 : 0;
        for (const char* field : {"patrolname", "nightdesc", "pwsecret"}) {
            EXPECT_EQ(line.find(field), std::string::npos) << line;
        }
    }
    EXPECT_GE(aboutTheFile, 1);
}

} // namespace
} // namespace localusertest
