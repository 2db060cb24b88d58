// Shows the time line as a program of its own, for the check that looks at a real screen: once the first
// recorder of the store is connected, rows for its cameras 0 and 1 are added and the play time is set to
// 10:15:00 of 6 May 2014. When both rows have their days, or after five seconds, it prints in screen
// coordinates "x y width height" of the two rows' time cells, then the milliseconds that took and the
// rows' statuses, on one line. Runs until its standard input ends, then ends the connection manager.
#include "core/DVRConnectManager.h"
#include "preview_playback/UiProgressBar.h"
#include "preview_playback/UiProgressBarItem.h"
#include "EndConnectionManager.h"
#include "ProcessEventsUntil.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"

#include <QApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kPatienceMilliseconds = 25000;
// How long the rows may take to get their days: generous, for a loaded machine; how fast they are is not a
// test's business.
constexpr int kPaintingMilliseconds = 20000;
std::atomic<UiProgressBar*> shownTimeLine{nullptr};

intptr_t searchResultCallback(intptr_t event, intptr_t data, intptr_t) {
    if (UiProgressBar* timeLine = shownTimeLine)
        timeLine->handSearchAnswerToRow(static_cast<KyvCode>(event),
                                        reinterpret_cast<const KyvEventSearchInfo*>(data), 0);
    return 0;
}

// The first recorder once it is connected and its account's camera rights are read.
QUuid connectedRecorder() {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    DVRConnectManager::returnInstance();
    QUuid recorder;
    processEventsUntil(
        [&] {
            const QList<DvrConnectionInfo> entries = manager->getDvrConnectionInfoList();
            if (entries.isEmpty() || !entries[0].connected || entries[0].userCameraRight[1] == 0)
                return false;
            recorder = entries[0].dvrId;
            return true;
        },
        kPatienceMilliseconds);
    return recorder;
}

int showTimeLine(int output) {
    const QUuid recorder = connectedRecorder();
    if (recorder.isNull()) {
        std::fprintf(stderr, "the recorder did not connect\n");
        return 1;
    }
    UiProgressBar timeLine(nullptr, searchResultCallback);
    shownTimeLine = &timeLine;
    timeLine.setGeometry(20, 20, 750, 126);
    timeLine.show();
    timeLine.insertItem(0, QStringLiteral("Camera 1"), recorder, 0, 0, true);
    timeLine.insertItem(1, QStringLiteral("Camera 2"), recorder, 0, 1, true);
    QElapsedTimer painting;
    painting.start();
    timeLine.onSetCurDateTime(QDateTime(QDate(2014, 5, 6), QTime(10, 15)), false);
    const auto finished = [&timeLine] {
        return timeLine.item(0)->status() == UiProgressBarItem::kStatusFinished &&
               timeLine.item(1)->status() == UiProgressBarItem::kStatusFinished;
    };
    processEventsUntil(finished, kPaintingMilliseconds);
    const qint64 elapsed = painting.elapsed();
    QApplication::processEvents();
    printPlaces(output, {placeOnScreen(*timeLine.item(0)), placeOnScreen(*timeLine.item(1))},
                {elapsed, timeLine.item(0)->status(), timeLine.item(1)->status()});
    const int status = runUntilInputEnds();
    shownTimeLine = nullptr;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showTimeLine);
}
