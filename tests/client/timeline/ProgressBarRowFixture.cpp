/*
 * Brings up a recorder emulator with scripted recordings, connects the manager to it and runs a
 * time-line row against both. The emulator has to be started first, because its port goes into the
 * account that the manager then uses; a row is made only after the device is connected. Tests then
 * drive the row and judge it by its status, its rendered image and the messages it wrote to the
 * log. Search answers come back through a plain callback that finds the row's thread in the user
 * data of the record.
 */
#include "ProgressBarRowFixture.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <fstream>

#include "interface/preview_playback/timeline/IfProgressBarItemThread.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace timelinetest {

long long wallSeconds(int day, int hour, int minute, int second) {
    return WallClockSeconds::fromLocal(may(day, hour, minute, second));
}

// Returns two arguments, the flag and "kind,camera,begin,end" with both times in seconds. Begin
// and end share one day, so a period across midnight cannot be written this way.
std::vector<std::string> eventOption(int kind, int camera, int day, int beginHour, int beginMinute,
                                     int endHour, int endMinute) {
    return {"--event", std::to_string(kind) + "," + std::to_string(camera) + "," +
                           std::to_string(wallSeconds(day, beginHour, beginMinute)) + "," +
                           std::to_string(wallSeconds(day, endHour, endMinute))};
}

QDateTime may(int day, int hour, int minute, int second) {
    return QDateTime(QDate(2014, 5, day), QTime(hour, minute, second));
}

void TimeLineFixture::SetUp() {
    std::vector<std::string> options = acceptingOptions(recordPath("a"));
    // The test's own options go behind the common ones. emulatorOptions is virtual and is called
    // from SetUp, not from a constructor, so the override of the derived fixture is used.
    for (const std::string& option : emulatorOptions())
        options.push_back(option);
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
    ASSERT_TRUE(emulator->started());
    a.port = emulator->port();
}

// Reads the whole file anew on each call and keeps only the message text of lines logged by
// UiProgressBarItem functions. If the file does not exist yet, the result is empty.
std::vector<std::string> TimeLineFixture::rowLog() const {
    static const QRegularExpression message("\\| MSG: (.*) \\| FUNC: UiProgressBarItem::");
    std::vector<std::string> lines;
    std::ifstream log(dataFolder.dataFile("PldLog/bar_1.txt"));
    for (std::string line; std::getline(log, line);) {
        const QRegularExpressionMatch found = message.match(QString::fromStdString(line));
        if (found.hasMatch())
            lines.push_back(found.captured(1).toStdString());
    }
    return lines;
}

std::vector<std::string> TimeLineFixture::newRowLog() {
    std::vector<std::string> lines = rowLog();
    const size_t from = std::min(readLines_, lines.size());
    readLines_ = lines.size();
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

bool TimeLineFixture::waitForStatus(const UiProgressBarItem& row, int status, int patienceMs) {
    // qWaitFor keeps the event loop running between checks, so queued signals from the search
    // thread still reach the row.
    return QTest::qWaitFor([&] { return row.status() == status; }, patienceMs);
}

std::vector<std::string> TimeLineFixture::fetchLines(const std::vector<std::string>& lines) {
    std::vector<std::string> fetches;
    for (const std::string& line : lines) {
        // rfind with position 0 tests for a prefix. Other messages, such as the day shifts, are
        // left out.
        if (line.rfind("getSnapshot", 0) == 0 || line.rfind("finish", 0) == 0)
            fetches.push_back(line);
    }
    return fetches;
}

void ProgressBarRowFixture::SetUp() {
    TimeLineFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked for
    // here before the port is used.
    ASSERT_FALSE(HasFatalFailure());
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    for (size_t sequence = 0; sequence < daySlots.size(); ++sequence) {
        buffers[sequence] = std::make_unique<uint8_t[]>(SnapshotResult::kBufferSize);
        // The slot gets a bare pointer; the fixture's buffers array stays the owner and must
        // outlive any row that uses the slots.
        daySlots[sequence].buffer = buffers[sequence].get();
    }
}

void ProgressBarRowFixture::TearDown() {
    // The row goes first, while the manager and the slots it works with still exist.
    row.reset();
    ManagerFixture::TearDown();
}

// Sets size, scale and time but does not ask for a fetch; startRow does that with
// setUpdateSnapshot. The caller keeps ownership of rowSlots.
std::unique_ptr<UiProgressBarItem> ProgressBarRowFixture::makeRow(int camera, const QDateTime& time,
                                                                  SnapshotResult* rowSlots) const {
    auto made =
        std::make_unique<UiProgressBarItem>(nullptr, a.dvrId, 0, camera, rowSlots, standInSearchCallback);
    made->resize(kWidth, kHeight);
    made->onScaleTypeChanged(kScaleTwoHours, false);
    made->onTimeLineWidthResized(kWidth, false);
    made->setCurrentDateTime(time);
    return made;
}

void ProgressBarRowFixture::startRow(int camera, const QDateTime& time) {
    row = makeRow(camera, time, daySlots.data());
    row->setUpdateSnapshot(true, true);
    ASSERT_TRUE(waitForStatus(*row, UiProgressBarItem::kStatusFinished));
}

QImage ProgressBarRowFixture::painted(UiProgressBarItem& item) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage has undefined contents, so without the fill an unpainted pixel could by chance
    // have the colour a test looks for.
    image.fill(Qt::white);
    item.render(&image);
    return image;
}

intptr_t ProgressBarRowFixture::standInSearchCallback(intptr_t event, intptr_t data, intptr_t) {
    const auto* record = reinterpret_cast<const KyvEventSearchInfo*>(data);
    if (record == nullptr || record->userData == nullptr)
        return 0;
    const auto* userData = static_cast<const ProgressBarSearchUserData*>(record->userData);
    // The kind is checked before the thread is used, so records that belong to another kind of
    // search are ignored.
    if (userData->kind == ProgressBarSearchUserData::kTimeLineRow)
        userData->thread->onReceiveCallback(static_cast<KyvCode>(event), record, 0);
    return 0;
}

} // namespace timelinetest
