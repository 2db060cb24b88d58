/*
 * Builds the setup tree widget on a running connection manager and gives tests the means to steer
 * and inspect it. Scripts for the settings library write the recorders' lists straight into the
 * caller's buffers, so the tree fills itself by its normal requests. The order matters: the
 * recorders are stored and the manager started, then the lists are scripted, since per-recorder
 * scripts need the handles of a connected recorder, and only then is the tree built. After that,
 * tests find rows through the model, click them in the view and wait with events running.
 */
#include "SetupTreeWidgetFixture.h"

#include <QTest>
#include <QTreeView>

#include <cstring>

#include "RecordingPages.h"
#include "WaitWithEvents.h"
#include "core/CurrentSetupDevice.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/UiSetupTreeModel.h"

namespace setuptreewidgettest {

namespace {

constexpr int kNetworkId = 1200000;

using testsupport::SettingExport;
using testsupport::SettingScript;

// A script that reports success and lets the given function write the answer into the request's
// buffers.
SettingScript filling(std::function<void(void*, void*)> fill) {
    SettingScript script = SettingScript::answering(KYVCODE_S_OKAY);
    script.fill = std::move(fill);
    return script;
}

// Caps a list at what the caller's buffer holds: three cameras with a capacity of two are answered
// as two.
int within(size_t count, int capacity) {
    return static_cast<int>(std::min(count, static_cast<size_t>(capacity)));
}

// The scripts of the four list requests, in the order camera list, alarm list, user count, user list.
std::array<SettingScript, 4> listScripts(const RecorderLists& lists) {
    // Each function captures the lists by value, because it runs later, when the tree sends its
    // request and the caller's lists may be gone.
    return {filling([lists](void*, void* second) {
                auto* list = static_cast<CameraSettingList*>(second);
                list->count = within(lists.cameras.size(), list->capacity);
                for (int camera = 0; camera < list->count; ++camera) {
                    list->records[camera].cameraNumber = lists.cameras[static_cast<size_t>(camera)];
                }
            }),
            filling([lists](void*, void* second) {
                auto* list = static_cast<AlarmList*>(second);
                list->count = within(lists.alarms.size(), list->capacity);
                for (int alarm = 0; alarm < list->count; ++alarm) {
                    list->rules[alarm].alarmId = lists.alarms[static_cast<size_t>(alarm)];
                }
            }),
            filling([lists](void*, void* second) {
                // The count request reports the full number of users with no cap, since it fills
                // no entries; the list request below caps at the capacity.
                static_cast<SettingListHeader*>(second)->count = static_cast<int32_t>(lists.users.size());
            }),
            filling([lists](void*, void* second) {
                auto* list = static_cast<SettingListHeader*>(second);
                list->count = within(lists.users.size(), list->capacity);
                auto* users = static_cast<UserEntry*>(list->entries);
                for (int index = 0; index < list->count; ++index) {
                    UserEntry& user = users[index];
                    // Ids start at 7 so that they differ from the row: with the default lists
                    // "admin" is 7 and "guest" is 8.
                    user.id = 7 + index;
                    std::strncpy(user.account.userName, lists.users[static_cast<size_t>(index)].c_str(),
                                 sizeof(user.account.userName) - 1);
                    user.account.cameraCount = static_cast<int32_t>(lists.cameraRights.size());
                    std::copy(lists.cameraRights.begin(), lists.cameraRights.end(), user.account.cameras);
                    // Copies as many bytes as the record's rights field has, so the twelve values
                    // must be at least that large.
                    std::memcpy(&user.rights, lists.rights.data(), sizeof(user.rights));
                }
            })};
}

} // namespace

// The window is announced before any tree exists, and the journal starts empty so that calls from
// an earlier test do not count.
void SetupTreeWidgetFixture::SetUp() {
    pageJournal().clear();
    UiGlobalHolder::getInstance()->setMainWindow(&window);
    // Every recorder that connects reports this server name.
    settings.scriptAnyHandle(SettingExport::Get, kNetworkId, filling([](void*, void* second) {
                                 std::strcpy(static_cast<NetworkSettingRecord*>(second)->serverName, "Lobby");
                             }));
}

// Takes things down in reverse: the tester goes before the tree whose model it watches, and the
// tree before the window it shows its pages in. The journal is cleared after the tree is gone, so
// notes made during its destruction do not reach the next test. The base class comes last, when
// nothing here uses its manager any more.
void SetupTreeWidgetFixture::TearDown() {
    modelTester.reset();
    tree.reset();
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    pageJournal().clear();
    setCurrentSetupDevice(QUuid());
    ManagerFixture::TearDown();
}

std::unique_ptr<testsupport::RecorderEmulatorProcess> SetupTreeWidgetFixture::startEmulator(const std::string& name) {
    // Port 0 lets the system pick a free port, so the real one must be read from port()
    // afterwards.
    return std::make_unique<testsupport::RecorderEmulatorProcess>(
        std::vector<std::string>{"--user", "admin:s3cret", "--record", recordPath(name), "--port", "0"});
}

managertest::StoredRecorder SetupTreeWidgetFixture::recorderOn(uint16_t port) {
    managertest::StoredRecorder recorder;
    recorder.port = port;
    recorder.user = "admin";
    return recorder;
}

void SetupTreeWidgetFixture::startManager(std::vector<managertest::StoredRecorder*> stored,
                                          std::vector<managertest::StoredRecorder*> connected,
                                          std::chrono::milliseconds checkInterval) {
    store(stored);
    ASSERT_NE(start(checkInterval), nullptr);
    for (managertest::StoredRecorder* recorder : connected) {
        // A failed assertion leaves only this helper; the calling test goes on unless it checks
        // for fatal failures itself.
        ASSERT_TRUE(log.waitFor("deviceConnected", recorder->dvrId));
    }
}

void SetupTreeWidgetFixture::answerLists(const QUuid& recorder, const RecorderLists& lists) {
    // The handles are read now, so the recorder must already be connected, and the scripts apply
    // to these handles only.
    const DvrConnectionInfo listed = entry(recorder);
    const std::array<SettingScript, 4> scripts = listScripts(lists);
    settings.script(SettingExport::Get, listed.handles[kCameraService].handle, kCameraListId, scripts[0]);
    settings.script(SettingExport::Get, listed.handles[kAlarmService].handle, kAlarmListId, scripts[1]);
    settings.script(SettingExport::Get, listed.handles[kSystemService].handle, kUserCountId, scripts[2]);
    settings.script(SettingExport::Get, listed.handles[kSystemService].handle, kUserListId, scripts[3]);
}

// Needs no handles, so it can be called before a recorder connects.
void SetupTreeWidgetFixture::answerListsOfEveryRecorder(const RecorderLists& lists) {
    const std::array<SettingScript, 4> scripts = listScripts(lists);
    settings.scriptAnyHandle(SettingExport::Get, kCameraListId, scripts[0]);
    settings.scriptAnyHandle(SettingExport::Get, kAlarmListId, scripts[1]);
    settings.scriptAnyHandle(SettingExport::Get, kUserCountId, scripts[2]);
    settings.scriptAnyHandle(SettingExport::Get, kUserListId, scripts[3]);
}

void SetupTreeWidgetFixture::buildTree() {
    tree = std::make_unique<UiTreeViewWidget>(nullptr);
    // Has to happen before show(), so that the first page the tree enters is already a recording
    // one.
    registerRecordingPages();
    tree->show();
    // Waits for both a model and a selection. The tester can only be attached to an existing
    // model, so it watches changes from here on.
    ASSERT_TRUE(waitFor([this] { return model() != nullptr && selected() != nullptr; }));
    modelTester = std::make_unique<QAbstractItemModelTester>(model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// Only A is waited for, as nothing is expected to answer B's port. A's lists are scripted before
// the tree is built, so its first requests already find them.
void SetupTreeWidgetFixture::buildWithAAndB(const RecorderLists& lists) {
    emulatorA = startEmulator("a");
    a = recorderOn(emulatorA->port());
    b = recorderOn(1);
    startManager({&a, &b}, {&a});
    answerLists(a.dvrId, lists);
    buildTree();
}

QTreeView* SetupTreeWidgetFixture::view() const {
    return tree->findChild<QTreeView*>(QStringLiteral("treeView"));
}

UiSetupTreeModel* SetupTreeWidgetFixture::model() const {
    // Gives null while the view has no model yet, which buildTree() relies on.
    return qobject_cast<UiSetupTreeModel*>(view()->model());
}

SetupTreeItem* SetupTreeWidgetFixture::node(const QModelIndex& index) const {
    return model()->itemFromIndex(index);
}

// Row 0 below row 0: "NVR Management" under "CMS Setting".
QModelIndex SetupTreeWidgetFixture::nvrManagementIndex() const {
    return model()->index(0, 0, model()->index(0, 0));
}

// The result is invalid when the recorder is not listed, so tests can also use it to check that a
// recorder has gone.
QModelIndex SetupTreeWidgetFixture::recorderIndex(const QUuid& recorder) const {
    const QModelIndex parent = nvrManagementIndex();
    for (int row = 0; row < model()->rowCount(parent); ++row) {
        if (node(model()->index(row, 0, parent))->device() == recorder) {
            return model()->index(row, 0, parent);
        }
    }
    return QModelIndex();
}

QModelIndex SetupTreeWidgetFixture::branchChild(const QUuid& recorder, SetupNodeKind kind, int row) const {
    const QModelIndex owner = recorderIndex(recorder);
    for (int branch = 0; branch < model()->rowCount(owner); ++branch) {
        const QModelIndex index = model()->index(branch, 0, owner);
        if (node(index)->kind() == kind) {
            // A row past the branch's end yields an invalid index, just like a branch that is not
            // found.
            return row < 0 ? index : model()->index(row, 0, index);
        }
    }
    return QModelIndex();
}

QStringList SetupTreeWidgetFixture::childTexts(const QModelIndex& parent) const {
    QStringList texts;
    for (int row = 0; row < model()->rowCount(parent); ++row) {
        texts << model()->index(row, 0, parent).data().toString();
    }
    return texts;
}

SetupTreeItem* SetupTreeWidgetFixture::selected() const {
    const QModelIndexList rows = view()->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? nullptr : node(rows.first());
}

void SetupTreeWidgetFixture::click(const QModelIndex& index) {
    ASSERT_TRUE(index.isValid());
    // A row under a collapsed parent has no visible rectangle to click, so the rows above are
    // opened first. Scrolling then brings the row inside the viewport, where the mouse event is
    // sent.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        view()->expand(above);
    }
    view()->scrollTo(index);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->visualRect(index).center());
}

bool SetupTreeWidgetFixture::waitFor(const std::function<bool()>& condition) {
    // Gives up after 60 seconds and returns false, so callers must check the result.
    return testsupport::waitWithEvents(condition, std::chrono::seconds(60));
}

// Matches on the handle the recorder has at the time of this call, so requests sent on a
// different, earlier handle are not counted.
int SetupTreeWidgetFixture::requestsOf(const QUuid& recorder, int service, int id) const {
    const KyvHandle handle = entry(recorder).handles[static_cast<size_t>(service)].handle;
    int found = 0;
    for (const testsupport::SettingCall& call : settings.calls()) {
        found += call.function == SettingExport::Get && call.handle == handle && call.id == id ? 1 : 0;
    }
    return found;
}

} // namespace setuptreewidgettest
