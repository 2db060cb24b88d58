/*
 * Connects one stored recorder through the connection manager before a test and tells the settings
 * calls that the test causes apart from those of connecting. SetUp() keeps the service handle for
 * comparison and notes how long the call log is; newCalls() slices the log from there, and the
 * name and lookup helpers build on that slice. answer() scripts replies for the same handle, so it
 * needs SetUp() to have run. A polling timer clicks away modal message boxes that would otherwise
 * hold up the test.
 */
#include "SetupRequestFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "core/CurrentSetupDevice.h"
#include "core/ServiceNumbers.h"
#include "interface/shell/UiGlobalHolder.h"

namespace setuptest {

namespace {

std::string nameOf(SettingExport function) {
    switch (function) {
    case SettingExport::Get:
        return "get";
    case SettingExport::Set:
        return "set";
    case SettingExport::Action:
        return "action";
    }
    return "?";
}

} // namespace

void SetupRequestFixture::SetUp() {
    a.port = emulator.port();
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    settingsService = manager->getServiceHandle(a.dvrId, kSettingsService, true);
    ASSERT_NE(settingsService, nullptr);
    // The pointer stays behind for comparison, but the handle itself must go back: while it is
    // held, requests on this service fail without reaching the library.
    manager->returnServiceHandle(a.dvrId, kSettingsService);
    baseline = settings.calls().size();
}

void SetupRequestFixture::TearDown() {
    // mainWindow dies with the fixture, so the global holder must let go of it first.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    setCurrentSetupDevice(QUuid());
    ManagerFixture::TearDown();
}

std::vector<SettingCall> SetupRequestFixture::newCalls() const {
    const std::vector<SettingCall> all = settings.calls();
    return std::vector<SettingCall>(all.begin() + static_cast<std::ptrdiff_t>(baseline), all.end());
}

std::vector<std::string> SetupRequestFixture::callNames() const {
    std::vector<std::string> names;
    for (const SettingCall& call : newCalls()) {
        EXPECT_EQ(call.handle, settingsService) << call.id;
        names.push_back(nameOf(call.function) + " " + std::to_string(call.id));
    }
    return names;
}

std::vector<std::string> SetupRequestFixture::callNamesSinceMark() const {
    const std::vector<std::string> names = callNames();
    // The mark is capped at the list's size, so the start can never lie past the end.
    return {names.begin() + static_cast<std::ptrdiff_t>(std::min(callsAtMark, names.size())), names.end()};
}

SettingCall SetupRequestFixture::onlyCall(SettingExport function, int id) const {
    std::vector<SettingCall> found;
    for (const SettingCall& call : newCalls()) {
        if (call.function == function && call.id == id) {
            found.push_back(call);
        }
    }
    EXPECT_EQ(found.size(), 1u) << nameOf(function) << " " << id;
    // EXPECT_EQ does not leave the function, so a missing call still needs a value to return.
    return found.empty() ? SettingCall{} : found.front();
}

void SetupRequestFixture::answer(SettingExport function, int id, SettingScript script) {
    settings.script(function, settingsService, id, std::move(script));
}

void SetupRequestFixture::answer(SettingExport function, int id, int result,
                                 std::function<void(void*, void*)> fill) {
    SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
    script.fill = std::move(fill);
    answer(function, id, std::move(script));
}

void SetupRequestFixture::showWaitCursors() {
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
}

MessageBoxCloser::MessageBoxCloser() {
    // A modal box runs its own event loop, which keeps delivering this timer while the opening
    // code waits.
    QObject::connect(&timer, &QTimer::timeout, [this] { closeOpenBox(); });
    timer.start(10);
}

void MessageBoxCloser::closeOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->buttons().isEmpty()) {
        return;
    }
    // The texts are read before the click, because the click can end the box's life.
    shown.push_back({box->windowTitle(), box->text()});
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
}

} // namespace setuptest
