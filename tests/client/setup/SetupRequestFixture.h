#pragma once

// A recorder emulator connected through the connection manager, whose settings service handle the settings
// library's stand-in answers as each test scripts it; the calls that the test's requests made, in order.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "ManagerFixture.h"

namespace setuptest {

using testsupport::SettingCall;
using testsupport::SettingExport;
using testsupport::SettingScript;

class SetupRequestFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The calls since SetUp, as "get 1100001", "set 1300003" or "action 76"; every one on A's settings
    // service.
    std::vector<std::string> callNames() const;
    std::vector<SettingCall> newCalls() const;
    // Marks the calls made so far; callNamesSinceMark() gives those made after.
    void markCalls() { callsAtMark = newCalls().size(); }
    std::vector<std::string> callNamesSinceMark() const;
    // The one new call of this export and id; fails the test when there is not exactly one.
    SettingCall onlyCall(SettingExport function, int id) const;

    // The answer to this export and id on A's settings service.
    void answer(SettingExport function, int id, SettingScript script);
    // Answers `result` and runs `fill` with both parameters.
    void answer(SettingExport function, int id, int result, std::function<void(void*, void*)> fill);

    // The main window that the command facade shows the wait cursor for.
    void showWaitCursors();

    testsupport::RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder a;
    KyvHandle settingsService = nullptr;

private:
    size_t baseline = 0;
    size_t callsAtMark = 0;
    QMainWindow mainWindow;
};

// The child of `parent` with that object name; fails the test when there is none.
template <typename T> T* namedChild(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Closes every message box that opens from now on with QTest, and keeps their titles and texts.
class MessageBoxCloser {
public:
    struct Shown {
        QString title;
        QString text;
    };

    MessageBoxCloser();

    std::vector<Shown> shown;

private:
    void closeOpenBox();

    QTimer timer;
};

} // namespace setuptest
