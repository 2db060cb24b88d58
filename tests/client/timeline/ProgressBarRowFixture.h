#pragma once

#include <QDateTime>
#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "ScopedTimeZone.h"
#include "interface/preview_playback/SnapshotResult.h"
#include "preview_playback/UiProgressBarItem.h"

namespace timelinetest {

// The emulator's seconds of a local time of 2014-05-<day>: the wall clock counted as UTC.
long long wallSeconds(int day, int hour, int minute, int second = 0);
// "--event KIND,CAMERA,BEGIN,END" of a period on 2014-05-<day>.
std::vector<std::string> eventOption(int kind, int camera, int day, int beginHour, int beginMinute,
                                     int endHour, int endMinute);
QDateTime may(int day, int hour, int minute, int second = 0);

// Emulator A logged in, TZ Asia/Tokyo, the rows' data slots, and the bar log's lines of the rows.
class TimeLineFixture : public managertest::ManagerFixture {
protected:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 26;

    void SetUp() override;

    // Options beyond the accepting ones the emulator starts with.
    virtual std::vector<std::string> emulatorOptions() const { return {}; }

    // The messages of the rows' lines in the bar log, in order.
    std::vector<std::string> rowLog() const;
    // The row's lines written since the last call.
    std::vector<std::string> newRowLog();
    static bool waitForStatus(const UiProgressBarItem& row, int status, int patienceMs = 20000);
    // The fetch lines of a log: "getSnapshot" and "finish".
    static std::vector<std::string> fetchLines(const std::vector<std::string>& lines);

    ScopedTimeZone timeZone{"Asia/Tokyo"};
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder a;
    size_t readLines_ = 0;
};

// One row of camera 3 over five slots of its own, 600 by 26 pixels at step 0.
class ProgressBarRowFixture : public TimeLineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A row of that camera of A over those slots, sized and scaled as the time line does, at that time; not
    // switched on.
    std::unique_ptr<UiProgressBarItem> makeRow(int camera, const QDateTime& time,
                                               SnapshotResult* rowSlots) const;
    // A row over daySlots made so, switched on as the time line does, waited for until finished.
    void startRow(int camera, const QDateTime& time);
    // The row painted on white.
    static QImage painted(UiProgressBarItem& item);
    QImage paintedRow() const { return painted(*row); }

    // Hands every time-line answer to the thread it names.
    static intptr_t standInSearchCallback(intptr_t event, intptr_t data, intptr_t code);

    std::array<std::unique_ptr<uint8_t[]>, UiProgressBarItem::kSlotCount> buffers;
    std::array<SnapshotResult, UiProgressBarItem::kSlotCount> daySlots;
    std::unique_ptr<UiProgressBarItem> row;
};

} // namespace timelinetest
