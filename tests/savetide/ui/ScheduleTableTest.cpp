// The "Schedule" page over the real controller: the rows and their Enable/Disable cells as the controller's
// schedules and recorders give them, switching, the task setting dialog, and deleting, as the database
// records it.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QSignalSpy>
#include <QTimer>

#include <map>

#include "IfSavetideControl.h"
#include "ModalBoxAnswerer.h"
#include "SavetideTablesFixture.h"
#include "ScheduleInfo.h"
#include "StorageInfo.h"
#include "UiTaskSettingForm.h"
#include "setup/UiSetupComboBoxWidget.h"

namespace savetidetables {
namespace {

// Compared as the box's whole text, so a change of the form's wording must be made here too.
const char* const kNoStorage = "Set up Backup Path in Storage Setting Page First";

// The helpers hand schedules and storage to the controller without going through the dialog. A
// test then calls onScheduleInfoChanged() or refreshAll() before it reads the table, and checks
// the outcome in the table's model and in the database.
class ScheduleTable : public SavetideTables {
protected:
    QTableView* schedules() const { return view("tableViewSchedule"); }
    QString backupPath() const { return QString::fromStdString(dataFolder.path()); }

    // The controller gets the address of a local that ends with this function, so nothing may keep
    // that pointer afterwards. The uid returned is the one the tests look for in the hidden first
    // column and in the database.
    QUuid addSchedule(bool enable, const QUuid& recorderId, const QString& path) {
        ScheduleInfo schedule;
        schedule.dvrUuid = recorderId;
        schedule.enable = enable;
        schedule.storagePath = path;
        window->controller()->onReceiveAddScheduleInfo(&schedule);
        return schedule.uid;
    }
    // The plain case: the listed recorder and a backup path, so only the enable flag decides
    // whether it may run.
    QUuid addSchedule(bool enable = true) { return addSchedule(enable, recorder.id, backupPath()); }
    void addStorage() {
        StorageInfo storage;
        storage.path = backupPath();
        window->controller()->onReceiveAddStorageInfo(&storage);
    }
    // Null when the cell holds no widget or one of another class, so callers check it first. A
    // rebuilt row may hold another widget, so fetch it again after a refresh.
    UiSetupComboBoxWidget* statusCell(int row) const {
        return qobject_cast<UiSetupComboBoxWidget*>(
            schedules()->indexWidget(schedules()->model()->index(row, 8)));
    }
    // The stored enable flag of each schedule by its uid text.
    std::map<QString, std::string> storedEnable() const {
        // sqlite3 separates columns with a bar, so "{uid}|1" becomes the key "{uid}" and the value
        // "1". If the query fails, the single line "sqlite3 failed" has no bar and becomes its own
        // key, and a later at() with a uid throws and fails the test.
        std::map<QString, std::string> stored;
        for (const std::string& line : rows("SELECT uid, enable FROM schedule")) {
            const size_t bar = line.find('|');
            stored[QString::fromStdString(line.substr(0, bar))] = line.substr(bar + 1);
        }
        return stored;
    }
    // The form is a child of the main form even while hidden, so tests ask isVisible() and not
    // whether it is found.
    UiTaskSettingForm* settingForm() const { return form->findChild<UiTaskSettingForm*>(); }
};

TEST_F(ScheduleTable, EachRowsCellShowsWhetherItsScheduleMayRun) {
    // listed, withPath and enable are what the schedule is given; shown, switchable and stored are
    // what its row and the database must then hold. The last two cases are added enabled and still
    // end as "Disable" and "0".
    struct Case {
        const char* label;
        bool listed;
        bool withPath;
        bool enable;
        const char* shown;
        // Stays true for a schedule that is merely switched off; it is false where the recorder or
        // the path is missing.
        bool switchable;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"switched off", true, true, false, "Disable", true, "0"},
        // The recorder has no name before the program has asked it: its schedule keeps running.
        {"recorder not yet named", true, true, true, "Enable", true, "1"},
        {"recorder gone", false, true, true, "Disable", false, "0"},
        {"no backup path", true, false, true, "Disable", false, "0"}};
    std::vector<QUuid> uids;
    for (const Case& entry : cases) {
        // A fresh uuid is in no recorder list, so it plays the part of a recorder that has been
        // removed.
        uids.push_back(addSchedule(entry.enable, entry.listed ? recorder.id : QUuid::createUuid(),
                                   entry.withPath ? backupPath() : QString()));
    }
    // The database is read after this refresh, so the flags compared are those left once the table
    // has been filled.
    form->onScheduleInfoChanged();
    // The loop below takes row i for case i, so a wrong count must stop the test here.
    ASSERT_EQ(schedules()->model()->rowCount(), static_cast<int>(cases.size()));
    const std::map<QString, std::string> stored = storedEnable();
    for (size_t i = 0; i < cases.size(); ++i) {
        const int row = static_cast<int>(i);
        ASSERT_EQ(cell(schedules(), row, 0), uids[i].toString()) << cases[i].label;
        // The "No." column counts from 1: row 0 shows "1".
        EXPECT_EQ(cell(schedules(), row, 2), QString::number(row + 1));
        UiSetupComboBoxWidget* status = statusCell(row);
        ASSERT_NE(status, nullptr) << cases[i].label;
        EXPECT_EQ(status->comboBox->currentText(), QString::fromLatin1(cases[i].shown)) << cases[i].label;
        EXPECT_EQ(status->comboBox->isEnabled(), cases[i].switchable) << cases[i].label;
        EXPECT_EQ(stored.at(uids[i].toString()), cases[i].stored) << cases[i].label;
    }
}

TEST_F(ScheduleTable, TheTableHasItsColumnsAndFilledCellWidgets) {
    const QUuid uid = addSchedule();
    form->onScheduleInfoChanged();
    QStringList titles;
    for (int column = 0; column < schedules()->model()->columnCount(); ++column) {
        titles << schedules()->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, QStringList({"UniqueID", "Select", "No.", "Process Time", "DVR", "Model", "Data From",
                                   "Data To", "Status"}));
    // Hidden columns still hold data in the model: the tests read the uid from column 0.
    EXPECT_TRUE(schedules()->isColumnHidden(0));
    EXPECT_TRUE(schedules()->isColumnHidden(5));
    // The seven visible columns, 739 pixels together. Columns 0 and 5 are left out because a
    // hidden column reports a width of 0.
    const std::vector<std::pair<int, int>> widths = {{1, 55},  {2, 55},  {3, 160}, {4, 70},
                                                     {6, 160}, {7, 160}, {8, 79}};
    for (const auto& [column, width] : widths) {
        EXPECT_EQ(schedules()->columnWidth(column), width) << column;
    }
    UiSetupComboBoxWidget* status = statusCell(0);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->autoFillBackground());
    // With no alignment set, the layout stretches the combo box over its cell instead of keeping
    // it at its preferred size.
    EXPECT_EQ(status->layout()->itemAt(0)->alignment(), Qt::Alignment());
    EXPECT_EQ(status->comboBox->count(), 2);
    // The order matters to the switching test, where the Down key goes from "Disable" at index 0
    // to "Enable" at index 1.
    EXPECT_EQ(status->comboBox->itemText(0), QStringLiteral("Disable"));
    EXPECT_EQ(status->comboBox->itemText(1), QStringLiteral("Enable"));
    // The combo box carries its schedule as a dynamic property. The type name is checked as well,
    // because value() gives null for a variant of an unrelated type.
    const QVariant pointer = status->comboBox->property("info pointer");
    EXPECT_STREQ(pointer.typeName(), "ScheduleInfo*");
    ASSERT_NE(pointer.value<ScheduleInfo*>(), nullptr);
    EXPECT_EQ(pointer.value<ScheduleInfo*>()->uid, uid);
    // The model's text stays empty under the widget, which does not fill its background and would
    // let the text show through.
    EXPECT_EQ(cell(schedules(), 0, 8), QString());
}

TEST_F(ScheduleTable, SwitchingOnStoresItAndLeavesTheRowsInPlace) {
    const QUuid first = addSchedule(false);
    const QUuid second = addSchedule(false);
    form->onScheduleInfoChanged();
    // Kept to be compared after the switch: a rebuilt table would have another widget in this
    // cell.
    QComboBox* combo = statusCell(0)->comboBox;
    ASSERT_EQ(combo->currentText(), QStringLiteral("Disable"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Enable"));
    // Read without any refresh in between, so the key press alone must have stored the flag, and
    // only for the first schedule.
    std::map<QString, std::string> stored = storedEnable();
    EXPECT_EQ(stored.at(first.toString()), "1");
    EXPECT_EQ(stored.at(second.toString()), "0");
    EXPECT_EQ(cell(schedules(), 0, 0), first.toString());
    EXPECT_EQ(cell(schedules(), 1, 0), second.toString());
    EXPECT_EQ(statusCell(0)->comboBox, combo) << "not rebuilt";

    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(storedEnable().at(first.toString()), "0");
}

TEST_F(ScheduleTable, WithoutABackupFolderNoScheduleIsOpened) {
    // The schedule has a path of its own, but no storage is added, so it is the missing storage
    // that brings up the warning.
    addSchedule();
    form->refreshAll();
    ModalBoxAnswerer answerer;
    QTest::mouseClick(button("btnScheduleAdd"), Qt::LeftButton);
    // Modify works on the current row, so one is set; otherwise the button would open nothing for
    // another reason.
    schedules()->setCurrentIndex(schedules()->model()->index(0, 2));
    QTest::mouseClick(button("btnScheduleModify"), Qt::LeftButton);
    doubleClickCell(schedules(), 0, 2);
    // One box each for Add, Modify and the double click. The single click that doubleClickCell()
    // makes first must not add a fourth.
    ASSERT_EQ(answerer.boxes().size(), 3);
    for (const ModalBoxAnswerer::Box& box : answerer.boxes()) {
        EXPECT_EQ(box.title, QStringLiteral("Warning"));
        EXPECT_EQ(box.text, QString::fromLatin1(kNoStorage));
        EXPECT_EQ(box.buttons.size(), 1);
    }
    EXPECT_FALSE(settingForm()->isVisible());
}

TEST_F(ScheduleTable, WithoutSchedulesModifyAndDeleteAreOff) {
    // With a storage present, the missing backup path cannot be what keeps the buttons off or the
    // form closed.
    addStorage();
    form->refreshAll();
    EXPECT_FALSE(button("btnScheduleModify")->isEnabled());
    EXPECT_FALSE(button("btnScheduleDelete")->isEnabled());
    addSchedule();
    form->onScheduleInfoChanged();
    EXPECT_TRUE(button("btnScheduleModify")->isEnabled());
    // Modify needs only a schedule in the table, while Delete also needs a checked row.
    EXPECT_FALSE(button("btnScheduleDelete")->isEnabled());
    // No current row: nothing opens.
    QTest::mouseClick(button("btnScheduleModify"), Qt::LeftButton);
    EXPECT_FALSE(settingForm()->isVisible());
}

TEST_F(ScheduleTable, AScheduleAddedInTheDialogIsStoredAndListed) {
    addStorage();
    form->refreshAll();
    QTest::mouseClick(button("btnScheduleAdd"), Qt::LeftButton);
    ASSERT_TRUE(settingForm()->isVisible());
    // Nothing is filled in before Apply, so the form's own choice must be the one listed recorder
    // and the one storage.
    QTest::mouseClick(settingForm()->findChild<QPushButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    EXPECT_FALSE(settingForm()->isVisible());
    ASSERT_EQ(schedules()->model()->rowCount(), 1);
    const std::vector<std::string> stored = rows("SELECT uid, dvrUuid, storagePath FROM schedule");
    ASSERT_EQ(stored.size(), 1u);
    // The three selected columns come back as one line, "uid|recorder|path".
    EXPECT_EQ(stored.front(), cell(schedules(), 0, 0).toStdString() + "|" +
                                  recorder.id.toString().toStdString() + "|" + backupPath().toStdString());
}

TEST_F(ScheduleTable, ADoubleClickedScheduleIsChangedInTheDialog) {
    addStorage();
    const QUuid uid = addSchedule(true);
    form->refreshAll();
    // Set up before the form opens, so that it counts the Apply. One signal, one stored row and
    // the same uid together show a change in place and not an addition.
    QSignalSpy modified(form, &UiSavetide::modifyScheduleInfo);
    doubleClickCell(schedules(), 0, 2);
    ASSERT_TRUE(settingForm()->isVisible());
    QTest::mouseClick(settingForm()->findChild<QPushButton*>(QStringLiteral("btnApply")), Qt::LeftButton);
    ASSERT_EQ(modified.size(), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM schedule"), std::vector<std::string>{"1"});
    ASSERT_EQ(schedules()->model()->rowCount(), 1);
    EXPECT_EQ(cell(schedules(), 0, 0), uid.toString());

    // The current row is set anew, as the change just applied may have refilled the table; this
    // time the form is opened by the button.
    schedules()->setCurrentIndex(schedules()->model()->index(0, 2));
    QTest::mouseClick(button("btnScheduleModify"), Qt::LeftButton);
    EXPECT_TRUE(settingForm()->isVisible());
    settingForm()->close();
}

TEST_F(ScheduleTable, DeletingTwoCheckedSchedulesAsksOnce) {
    // Stays unchecked in row 0; the two schedules after it, in rows 1 and 2, are the ones to
    // delete.
    const QUuid kept = addSchedule();
    addSchedule();
    addSchedule();
    form->onScheduleInfoChanged();
    QPushButton* remove = button("btnScheduleDelete");
    // Row 1 is checked, unchecked and checked again, and the Delete button has to follow the first
    // two clicks.
    clickCheckCell(schedules(), 1);
    EXPECT_TRUE(remove->isEnabled());
    clickCheckCell(schedules(), 1);
    EXPECT_FALSE(remove->isEnabled());
    clickCheckCell(schedules(), 1);
    clickCheckCell(schedules(), 2);
    {
        // The block ends this answerer before the next one, with the other answer, is made.
        ModalBoxAnswerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(cancel.boxes().size(), 1);
    }
    EXPECT_EQ(rows("SELECT count(*) FROM schedule"), std::vector<std::string>{"3"});
    // Cancelling keeps the check marks, so the second click on Delete asks about the same two
    // rows.
    EXPECT_TRUE(checked(schedules(), 1));
    EXPECT_TRUE(checked(schedules(), 2));
    {
        ModalBoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(remove, Qt::LeftButton);
        ASSERT_EQ(yes.boxes().size(), 1);
        EXPECT_EQ(yes.boxes().first().title, QStringLiteral("Warning"));
        EXPECT_EQ(yes.boxes().first().text, QStringLiteral("Confirm deleting?"));
    }
    EXPECT_EQ(rows("SELECT uid FROM schedule"), std::vector<std::string>{kept.toString().toStdString()});
    ASSERT_EQ(schedules()->model()->rowCount(), 1);
    EXPECT_EQ(cell(schedules(), 0, 0), kept.toString());
    // The checked rows are gone, so the button is off again although a schedule is left.
    EXPECT_FALSE(remove->isEnabled());
}

// A change of the controller that arrives while the question is open waits for the deletion's end.
TEST_F(ScheduleTable, TheTableIsNotRebuiltUnderAnOpenDeletionQuestion) {
    addSchedule();
    addSchedule();
    form->onScheduleInfoChanged();
    clickCheckCell(schedules(), 0);
    clickCheckCell(schedules(), 1);
    // Each emission is the form asking for the schedules again, which stands here for a rebuild of
    // the table.
    QSignalSpy fetches(form, &UiSavetide::getScheduleInfo);
    // Stays -1 if the timer finds no open question, so the comparison with 0 also proves that the
    // check inside really ran.
    int fetchesWhileAsked = -1;
    // Inside the question's own event loop: the controller's change arrives and is handled there.
    QTimer::singleShot(0, [&] {
        if (QApplication::activeModalWidget() == nullptr) {
            return;
        }
        emit window->controller()->scheduleInfoChanged();
        // Delivers calls queued by the signal while the question is still open, so a rebuild that
        // was not held back would be counted.
        QCoreApplication::processEvents();
        fetchesWhileAsked = static_cast<int>(fetches.size());
    });
    {
        ModalBoxAnswerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(button("btnScheduleDelete"), Qt::LeftButton);
        EXPECT_EQ(cancel.boxes().size(), 1);
    }
    EXPECT_EQ(fetchesWhileAsked, 0);
    // The held change is shown once the question is answered.
    EXPECT_EQ(fetches.size(), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM schedule"), std::vector<std::string>{"2"});
    // The refresh that follows the cancelled question shows both schedules again.
    EXPECT_EQ(schedules()->model()->rowCount(), 2);
}

} // namespace
} // namespace savetidetables
