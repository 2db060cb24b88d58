// The recorder list page end to end: the real connection manager over recorder emulators, the entry
// dialog, the table and its selection rules.
#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

#include "LoopbackListener.h"
#include "NvrPageFixture.h"
#include "WaitUntil.h"
#include "LoadErrorTexts.h"
#include "setup/NVRInfoDialog.h"
#include "setup/SetupPageRegistry.h"
#include "setup/RegisterSetupPages.h"
#include "setup/UiNVRManagementForm.h"

namespace nvrtest {
namespace {

using testsupport::RecorderEmulatorProcess;


// Opens the page over one stored recorder that is already connected. Tests act through real mouse
// clicks and key presses, then read the table, the stored files, the manager's log and the message
// boxes.
class RecorderListPage : public NvrPageFixture {
protected:
    void SetUp() override {
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        a.port = emulatorA.port();
        // The port and the list have to be filled in before the base SetUp runs, because the
        // connection is awaited right after it.
        storedRecorders = {&a};
        NvrPageFixture::SetUp();
        // The page is built only after the login, so tests can expect "Connected" in row 0 without
        // waiting themselves.
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        page = std::make_unique<UiNVRManagementForm>();
        page->show();
        table = page->findChild<QTableView*>("nvrListTableView");
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override {
        // The page goes first, while the rest of the fixture still stands. The table pointer
        // dangles from here on.
        page.reset();
        NvrPageFixture::TearDown();
    }

    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(name); }
    // The dialog is looked up below the main window, not below the page. The result is null as
    // long as no dialog has been made.
    NVRInfoDialog* entryDialog() const { return mainWindow.findChild<NVRInfoDialog*>(); }
    QString cell(int row, int column) const { return table->model()->index(row, column).data().toString(); }
    // Column 3 is a visible one; the hidden column 0 would offer no area to click. The click goes
    // to the viewport, which is the widget that receives a table's mouse events.
    void clickRow(int row) const {
        const QRect cellRect = table->visualRect(table->model()->index(row, 3));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellRect.center());
    }
    // Needs an entry dialog that already exists, since the pointer is used without a check.
    // Callers click the add button first.
    void fillAndApply(int port, const QString& user, const QString& password) const {
        NVRInfoDialog* dialog = entryDialog();
        const auto type = [dialog](const char* name, const QString& text) {
            auto* edit = dialog->findChild<QLineEdit*>(name);
            // Typing adds to the text in the field, so whatever the dialog filled in has to be
            // cleared first.
            edit->clear();
            QTest::keyClicks(edit, text);
        };
        type("IpLineEdit", "127.0.0.1");
        type("portLineEdit", QString::number(port));
        type("UserNameLineEdit", user);
        type("passwdLineEdit", password);
        QTest::mouseClick(buttonWithText(dialog, "Apply"), Qt::LeftButton);
    }
    // A file that cannot be opened reads as empty, so a check that an entry is absent would pass
    // on a missing file as well.
    QByteArray listFile() const {
        QFile file(QString::fromStdString(nvrFile("NVRLIST.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Started while the fixture is constructed, so that its port is known when SetUp begins.
    RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder a;
    std::unique_ptr<UiNVRManagementForm> page;
    // Owned by the page, not by the fixture.
    QTableView* table = nullptr;
};

TEST_F(RecorderListPage, ShowsTheManagersEntriesInItsColumns) {
    ASSERT_EQ(table->model()->rowCount(), 1);
    // Column 0 carries the recorder's identifier. It is hidden from the user, but the tests still
    // read it through the model.
    EXPECT_TRUE(table->isColumnHidden(0));
    for (int column = 1; column < 9; ++column) {
        EXPECT_FALSE(table->isColumnHidden(column)) << column;
    }
    EXPECT_EQ(cell(0, 0), a.dvrId.toString());
    // The number column counts from 1, so row 0 shows "1" and an added second row shows "2".
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(cell(0, 4), "127.0.0.1");
    EXPECT_EQ(cell(0, 5), QString::number(a.port));
    EXPECT_EQ(cell(0, 6), "ops");
    EXPECT_EQ(cell(0, 8), "Connected");
    auto* search = page->findChild<QTableView*>("nvrSearchTableView");
    for (int column : {0, 1, 6, 8}) {
        EXPECT_TRUE(search->isColumnHidden(column)) << column;
    }
    EXPECT_EQ(page->size(), QSize(998, 572));
}

TEST_F(RecorderListPage, IsTheRegisteredPageOfItsKey) {
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiNVRManagementForm"));
    // The cast gives null both for a missing page and for a page of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<UiNVRManagementForm*>(made.get()), nullptr);
}

// Three clicks on the same row select it, clear it and select it again. Both buttons have to
// follow the selection each time, and the last click shows that a cleared row can be selected
// anew.
TEST_F(RecorderListPage, EditAndDeleteFollowTheSelectionAndASecondClickClearsIt) {
    EXPECT_FALSE(button("editPushButton")->isEnabled());
    EXPECT_FALSE(button("removeNvrButton")->isEnabled());
    clickRow(0);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_TRUE(button("editPushButton")->isEnabled());
    EXPECT_TRUE(button("removeNvrButton")->isEnabled());
    clickRow(0);
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_FALSE(button("editPushButton")->isEnabled());
    EXPECT_FALSE(button("removeNvrButton")->isEnabled());
    clickRow(0);
    EXPECT_TRUE(button("editPushButton")->isEnabled());
}

TEST_F(RecorderListPage, EditOpensTheSelectedEntry) {
    clickRow(0);
    QTest::mouseClick(button("editPushButton"), Qt::LeftButton);
    NVRInfoDialog* dialog = entryDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("portLineEdit")->text(), QString::number(a.port));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("UserNameLineEdit")->text(), "ops");
    // text() returns the real content even when a field displays masking characters.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("passwdLineEdit")->text(), "s3cret");
    QTest::mouseClick(buttonWithText(dialog, "Close"), Qt::LeftButton);
}

TEST_F(RecorderListPage, AnAddedRecorderLogsInIsStoredAndListedConnected) {
    // The second emulator keeps its own record, so the login count below covers the added recorder
    // alone.
    RecorderEmulatorProcess c(acceptingOptions(recordPath("c")));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("addNvrButton"), Qt::LeftButton);
    ASSERT_NE(entryDialog(), nullptr);
    ASSERT_TRUE(entryDialog()->isVisible());
    fillAndApply(c.port(), "ops", "s3cret");

    EXPECT_EQ(requestsTo(recordPath("c"), "/Login"), 1);
    ASSERT_EQ(table->model()->rowCount(), 2);
    // The hidden identifier cell is the only place where the test learns the new recorder's id. In
    // braces and followed by ".ini" it is the name of the recorder's own file.
    const QUuid added(cell(1, 0));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(nvrFile(added.toString(QUuid::WithBraces).toStdString() + ".ini"))));
    EXPECT_EQ(cell(1, 2), "2");
    EXPECT_EQ(cell(1, 5), QString::number(c.port()));
    EXPECT_EQ(cell(1, 8), "Connected");
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(RecorderListPage, ARecorderThatDoesNotAnswerIsReportedOnceAndListedDisconnected) {
    // Has to exist before the click, so that a box opened while Apply is being handled is answered
    // and recorded.
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("addNvrButton"), Qt::LeftButton);
    fillAndApply(testsupport::unusedLoopbackPort(), "ops", "s3cret");

    // Comparing the whole list checks the count too: one box, with an empty title. The failed
    // login does not keep the recorder out of the table.
    EXPECT_EQ(answerer.boxes(), (QList<QPair<QString, QString>>{{QString(), "Disconnect"}}));
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 8), "Disconnected");
}

TEST_F(RecorderListPage, DeleteRemovesTheSelectedRecorderWithoutAQuestion) {
    // Makes sure that the entry is in the file at first; otherwise the later wait for its absence
    // would prove nothing.
    ASSERT_TRUE(listFile().contains(a.dvrId.toString(QUuid::WithBraces).toUtf8()));
    MessageBoxAnswerer answerer;
    clickRow(0);
    QTest::mouseClick(button("removeNvrButton"), Qt::LeftButton);

    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(log.count("deviceRemoving", a.dvrId), 1);
    // The row is gone at once, but the file may be written later, so it is read again every 20
    // milliseconds for up to 30 seconds.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !listFile().contains(a.dvrId.toString(QUuid::WithBraces).toUtf8()); },
                                       std::chrono::seconds(30), std::chrono::milliseconds(20)));
    // The selection went with the deleted row, so the button has nothing left to act on.
    EXPECT_FALSE(button("removeNvrButton")->isEnabled());
}

TEST_F(RecorderListPage, AddAndDeleteWaitForTheManagersRunningChange) {
    // Pretends that a list change is running, which makes the refusal testable without having to
    // hit a real change in time.
    manager->setListChangeRunningForTest(true, false);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(button("addNvrButton"), Qt::LeftButton);
    // Either no dialog was made or an existing one stayed hidden; both count as not opened.
    EXPECT_TRUE(entryDialog() == nullptr || !entryDialog()->isVisible());
    clickRow(0);
    QTest::mouseClick(button("removeNvrButton"), Qt::LeftButton);
    manager->setListChangeRunningForTest(false, false);

    const QString busy = "Wait last add/delete operation finish!";
    // One box for the refused add and one for the refused delete, in the order of the clicks.
    EXPECT_EQ(answerer.boxes(), (QList<QPair<QString, QString>>{{QString(), busy}, {QString(), busy}}));
    EXPECT_EQ(log.count("deviceRemoving", a.dvrId), 0);
    EXPECT_EQ(table->model()->rowCount(), 1);
}

} // namespace
} // namespace nvrtest
