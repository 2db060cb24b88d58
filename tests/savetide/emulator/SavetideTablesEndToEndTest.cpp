// The main tab form's tables over the controller while its engine backs up from the recorder emulator: the
// task's row while it runs, after the player package and while it waits to resume, its report once it has
// ended, and the mini window's picture.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "IfSavetideControl.h"
#include "PlayerPackages.h"
#include "SavetideAgainstEmulator.h"
#include "UiAnimatedLabel.h"
#include "UiMiniWindow.h"
#include "UiSavetide.h"
#include "WaitUntil.h"

namespace savetidetest {
namespace {

// Runs the controller against the recorder emulator and reads the outcome from the form's table
// models and the mini window. A test first sets what the emulator serves, starts the controller
// and adds a schedule, and only then calls showForm(), which needs the controller to exist. The
// form's requests reach the controller inside the emit, while the controller's changes come back
// queued and wait for the event loop. Because of that, table checks go through settles() or
// tickAndSettle(), which handle events.
class SavetideTablesEndToEnd : public SavetideAgainstEmulator {
protected:
    // The form and the mini window wired to the controller as the main window wires them.
    void showForm() {
        form = std::make_unique<UiSavetide>(nullptr);
        mini = std::make_unique<UiMiniWindow>(nullptr);
        IfSavetideControl* engine = control.get();
        // A direct slot runs inside the form's emit, so the controller has dealt with a request by
        // the time the emit returns. The report search below relies on it: its rows are counted
        // right after the click.
        const auto direct = Qt::DirectConnection;
        QObject::connect(form.get(), &UiSavetide::changeBackupState, mini.get(),
                         &UiMiniWindow::changeBackupState, direct);
        QObject::connect(form.get(), &UiSavetide::getDeviceInfo, engine,
                         &IfSavetideControl::onReceiveGetDeviceInfo, direct);
        QObject::connect(form.get(), &UiSavetide::getSettingInfo, engine,
                         &IfSavetideControl::onReceiveGetSettingInfo, direct);
        QObject::connect(form.get(), &UiSavetide::getBackupInfo, engine,
                         &IfSavetideControl::onReceiveGetBackupInfo, direct);
        QObject::connect(form.get(), &UiSavetide::getScheduleInfo, engine,
                         &IfSavetideControl::onReceiveGetScheduleInfo, direct);
        QObject::connect(form.get(), &UiSavetide::getStorageInfo, engine,
                         &IfSavetideControl::onReceiveGetStorageInfo, direct);
        QObject::connect(form.get(), &UiSavetide::getReportInfo, engine,
                         &IfSavetideControl::onReceiveGetReportInfo, direct);
        // The engine is the context object as well as the captured pointer, so the connection goes
        // when the controller does.
        QObject::connect(
            form.get(), &UiSavetide::modifyScheduleInfoEnable, engine,
            [engine](ScheduleInfo* schedule, bool enable) {
                engine->onReceiveUpdateScheduleInfoEnable(schedule, enable);
            },
            direct);
        // Queued changes are stored as events and reach the form only when its thread handles
        // events, so a table never changes between two reads that have no processEvents() between
        // them.
        const auto queued = Qt::QueuedConnection;
        QObject::connect(engine, &IfSavetideControl::deviceInfoChanged, form.get(),
                         &UiSavetide::onDeviceInfoChanged, queued);
        QObject::connect(engine, &IfSavetideControl::backupInfoChanged, form.get(),
                         &UiSavetide::onBackupInfoChanged, queued);
        QObject::connect(engine, &IfSavetideControl::scheduleInfoChanged, form.get(),
                         &UiSavetide::onScheduleInfoChanged, queued);
        QObject::connect(engine, &IfSavetideControl::updateBackupTaskProgress, form.get(),
                         &UiSavetide::onUpdateBackupTaskProgress, queued);
        // Comes after the connections, since a signal emitted before its connection exists is
        // lost.
        form->refreshAll();
        form->show();
        mini->show();
    }
    // The name is the widget's object name and has to exist in the form: callers use the result
    // without a null check.
    QTableView* table(const char* name) const {
        return form->findChild<QTableView*>(QString::fromLatin1(name));
    }
    QString cell(const char* name, int row, int column) const {
        const QAbstractItemModel* model = table(name)->model();
        return model->data(model->index(row, column)).toString();
    }
    // Waits, handling the controller's queued changes, until the condition holds.
    bool settles(const std::function<bool()>& condition) {
        return testsupport::waitUntil(
            [&] {
                // Events are handled before the condition is tried; without this the queued slots
                // would not run and the tables would stay as they were until the 60 seconds are
                // up.
                QCoreApplication::processEvents();
                return condition();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(20));
    }
    bool animates() const { return mini->findChild<UiAnimatedLabel*>()->timer()->isActive(); }
    // The task row's size, progress and status.
    static constexpr int kStatusColumn = 9;
    // Gives size, progress and status as entries 0, 1 and 2, or an empty list unless there is
    // exactly one row. value(2) of an empty list is an empty string, so a polled comparison is
    // just false while the row is missing.
    QStringList taskRow() const {
        if (table("tableViewProcess")->model()->rowCount() != 1) {
            return {};
        }
        return {cell("tableViewProcess", 0, 7), cell("tableViewProcess", 0, 8),
                cell("tableViewProcess", 0, kStatusColumn)};
    }
    // The controller's tick, then the form's rebuilds of whatever it changed.
    void tickAndSettle() {
        // The tick is called directly, so what it does itself is done on return. Work that
        // finishes later still needs settles().
        control->onInternalTimeout();
        QCoreApplication::processEvents();
    }
    // Asks the task list, not the table, so it can hold before the row has followed; with no task
    // or several it is false.
    bool taskInStatus(int status) {
        const QList<BackupInfo> all = tasks();
        return all.size() == 1 && all[0].backupStatus == status;
    }
    // The period query of the backup service answers with the status; 0 lets it answer again.
    void answerSizesWith(int status) {
        // With 500 the request ends in "&request=43&status=500" and carries a body; with 0 both
        // the status and the body are left out. A failed ASSERT here leaves only this helper, not
        // the test that called it.
        const std::string path = "/emulator/request-answer?path=/Quor/BackupService&request=43";
        ASSERT_EQ(200,
                  emulator->control("POST", status == 0 ? path : path + "&status=" + std::to_string(status),
                                    status == 0 ? "" : "<Action/>"));
    }

    std::unique_ptr<UiSavetide> form;
    std::unique_ptr<UiMiniWindow> mini;
};

TEST_F(SavetideTablesEndToEnd, ARunningTasksRowFollowsItsProgress) {
    serveHour(kNine, 0, kStalledFile);
    startController(std::chrono::milliseconds(500), std::chrono::milliseconds(200));
    addStorageAndSchedule(1u << 9, 1, false, false);
    showForm();
    ASSERT_TRUE(settles([&] {
        return table("tableViewProcess")->model()->rowCount() == 1 &&
               cell("tableViewProcess", 0, 9) == "Doing";
    })) << cell("tableViewProcess", 0, 9).toStdString();
    EXPECT_EQ(cell("tableViewProcess", 0, 3), QStringLiteral("Lobby"));
    EXPECT_EQ(cell("tableViewProcess", 0, 5), QStringLiteral("2024/03/04 09:00:00"));
    EXPECT_TRUE(cell("tableViewProcess", 0, 7).endsWith(QStringLiteral(" GB")));
    EXPECT_TRUE(animates());
    // Column 0 holds the task's id as text, which the progress signal needs to name its row.
    const QUuid task = QUuid::fromString(cell("tableViewProcess", 0, 0));
    // 61 is the test's own figure, sent through the same queued connection as the engine's
    // progress.
    emit control->updateBackupTaskProgress(task, 61);
    ASSERT_TRUE(settles([&] { return cell("tableViewProcess", 0, 8) == QStringLiteral("61 %"); }));

    // A lost notify stream ends the held-up slice: the task ends, its row goes and the picture stands.
    ASSERT_TRUE(heldUpFileUnderWay("20240304090000_20240304100000"));
    // Dropped only once the held-up file is under way, so that there is a running slice for the
    // lost stream to end.
    ASSERT_EQ(200, emulator->control("POST", "/emulator/drop-notify", ""));
    // This schedule's last argument is false, so the lost stream ends the task with report 5. The
    // resume test passes true, and there the same loss leaves the task waiting.
    ASSERT_TRUE(waitForRows("SELECT reportType FROM report", {"5"}));
    ASSERT_TRUE(settles([&] { return table("tableViewProcess")->model()->rowCount() == 0 && !animates(); }));
    // The form goes while the controller still exists, and queued changes still addressed to it
    // are dropped with it.
    form.reset();
    mini.reset();
}

TEST_F(SavetideTablesEndToEnd, AnEndedTaskIsReportedOkAndTheMiniWindowStands) {
    for (int camera : {0, 1}) {
        serveHour(kNine, camera);
    }
    startController(std::chrono::milliseconds(500), std::chrono::milliseconds(200));
    // 3 sets bits 0 and 1, the two cameras served above; 1u << 9 picks the hour from 09:00 to
    // 10:00.
    addStorageAndSchedule(1u << 9, 3, false, false);
    showForm();
    ASSERT_TRUE(waitForRows("SELECT reportType FROM report", {"0"}));
    ASSERT_TRUE(settles([&] { return table("tableViewProcess")->model()->rowCount() == 0 && !animates(); }));

    // The task ran on the controller's clock, 2024-03-05.
    form->findChild<QDateEdit*>(QStringLiteral("dateEditSearch"))->setDate(QDate(2024, 3, 5));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnReportSearch")), Qt::LeftButton);
    ASSERT_EQ(table("tableViewReport")->model()->rowCount(), 1);
    EXPECT_EQ(cell("tableViewReport", 0, 1), QStringLiteral("Lobby"));
    EXPECT_EQ(cell("tableViewReport", 0, 7), QStringLiteral("OK"));
    EXPECT_EQ(cell("tableViewReport", 0, 2), QStringLiteral("2024/03/05\n09:30:00"));
    form.reset();
    mini.reset();
}

// The player package takes the task's first tick; its slice starts in a later one, which promotes nothing.
TEST_F(SavetideTablesEndToEnd, ASliceStartedAfterThePlayerPackageShowsDoing) {
    serveHour(kNine, 0, kStalledFile);
    exporttest::PlayerPackages packages;
    const std::string package =
        packages.tarfilePackage({{exporttest::PlayerPackages::Member::File, "Tivreel/Player.txt", "play"}});
    ASSERT_EQ(200, emulator->control("POST", "/emulator/backup-file?path=/Download/Quor/tivreel", package));
    // Without a timer the test decides when the second tick comes; otherwise the ready state
    // between package and slice could pass unseen.
    startControllerWithoutTicks();
    addStorageAndSchedule(1u << 9, 1, true, false);
    showForm();

    tickAndSettle();
    // Unpacking may outlast the tick, so the status is polled here, whereas the second tick's
    // status is asserted at once.
    ASSERT_TRUE(settles([&] { return taskInStatus(BACKUP_STATUS_READY); })) << "the package is unpacked";
    // The ready status reads "Waiting" in the table, the same text as a task waiting to resume.
    ASSERT_TRUE(settles([&] { return taskRow().value(2) == "Waiting"; }));
    EXPECT_TRUE(QDir(QString::fromStdString(recorderFile("Tivreel"))).exists());

    tickAndSettle();
    ASSERT_TRUE(taskInStatus(BACKUP_STATUS_BACKUP));
    EXPECT_TRUE(settles([&] { return taskRow().value(2) == "Doing"; })) << taskRow().join('|').toStdString();

    // The held-up slice ends with the notify stream.
    ASSERT_TRUE(heldUpFileUnderWay("20240304090000_20240304100000"));
    ASSERT_EQ(200, emulator->control("POST", "/emulator/drop-notify", ""));
    ASSERT_TRUE(waitForRows("SELECT reportType FROM report", {"5"}));
    form.reset();
    mini.reset();
}

// Hour 9 is copied and hour 10 held up when the recorder's connection goes; the task waits to resume while
// the recorder cannot size its hours, then copies hour 10.
TEST_F(SavetideTablesEndToEnd, ATaskWaitingToResumeKeepsWhatItCopied) {
    serveHour(kNine, 0);
    serveHour(kTen, 0, kStalledFile);
    startControllerWithoutTicks();
    addStorageAndSchedule((1u << 9) | (1u << 10), 1, false, true);
    showForm();
    tickAndSettle();
    const QString stalled =
        QString::fromStdString(recorderFile("20240304100000_20240304110000/0/DayBlockFile_1"));
    ASSERT_TRUE(settles([&] { return QFile::exists(stalled) && taskRow().value(2) == "Doing"; }));
    const QString size = taskRow().value(0);
    // Rules out a zero size, with which the later comparison could not show that the copied size
    // was kept.
    ASSERT_NE(size, "0.00 GB");

    // Set before the stream is dropped, so that no sizing after the loss can succeed.
    answerSizesWith(500);
    ASSERT_EQ(200, emulator->control("POST", "/emulator/drop-notify", ""));
    ASSERT_TRUE(
        settles([&] { return taskInStatus(BACKUP_STATUS_WAITING) && taskRow().value(2) == "Waiting"; }));
    const QStringList waiting = taskRow();
    EXPECT_EQ(waiting.value(0), size);
    EXPECT_EQ(waiting.value(1), "50 %") << "hour 9 of two equal hours";

    // Promoted and sized in vain, tick after tick: every row the table builds meanwhile reads as before.
    QList<QStringList> rebuilt;
    QObject::connect(table("tableViewProcess")->model(), &QAbstractItemModel::dataChanged, form.get(),
                     [&](const QModelIndex& first, const QModelIndex& last) {
                         // Keeps only changes whose column range includes column 9: columns 0 to 9
                         // count, column 8 alone does not. The row is read inside the signal,
                         // which catches a short-lived text that polling could miss.
                         if (first.column() <= kStatusColumn && last.column() >= kStatusColumn) {
                             rebuilt.append(taskRow());
                         }
                     });
    for (int tick = 0; tick < 3; ++tick) {
        tickAndSettle();
        // Either status will do, as the poll may catch the task while it is being sized or after
        // the sizing has failed.
        ASSERT_TRUE(settles(
            [&] { return taskInStatus(BACKUP_STATUS_WAITING) || taskInStatus(BACKUP_STATUS_CALCULATING); }));
    }
    // Without a recorded row the loop below would pass having compared nothing.
    EXPECT_FALSE(rebuilt.isEmpty());
    for (const QStringList& row : rebuilt) {
        EXPECT_EQ(row.join('|').toStdString(), waiting.join('|').toStdString());
    }

    // Sizing answers again and hour 10 is served without the stall before the next tick, so the
    // task can go on to its end.
    answerSizesWith(0);
    serveHour(kTen, 0);
    ASSERT_TRUE(settles([&] {
        // No timer runs, so the poll itself has to tick the controller until the report appears.
        tickAndSettle();
        // Integer percent of the copied size: "0|100" is an OK report with both hours counted. Had
        // hour 9 been forgotten on resuming, one of two equal hours would give 50.
        return rows("SELECT reportType, completeBackupSize * 100 / totalBackupSize FROM report") ==
               std::vector<std::string>{"0|100"};
    })) << taskRow().join('|').toStdString();
    form.reset();
    mini.reset();
}

} // namespace
} // namespace savetidetest
