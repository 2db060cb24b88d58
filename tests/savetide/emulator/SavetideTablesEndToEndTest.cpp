// The main tab form's tables over the controller while its engine backs up from the recorder emulator: the
// task's row while it runs, its report once it has ended, and the mini window's picture.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "IfSavetideControl.h"
#include "SavetideAgainstEmulator.h"
#include "UiAnimatedLabel.h"
#include "UiMiniWindow.h"
#include "UiSavetide.h"
#include "WaitUntil.h"

namespace savetidetest {
namespace {

class SavetideTablesEndToEnd : public SavetideAgainstEmulator {
protected:
    // The form and the mini window wired to the controller as the main window wires them.
    void showForm() {
        form = std::make_unique<UiSavetide>(nullptr);
        mini = std::make_unique<UiMiniWindow>(nullptr);
        IfSavetideControl* engine = control.get();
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
        QObject::connect(
            form.get(), &UiSavetide::modifyScheduleInfoEnable, engine,
            [engine](ScheduleInfo* schedule, bool enable) {
                engine->onReceiveUpdateScheduleInfoEnable(schedule, enable);
            },
            direct);
        const auto queued = Qt::QueuedConnection;
        QObject::connect(engine, &IfSavetideControl::deviceInfoChanged, form.get(),
                         &UiSavetide::onDeviceInfoChanged, queued);
        QObject::connect(engine, &IfSavetideControl::backupInfoChanged, form.get(),
                         &UiSavetide::onBackupInfoChanged, queued);
        QObject::connect(engine, &IfSavetideControl::scheduleInfoChanged, form.get(),
                         &UiSavetide::onScheduleInfoChanged, queued);
        QObject::connect(engine, &IfSavetideControl::updateBackupTaskProgress, form.get(),
                         &UiSavetide::onUpdateBackupTaskProgress, queued);
        form->refreshAll();
        form->show();
        mini->show();
    }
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
                QCoreApplication::processEvents();
                return condition();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(20));
    }
    bool animates() const { return mini->findChild<UiAnimatedLabel*>()->timer()->isActive(); }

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
    const QUuid task = QUuid::fromString(cell("tableViewProcess", 0, 0));
    emit control->updateBackupTaskProgress(task, 61);
    ASSERT_TRUE(settles([&] { return cell("tableViewProcess", 0, 8) == QStringLiteral("61 %"); }));

    // A lost notify stream ends the held-up slice: the task ends, its row goes and the picture stands.
    ASSERT_EQ(200, emulator->control("POST", "/emulator/drop-notify", ""));
    ASSERT_TRUE(waitForRows("SELECT reportType FROM report", {"5"}));
    ASSERT_TRUE(settles([&] { return table("tableViewProcess")->model()->rowCount() == 0 && !animates(); }));
    form.reset();
    mini.reset();
}

TEST_F(SavetideTablesEndToEnd, AnEndedTaskIsReportedOkAndTheMiniWindowStands) {
    for (int camera : {0, 1}) {
        serveHour(kNine, camera);
    }
    startController(std::chrono::milliseconds(500), std::chrono::milliseconds(200));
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

} // namespace
} // namespace savetidetest
