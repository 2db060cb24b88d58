// The hour grids of the task setting form and of its weekly view, opened from the main window as the program
// holds them (under the main window's and the tab form's style sheets, in the font of the language the main
// window applies), at the sizes the forms fix: every hour of every day lies whole inside its table, with no
// scroll bar over the last row or column.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <memory>
#include <ostream>

#include "DayMasks.h"
#include "OwnedManager.h"
#include "ScopedDataFolder.h"
#include "UiBackupWindow.h"
#include "UiSavetide.h"
#include "UiTaskPreview.h"
#include "UiTaskSettingForm.h"
#include "core/IfGlobalObjects.h"

namespace savetideforms {
namespace {

struct GridCase {
    const char* name;
    // The table's object name, in the form or in its weekly view.
    const char* table;
    bool inWeeklyView;
    QSize fixedSize;
    int rows;
};

void PrintTo(const GridCase& value, std::ostream* out) {
    *out << value.name;
}

constexpr int kLanguageCommand = 1006;

class ScheduleGridFit : public ::testing::TestWithParam<GridCase> {
protected:
    void SetUp() override {
        // What the main window hands the global objects from the client's language setting: English is
        // written in "Roboto", taller than the default font.
        IfGlobalObjects::getInstance()->recvCmd(kLanguageCommand, QStringLiteral("Language=English"));
        window = std::make_unique<UiBackupWindow>(true);
    }
    void TearDown() override {
        window.reset();
        QGuiApplication::setFont(defaultFont);
    }

    // A new schedule's form, or its weekly view, shown.
    QTableView* shownTable() {
        auto* form = window->mainForm()->findChild<UiTaskSettingForm*>();
        EXPECT_NE(form, nullptr);
        form->setInfoList(&recorders, &storages);
        form->setScheduleInfo(nullptr);
        form->show();
        QWidget* shown = form;
        if (GetParam().inWeeklyView) {
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnPreview")), Qt::LeftButton);
            shown = form->findChild<UiTaskPreview*>();
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
        return shown->findChild<QTableView*>(QString::fromLatin1(GetParam().table));
    }

    const QFont defaultFont = QGuiApplication::font();
    testsupport::ScopedDataFolder dataFolder;
    OwnedManager manager;
    std::unique_ptr<UiBackupWindow> window;
    QList<DeviceInfo> recorders;
    QList<StorageInfo> storages;
};

TEST_P(ScheduleGridFit, ShowsEveryHourOfEveryRowWhole) {
    const QTableView* table = shownTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), GetParam().fixedSize);
    ASSERT_EQ(table->model()->rowCount(), GetParam().rows);
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(table->verticalScrollBar()->isVisible());
    const QRect viewport = table->viewport()->rect();
    for (int row = 0; row < GetParam().rows; ++row) {
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            const QRect cell = table->visualRect(table->model()->index(row, hour));
            EXPECT_TRUE(viewport.contains(cell))
                << "row " << row << " hour " << hour << " at " << cell.x() << "," << cell.y() << " "
                << cell.width() << "x" << cell.height() << " outside " << viewport.width() << "x"
                << viewport.height();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, ScheduleGridFit,
    ::testing::Values(GridCase{"BackupTime", "tableViewScheduleExecute", false, QSize(650, 48), 1},
                      GridCase{"BackupDataPeriod", "tableViewSavetide", false, QSize(680, 180), 7},
                      GridCase{"WeeklyViewRunDay", "tableExecuteDay7", true, QSize(674, 48), 1},
                      GridCase{"WeeklyViewDataDay", "tableBackupDay7", true, QSize(674, 48), 1}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace savetideforms
