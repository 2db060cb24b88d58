#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "ScopedTimeZone.h"
#include "interface/preview_playback/timeline/IfProgressBarItemThread.h"

namespace timelinetest {

// 2014-05-06 10:39:07 as wall-clock seconds, and the start of that day.
constexpr quint64 kSearchTime = 1399372747;
constexpr uint32_t kDayStart = 1399334400;
constexpr int kCamera = 3;

// The search thread with every control it sends recorded; a scripted result replaces the recorder's.
class RecordingItemThread : public IfProgressBarItemThread {
public:
    struct Control {
        int id;
        intptr_t param1;
        KyvEventSearchInfo request;
        KyvEventSearchWindow window;
    };

    using IfProgressBarItemThread::IfProgressBarItemThread;

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    void script(int control, int result);
    // Lets every control reach the recorder again.
    void clearScript();
    std::vector<Control> controls() const;
    std::vector<int> controlIds() const;

private:
    mutable std::mutex mutex_;
    std::vector<Control> controls_;
    std::map<int, int> results_;
};

// What the thread reported, in order, as the GUI thread receives it.
struct Report {
    std::string name;
    QUuid id;
    int code = 0;
    QDateTime day;
    qint64 atMs = 0;
};

// Emulator A logged in, TZ Asia/Tokyo, and one search thread of a row over a slot and its list. The search
// callback stands in for the main window's: it hands kind-1 answers to the thread, after putting a scripted
// answer into the buffer or a scripted code in place of the SDK's when a test asks for it.
class SearchThreadFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Options beyond the accepting ones the emulator starts with.
    virtual std::vector<std::string> emulatorOptions() const;

    // Waits for the next report of that name and returns it.
    std::optional<Report> waitForReport(const std::string& name, int patienceMs = 20000);
    std::vector<Report> reports() const { return reports_; }
    int freePlaybackUnits() { return entry(a.dvrId).playbackCount->available(); }
    QUuid search() { return thread->getSnapshot(kSearchTime, kCamera, 0, &slot, a.dvrId, &list); }

    static void scriptAnswer(const std::string& answerName);
    static void scriptCode(intptr_t code);
    static intptr_t standInSearchCallback(intptr_t event, intptr_t data, intptr_t code);

    ScopedTimeZone timeZone{"Asia/Tokyo"};
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder a;
    std::unique_ptr<uint8_t[]> buffer;
    SnapshotResult slot;
    QList<TimeLinePeriod> list;
    RecordingItemThread* thread = nullptr;
    QObject receiver;
    std::vector<Report> reports_;
    size_t readReports_ = 0;
    qint64 startMs_ = 0;
};

} // namespace timelinetest
