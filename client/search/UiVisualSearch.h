#pragma once

#include <QDateTime>
#include <QUuid>
#include <QWidget>

#include <array>
#include <memory>

#include "interface/search/IfVisualSearch.h"

namespace Ui {
class UiVisualSearch;
}

class RecordDaySource;

// The "Visual Search" tool window: a recording calendar and a Search button, and the level bookkeeping of
// the thumbnail page that the main window drives. Level 0 is 16 days as 16 thumbnails; each deeper level
// splits one thumbnail of the level above (12 two-hour, 15 eight-minute, 16 thirty-second slices). Each
// level's start time is kept so that the main window can go back up. The pictures reach the main window's
// playback callback, not this panel. GUI thread only.
class UiVisualSearch : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLevelCount = 4;

    // `daySource` answers the calendar's recording days; it is not owned and must outlive the panel.
    UiVisualSearch(QWidget* parent, RecordDaySource* daySource);
    ~UiVisualSearch() override;

    // Binds the recorder and searches `level` for its camera from `time`; false for a level outside 0 to 3,
    // a null recorder or a negative camera (changing nothing), or when the recorder or the search is refused.
    bool startSearch(const QUuid* recorder, int camera, const QDateTime& time, int level);
    // Searches `level` from `time` for the bound recorder; camera -1 is the camera of the last search.
    bool buildTimeSlots(QDateTime time, int level, int camera);
    // Thumbnails of a level (-1: the current one); 0 for any other.
    int getThumbnailCount(int level) const;
    // Makes a level of 0 to 3 current and gives its start time; for another value the current level's time,
    // null while no level has been searched.
    QDateTime getLevelDateTime(int level);
    int getCurrentLevel() const { return currentLevel; }
    // The slice length of the current level in milliseconds, 0 before any search.
    qint64 getCurrentStep() const { return currentStep; }

signals:
    void goVisualSearch(QDateTime day);

public slots:
    void on_visualSearchButton_clicked();
    void onChangeChannel(int recorderIndex, int port);

private:
    std::unique_ptr<Ui::UiVisualSearch> form;
    IfVisualSearch search;
    int lastRecorderIndex = -1;
    int lastPort = -1;
    QUuid recorder;
    std::array<QDateTime, kLevelCount> levelTimes;
    bool ready = false;
    int currentLevel = -1;
    qint64 currentStep = 0;
};
