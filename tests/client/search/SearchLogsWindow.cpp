// Shows the POS log viewer floating with the page of its search and, beside it, the event log viewer in its
// docked layout with the first page of its search, as a program of its own for the checks that look at a real
// screen. Both search the first stored recorder of the data folder, whose stores the caller seeded as
// SeededSearchStores.h has them. Prints in screen coordinates, as "x y width height" each: the POS viewer, its
// result table, the event log viewer and its table. Runs until its standard input ends, then ends the
// connection manager.
#include "DataSearchRelay.h"
#include "EndConnectionManager.h"
#include "FourCameraTree.h"
#include "ProcessEventsUntil.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "core/DVRConnectManager.h"
#include "search/UiEventLogViewer.h"
#include "search/UiMultiComboBox.h"
#include "search/UiPosViewerDialog.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kPatienceMilliseconds = 25000;
constexpr int kTillCamera = 2;

std::atomic<bool> connected{false};

// 2 January 2024, the day of the seeded lines and entries, in the panel's edits of start and end.
void searchTheSeededDay(QWidget& panel, const char* startDate, const char* startTime, const char* endDate,
                        const char* endTime) {
    panel.findChild<QDateEdit*>(startDate)->setDate(QDate(2024, 1, 2));
    panel.findChild<QTimeEdit*>(startTime)->setTime(QTime(0, 0));
    panel.findChild<QDateEdit*>(endDate)->setDate(QDate(2024, 1, 2));
    panel.findChild<QTimeEdit*>(endTime)->setTime(QTime(23, 59, 59));
}

int rowsOf(const QWidget& panel, const char* table) {
    return panel.findChild<QTableView*>(table)->model()->rowCount();
}

bool showPosPage(UiPosViewerDialog& pos) {
    pos.move(20, 20);
    pos.show();
    auto* cameras = pos.findChild<UiMultiComboBox*>(QStringLiteral("cameraComboBox"));
    if (cameras->count() <= kTillCamera) {
        std::fprintf(stderr, "the camera box lists %d cameras\n", cameras->count());
        return false;
    }
    cameras->setItemChecked(kTillCamera, true);
    cameras->updateSelection();
    searchTheSeededDay(pos, "startDateEdit", "startTimeEdit", "endDateEdit", "endTimeEdit");
    pos.findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
    return processEventsUntil([&pos] { return rowsOf(pos, "searchResultTableWidget") == 12; }, kPatienceMilliseconds);
}

bool showEventLogPage(UiEventLogViewer& log) {
    log.onTopLevelChanged(0);
    log.setGeometry(600, 20, log.width(), 700);
    log.show();
    searchTheSeededDay(log, "dateStart", "timeStart", "dateEnd", "timeEnd");
    log.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
    return processEventsUntil([&log] { return rowsOf(log, "tableSearch") == 20; }, kPatienceMilliseconds);
}

int showPanels(int output) {
    DVRConnectManager::setConstructionObserver([](DVRConnectManager& manager) {
        QObject::connect(&manager, &DVRConnectManager::deviceConnected, [] { connected = true; });
    });
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr)
        return 1;
    DVRConnectManager::returnInstance();
    if (!processEventsUntil([] { return connected.load(); }, kPatienceMilliseconds)) {
        std::fprintf(stderr, "the recorder did not connect\n");
        return 1;
    }
    const searchtest::FourCameraTree cameraTree;
    UiPosViewerDialog pos;
    UiEventLogViewer log;
    searchtest::relayDataSearch(manager, &pos);
    searchtest::relayDataSearch(manager, &log);
    if (!showPosPage(pos) || !showEventLogPage(log)) {
        std::fprintf(stderr, "a search did not show its page\n");
        return 1;
    }
    QApplication::processEvents();
    printPlaces(output, {pos.geometry(), childPlaceOnScreen(pos, "searchResultTableWidget"), log.geometry(),
                         childPlaceOnScreen(log, "tableSearch")});
    return runUntilInputEnds();
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showPanels);
}
