// Shows the recording schedule page of the recorder at the port that SCHEDULE_PAGE_PORT names, logged in as
// "ops", as a program of its own for the check that looks at a real screen. Prints in screen coordinates, as
// "x y width height" each: the page, its camera box, the cells of hours 0 to 5 of the grid's fourth day, and
// the two seconds edits; then the number of cameras in the box and the camera number of the chosen one. Runs
// until its standard input ends, then ends the connection manager.
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "SelectedWindowRecorder.h"
#include "WindowPlaces.h"
#include "core/CurrentSetupDevice.h"
#include "setup/user/UiScheduleRecordingForm.h"
#include "widgets/UiScheduleTableWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>

namespace {

constexpr int kShownDay = 3;
constexpr int kShownHours = 6;

void appendCells(QList<QRect>& places, const UiScheduleTableWidget& grid) {
    for (int hour = 0; hour < kShownHours; ++hour) {
        places.append(placeOnScreen(*grid.viewport(), grid.visualItemRect(grid.item(kShownDay, hour))));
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
    QList<QRect> places{placeOnScreen(page), placeOnScreen(*combo)};
    appendCells(places, *page.findChild<UiScheduleTableWidget*>(QStringLiteral("scheduleRegularTable")));
    places.append(placeOnScreen(*page.findChild<QLineEdit*>(QStringLiteral("recordStartEdit"))));
    places.append(placeOnScreen(*page.findChild<QLineEdit*>(QStringLiteral("recordStopEdit"))));
    printPlaces(output, places, {combo->count(), combo->currentData().toInt()});
    const int status = runUntilInputEnds();
    setCurrentSetupDevice(QUuid());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showRecordingPage);
}
