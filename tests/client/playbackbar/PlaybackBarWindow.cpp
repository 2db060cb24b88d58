// Shows the playback bar as a program of its own, for the check that looks at a real screen: a 1100 pixels
// wide window whose bottom is the bar, playing forward at twice the speed at 10:20:30 of 6 May 2014, over two
// camera rows. Once shown it prints in screen coordinates "x y width height" of the bar and of its visible
// buttons and label (see kShownObjects), on one line. Runs until its standard input ends, then ends the
// connection manager.
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "preview_playback/UiPlaybackBar.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

const char* const kShownObjects[] = {"btnCalendar", "labelInfo",   "btnSegment",  "btnOutput",     "btnPrevious",
                                     "btnSlower",   "btnRewind",   "btnPause",    "btnPlay",       "btnFaster",
                                     "btnNext",     "btnTimeZoomIn", "btnTimeZoomOut", "btnMinimum"};

QList<ProgressBarInfo> twoCameraRows() {
    QList<ProgressBarInfo> rows;
    const QUuid recorder = QUuid::createUuid();
    for (int camera = 0; camera < 2; ++camera) {
        ProgressBarInfo row;
        row.NVR_CH_ID = camera;
        row.nvrUuid = recorder;
        row.title = QStringLiteral("Camera %1").arg(camera + 1);
        rows.append(row);
    }
    return rows;
}

int showBar(int output) {
    QWidget window;
    window.setGeometry(20, 20, 1100, 260);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* bar = new UiPlaybackBar(&window, nullptr, nullptr);
    layout->addWidget(bar);
    const QList<ProgressBarInfo> rows = twoCameraRows();
    bar->setProgressBarItems(&rows);
    bar->setDateTimeFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    bar->onUpdateSpeed(2);
    bar->onForwardPlay();
    bar->onUpdateDateTime(QDateTime(QDate(2014, 5, 6), QTime(10, 20, 30)));
    window.show();
    QApplication::processEvents();
    QList<QRect> places{placeOnScreen(*bar)};
    for (const char* name : kShownObjects) {
        places.append(childPlaceOnScreen(*bar, name));
    }
    printPlaces(output, places);
    return runUntilInputEnds();
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showBar);
}
