/*
 * Runs one time-line search thread against an emulated recorder and lets a test change what it
 * sees at two points. Controls pass through execute(), which records them and may answer with a
 * scripted result in the recorder's place. Answers pass through the static callback, which may
 * swap in a scripted buffer or code before handing them to the thread. The thread's signals end up
 * in a list of reports that waitForReport() reads forward, running the event loop meanwhile.
 */
#include "SearchThreadFixture.h"

#include <QDateTime>
#include <QTest>

#include <cstring>

#include "TimeLineAnswers.h"

namespace timelinetest {
namespace {

// The callback is static and has no fixture to reach, so its script lives here; the mutex lets the
// test and the callback run on different threads.
std::mutex scriptMutex;
std::unique_ptr<uint8_t[]> scriptedAnswer;
std::optional<intptr_t> scriptedCode;

} // namespace

int RecordingItemThread::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                 intptr_t param2) {
    // Copied out under the lock and used after it, so the call to the recorder runs unlocked and
    // other threads can still script or read controls.
    std::optional<int> scripted;
    {
        std::lock_guard lock(mutex_);
        Control control{id, param1, {}, {}};
        if (id == 39) {
            // The request and its first window are copied now, as param1 points to the caller's
            // memory, which need not outlive the call.
            control.request = *reinterpret_cast<const KyvEventSearchInfo*>(param1);
            control.window = *control.request.windows;
        }
        controls_.push_back(control);
        if (auto found = results_.find(id); found != results_.end())
            scripted = found->second;
    }
    return scripted ? *scripted : IfProgressBarItemThread::execute(recorder, op, service, id, param1, param2);
}

void RecordingItemThread::script(int control, int result) {
    std::lock_guard lock(mutex_);
    results_[control] = result;
}

void RecordingItemThread::clearScript() {
    std::lock_guard lock(mutex_);
    results_.clear();
}

std::vector<RecordingItemThread::Control> RecordingItemThread::controls() const {
    std::lock_guard lock(mutex_);
    return controls_;
}

std::vector<int> RecordingItemThread::controlIds() const {
    std::vector<int> ids;
    for (const Control& control : controls())
        ids.push_back(control.id);
    return ids;
}

void SearchThreadFixture::SetUp() {
    std::vector<std::string> options = acceptingOptions(recordPath("a"));
    for (const std::string& option : emulatorOptions())
        options.push_back(option);
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
    ASSERT_TRUE(emulator->started());
    a.port = emulator->port();
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    buffer = std::make_unique<uint8_t[]>(SnapshotResult::kBufferSize);
    slot.buffer = buffer.get();
    thread = new RecordingItemThread(nullptr, standInSearchCallback);
    startMs_ = QDateTime::currentMSecsSinceEpoch();
    auto add = [this](const char* name, const QUuid& id, int code, const QDateTime& day) {
        reports_.push_back({name, id, code, day, QDateTime::currentMSecsSinceEpoch() - startMs_});
    };
    // The connections name receiver as context, so signals from another thread are queued to the
    // thread it lives in, and reports_ needs no lock.
    QObject::connect(thread, &IfProgressBarItemThread::searchCompleted, &receiver,
                     [add](QUuid id, KyvCode code) { add("searchCompleted", id, code, {}); });
    QObject::connect(thread, &IfProgressBarItemThread::serverBusy, &receiver,
                     [add](QUuid id, QDateTime day) { add("serverBusy", id, 0, day); });
    QObject::connect(thread, &IfProgressBarItemThread::dvrDisconnected, &receiver,
                     [add](QUuid recorder) { add("dvrDisconnected", recorder, 0, {}); });
}

void SearchThreadFixture::TearDown() {
    // The thread goes first, before the manager is torn down. The script outlives a fixture and
    // would change the next test's answers if it stayed.
    delete thread;
    {
        std::lock_guard lock(scriptMutex);
        scriptedAnswer.reset();
        scriptedCode.reset();
    }
    ManagerFixture::TearDown();
}

std::vector<std::string> SearchThreadFixture::emulatorOptions() const {
    // A recording of kind 2 of camera 3 from 10:00:00 to 10:30:00 on that day.
    return {"--event", "2,3," + std::to_string(kDayStart + 36000) + "," + std::to_string(kDayStart + 37800)};
}

// Reading goes on where the last call stopped, and reports passed over are not looked at again:
// with serverBusy before searchCompleted, waiting for searchCompleted and then serverBusy misses
// the first one.
std::optional<Report> SearchThreadFixture::waitForReport(const std::string& name, int patienceMs) {
    std::optional<Report> found;
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (; readReports_ < reports_.size(); ++readReports_) {
                if (reports_[readReports_].name == name) {
                    found = reports_[readReports_++];
                    return true;
                }
            }
            return false;
        },
        patienceMs);
    return arrived ? found : std::nullopt;
}

void SearchThreadFixture::scriptAnswer(const std::string& answerName) {
    std::lock_guard lock(scriptMutex);
    scriptedAnswer = loadAnswer(answerName);
}

void SearchThreadFixture::scriptCode(intptr_t code) {
    std::lock_guard lock(scriptMutex);
    scriptedCode = code;
}

intptr_t SearchThreadFixture::standInSearchCallback(intptr_t event, intptr_t data, intptr_t) {
    const auto* record = reinterpret_cast<const KyvEventSearchInfo*>(data);
    if (record == nullptr || record->userData == nullptr)
        return 0;
    const auto* userData = static_cast<const ProgressBarSearchUserData*>(record->userData);
    if (userData->kind != ProgressBarSearchUserData::kTimeLineRow)
        return 0;
    {
        std::lock_guard lock(scriptMutex);
        if (scriptedAnswer)
            std::memcpy(record->indexBuffer->buffer, scriptedAnswer.get(), record->indexBuffer->size);
        if (scriptedCode)
            event = *scriptedCode;
    }
    // Called after the lock is released, with the scripted bytes already in the request's buffer.
    userData->thread->onReceiveCallback(static_cast<KyvCode>(event), record, 0);
    return 0;
}

} // namespace timelinetest
