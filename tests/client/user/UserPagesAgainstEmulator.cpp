// The user pages end to end: the real settings library over the real SDK, logged into the recorder emulator
// through the connection manager; the emulator keeps the accounts that the pages add and delete in its
// settings store, and an added account logs in.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/user/UiUserSettingForm.h"
#include "setup/user/UiUserStatusForm.h"

namespace {

// "admin" (level 1) and "clerk" (level 0) of at most 16 accounts, on a recorder with 16 camera channels.
std::vector<std::string> userRecorderOptions(const std::string& recordPath, bool refuseAdd = false) {
    // The accounts "admin" and "clerk" come from the settings below. Port 0 is no fixed number, so
    // the tests ask emulator.port() for the one in use.
    std::vector<std::string> options = {"--user", "ops:s3cret", "--port", "0", "--record", recordPath};
    if (refuseAdd) {
        // The status is part of the start options, so a refusing emulator has to be chosen before
        // it is constructed and cannot be switched on within a test.
        options.insert(options.end(), {"--setting-status", "4100001/-1=500"});
    }
    // Each entry is a path, a colon and a value. The count under 70 has to agree with the ids
    // under 121 and with the accounts themselves: 2 here, with index 0 holding id 1 and index 1
    // holding id 2.
    const std::vector<std::string> settings = {
        "4000001/-1/70:2",       "4000001/-1/62:16",   "4000001/-1/121/index=0:1", "4000001/-1/121/index=1:2",
        "4100001/1/120:1",       "4100001/1/123:admin", "4100001/1/75:admin-pw",   "4100002/1/114:1",
        "4100001/2/120:0",       "4100001/2/123:clerk", "4100001/2/75:clerk-pw",   "2000001/-1/70:16",
        "2000001/-1/62:16",
    };
    for (const std::string& setting : settings) {
        options.insert(options.end(), {"--setting", setting});
    }
    return options;
}

class UserPagesAgainstEmulator : public ::testing::Test {
protected:
    // recordPath() reads scratch while the emulator is being constructed, so scratch must stay
    // declared above emulator.
    explicit UserPagesAgainstEmulator(bool refuseAdd = false)
        : emulator{userRecorderOptions(recordPath(), refuseAdd)} {}

    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with pages that were never made.
        ASSERT_TRUE(emulator.started());
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        // The pages are destroyed while the session is still open; only then is the session
        // closed.
        editor.reset();
        list.reset();
        session.close();
    }

    // Compares whole lines, path and value together, so false means either that the path is
    // missing or that it holds another value.
    bool stored(const std::string& line) const {
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The setting documents the client sent that hold a Request of this name.
    int sentRequests(const std::string& name) const {
        int found = 0;
        for (const std::string& body :
             testsupport::RecorderEmulatorProcess::postedBodies(recordPath(), "/Quor/SettingService")) {
            // Counts documents, not occurrences: a body with two such requests adds 1. The closing
            // quote keeps a search for "1" from finding "16".
            found += body.find("<Request name=\"" + name + "\"") != std::string::npos ? 1 : 0;
        }
        return found;
    }
    std::string recordPath() const { return scratch.path() + "/record.txt"; }

    // As the setup tree enters the pages.
    void enterList() {
        list = std::make_unique<UiUserStatusForm>();
        list->refreshSetting();
        list->show();
    }
    void enterEditor(int id) {
        // The id is handed over before refreshSetting(), which takes none itself; -1 stands for a
        // new account.
        editor = std::make_unique<UiUserSettingForm>();
        editor->setCurrentChild(id);
        editor->refreshSetting();
        editor->show();
    }
    QTableView* view() const { return list->findChild<QTableView*>(QStringLiteral("userListTableView")); }
    QString cell(int row, int column) const { return view()->model()->index(row, column).data().toString(); }
    void type(const char* name, const QString& text) const {
        auto* line = editor->findChild<QLineEdit*>(QString::fromLatin1(name));
        // Key clicks insert at the cursor, so text already in the edit would otherwise stay in
        // front of or behind the new text.
        line->clear();
        QTest::keyClicks(line, text);
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    testsupport::RecorderEmulatorProcess emulator;
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiUserStatusForm> list;
    std::unique_ptr<UiUserSettingForm> editor;
};

TEST_F(UserPagesAgainstEmulator, TheListShowsTheAccountsAndDeletesTheTickedOne) {
    enterList();
    ASSERT_EQ(view()->model()->rowCount(), 2);
    EXPECT_EQ((QStringList{cell(0, 1), cell(0, 2), cell(0, 3)}), (QStringList{"1", "admin", "Administrator"}));
    EXPECT_EQ((QStringList{cell(1, 1), cell(1, 2), cell(1, 3)}), (QStringList{"2", "clerk", "User"}));
    QSignalSpy opened(list.get(), &UiFormObject::changedSettingChildSignal);
    for (int row = 0; row < 2; ++row) {
        auto* button = qobject_cast<UiSetupButtonWidget*>(view()->indexWidget(view()->model()->index(row, 5)));
        ASSERT_NE(button, nullptr);
        button->getButton()->click();
        // The signal carries the row counted from 0, not the account id: the button of "admin", id
        // 1, sends 0.
        EXPECT_EQ(opened.last(), (QVariantList{row, 0}));
    }

    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view. It lands on the name cell of "clerk".
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(view()->model()->index(1, 2)).center());
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("deleteUserPushButton")), Qt::LeftButton);

    EXPECT_EQ(sentRequests("16"), 1);
    EXPECT_FALSE(stored("4100001/2/123:clerk"));
    // The count drops from 2 to 1, while the capacity of 16 stays as it was.
    EXPECT_TRUE(stored("4000001/-1/70:1"));
    EXPECT_TRUE(stored("4000001/-1/62:16"));
    EXPECT_EQ(view()->model()->rowCount(), 1);
}

TEST_F(UserPagesAgainstEmulator, ANewAccountIsStoredWithTheDefaultsAndLogsIn) {
    enterEditor(-1);
    type("userNameLineEdit", "guard");
    type("passwrodLineEdit", "pw1");
    type("confirmPasswordLineEdit", "pw1");
    // Has to exist before the click: a modal box holds up the click call until something answers
    // it.
    ModalBoxAnswerer answerer;

    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("applyUserPushButton")), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, "Your change will become effective when the next time you login.");
    EXPECT_EQ(sentRequests("6"), 1);
    // With ids 1 and 2 taken the new account gets 3, which also shows in the count of 3 and in the
    // list's entry at index 2.
    EXPECT_TRUE(stored("4100001/3/123:guard"));
    EXPECT_TRUE(stored("4100001/3/120:0"));
    EXPECT_TRUE(stored("4000001/-1/70:3"));
    EXPECT_TRUE(stored("4000001/-1/121/index=2:3"));
    EXPECT_FALSE(editor->isModified());

    KyvHandle device = nullptr;
    // A second login straight through the SDK, apart from the session of "ops", shows that the
    // emulator accepts the stored name and password.
    EXPECT_EQ(kyvInitializeDevice(&device, "127.0.0.1", emulator.port(), "guard", "pw1", 1, 10, nullptr),
              KYVCODE_S_OKAY);
    if (device != nullptr) {
        kyvReleaseDevice(device);
    }
}

// The emulator answers the add of an account with an error.
class RefusedAddAgainstEmulator : public UserPagesAgainstEmulator {
protected:
    RefusedAddAgainstEmulator() : UserPagesAgainstEmulator(true) {}
};

TEST_F(RefusedAddAgainstEmulator, ARefusedAddIsReportedAndSentAgainByTheNextApply) {
    enterEditor(-1);
    type("userNameLineEdit", "guard");
    type("passwrodLineEdit", "pw1");
    type("confirmPasswordLineEdit", "pw1");
    ModalBoxAnswerer answerer;
    auto* apply = editor->findChild<QPushButton*>(QStringLiteral("applyUserPushButton"));

    QTest::mouseClick(apply, Qt::LeftButton);
    // The refusal leaves the page modified, so the second press sends the same add again and shows
    // a second box.
    QTest::mouseClick(apply, Qt::LeftButton);

    EXPECT_EQ(sentRequests("6"), 2);
    ASSERT_EQ(answerer.boxes().size(), 2);
    for (const ModalBoxAnswerer::Box& box : answerer.boxes()) {
        EXPECT_NE(box.text, "Your change will become effective when the next time you login.");
        EXPECT_FALSE(box.text.isEmpty());
    }
    EXPECT_FALSE(stored("4100001/3/123:guard"));
    EXPECT_TRUE(editor->isModified());
}

} // namespace
