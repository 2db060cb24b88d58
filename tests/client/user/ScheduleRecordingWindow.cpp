// Shows the recording schedule page of the recorder at the port that SCHEDULE_PAGE_PORT names, logged in as
// "ops", as a program of its own for the check that looks at a real screen. Prints in screen coordinates, as
// "x y width height" each: the page, its camera box, the cells of hours 0 to 5 of the grid's fourth day, and
// the two seconds edits; then the number of cameras in the box and the camera number of the chosen one. Runs
// until its standard input ends, then ends the connection manager.
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "SelectedWindowRecorder.h"
#include "core/CurrentSetupDevice.h"
#include "setup/user/UiScheduleRecordingForm.h"
#include "widgets/UiScheduleTableWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kShownDay = 3;
constexpr int kShownHours = 6;

void printPlace(int output, const QRect& place) {
    dprintf(output, "%d %d %d %d ", place.x(), place.y(), place.width(), place.height());
}

QRect onScreen(const QWidget& widget) {
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

void printCells(int output, const UiScheduleTableWidget& grid) {
    for (int hour = 0; hour < kShownHours; ++hour) {
        const QRect cell = grid.visualItemRect(grid.item(kShownDay, hour));
        printPlace(output, QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    }
}

int showRecordingPage(int output) {
    if (!setuptest::selectOpsRecorderInWindow(std::atoi(qgetenv("SCHEDULE_PAGE_PORT").constData()))) {
        return 1;
    }
    UiScheduleRecordingForm page;
    page.refreshSetting();
    page.move(20, 20);
    page.show();
    QApplication::processEvents();
    const auto* combo = page.findChild<QComboBox*>(QStringLiteral("cameraCombo"));
    printPlace(output, onScreen(page));
    printPlace(output, onScreen(*combo));
    printCells(output, *page.findChild<UiScheduleTableWidget*>(QStringLiteral("scheduleRegularTable")));
    printPlace(output, onScreen(*page.findChild<QLineEdit*>(QStringLiteral("recordStartEdit"))));
    printPlace(output, onScreen(*page.findChild<QLineEdit*>(QStringLiteral("recordStopEdit"))));
    dprintf(output, "%d %d\n", combo->count(), combo->currentData().toInt());
    const int status = runUntilInputEnds();
    setCurrentSetupDevice(QUuid());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showRecordingPage);
}
