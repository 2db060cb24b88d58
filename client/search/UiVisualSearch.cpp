/*
 * Turns a start time and a zoom level into a thumbnail search and remembers where each level
 * began. startSearch binds the recorder and then runs buildTimeSlots, which later searches can
 * call directly for the recorder already bound. The start time stored per level is what
 * getLevelDateTime hands back when the main window returns to a level.
 */
#include "search/UiVisualSearch.h"

#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "search/UiCalendarWidget.h"
#include "ui_UiVisualSearch.h"

namespace {

struct Level {
    int thumbnails;
    qint64 sliceMs;
};

// Each level spans one slice of the level above: 12 * 7200000 = 86400000, 15 * 480000 = 7200000
// and 16 * 30000 = 480000. Changing a count or a length alone breaks that nesting.
constexpr Level kLevels[UiVisualSearch::kLevelCount] = {{16, 86400000}, {12, 7200000}, {15, 480000}, {16, 30000}};
// Level 0 shows the given day and the 15 days before it.
constexpr int kDaysBefore = 15;

bool isLevel(int level) {
    return level >= 0 && level < UiVisualSearch::kLevelCount;
}

// Moved on the recorder's wall clock, so that a daylight-saving change of the local zone shifts no slice.
QDateTime movedBy(const QDateTime& time, qint64 ms) {
    return WallClockSeconds::toLocal(WallClockSeconds::fromLocal(time) + ms / 1000);
}

} // namespace

UiVisualSearch::UiVisualSearch(QWidget* parent, RecordDaySource* daySource)
    : QWidget(parent), form(std::make_unique<Ui::UiVisualSearch>()) {
    form->setupUi(this);
    form->calendarWidget->setDevice(daySource, false, false, -1);
}

UiVisualSearch::~UiVisualSearch() = default;

bool UiVisualSearch::startSearch(const QUuid* uuid, int camera, const QDateTime& time, int level) {
    if (!isLevel(level) || uuid == nullptr || uuid->isNull() || camera < 0) {
        return false;
    }
    if (search.isBusy()) {
        search.releaseDevice();
    }
    // The order matters: buildTimeSlots refuses while ready is false, so the recorder has to be
    // bound first.
    recorder = *uuid;
    ready = search.setDevice(recorder);
    return buildTimeSlots(time, level, camera) && ready;
}

bool UiVisualSearch::buildTimeSlots(QDateTime time, int level, int camera) {
    if (!ready || !isLevel(level)) {
        return false;
    }
    const qint64 slice = kLevels[level].sliceMs;
    // Given 20 March, the search starts on 5 March and its 16th slice is 20 March itself.
    if (level == 0) {
        time = movedBy(time, -kDaysBefore * slice);
    }
    const int count = getThumbnailCount(level);
    const bool accepted =
        camera == -1 ? search.searchAgain(time, slice, count) : search.search(camera, time, slice, count);
    // Undoes the shift, so that the stored time is the given day; passing it in again then yields
    // the same 16 days instead of sliding back another 15.
    if (level == 0) {
        time = movedBy(time, kDaysBefore * slice);
    }
    levelTimes[static_cast<size_t>(level)] = time;
    currentLevel = level;
    currentStep = slice;
    return accepted;
}

int UiVisualSearch::getThumbnailCount(int level) const {
    const int wanted = level == -1 ? currentLevel : level;
    return isLevel(wanted) ? kLevels[wanted].thumbnails : 0;
}

QDateTime UiVisualSearch::getLevelDateTime(int level) {
    if (isLevel(level)) {
        currentLevel = level;
    }
    return isLevel(currentLevel) ? levelTimes[static_cast<size_t>(currentLevel)] : QDateTime();
}

void UiVisualSearch::on_visualSearchButton_clicked() {
    emit goVisualSearch(QDateTime(form->calendarWidget->selectedDate(), QTime(0, 0)));
}

// A repeat of the last recorder and port returns early and leaves the calendar as it is.
void UiVisualSearch::onChangeChannel(int recorderIndex, int port) {
    if (recorderIndex == lastRecorderIndex && port == lastPort) {
        return;
    }
    lastRecorderIndex = recorderIndex;
    lastPort = port;
    if (recorderIndex == -1) {
        form->calendarWidget->clearRecordDays();
    } else {
        form->calendarWidget->showChannel(port);
    }
}
