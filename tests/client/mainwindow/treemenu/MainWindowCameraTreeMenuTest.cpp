// The live view's camera tree under the operator's hand: the highlight on press, expansion and collapse, and
// the context menus, in the real main window over the real SDK and settings library. Recorder A is the
// emulator of tests/data/camera-tree (camera 0 an enabled IP camera with sound on, 1 a disabled IP camera,
// 2 analog, 3 hidden from the account "ops"); the Camera right of "ops" is given on its command line.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "WaitUntil.h"
#include "core/DVRConnectManager.h"
#include "core/RecorderStore.h"
#include "main/UiGlobalHolder.h"
#include "main/UiMainWindow.h"

namespace {

using namespace std::chrono_literals;

const std::string kData = CAMERA_TREE_DATA;
// SetUp appends the bare file names to this path inside the data folder, so the slash at the end
// is needed.
const std::string kCapabilityFolder = "capability/T2IP_T0_M1_4.5.6/";
const std::vector<std::string> kCapabilityFiles = {"QCam_List.xml", "QCam_Dome-2.xml", "QCam_Bullet-4.xml",
                                                   "QCam_Box-1.xml"};

// The item role whose text the tests compare with "enable" and "disable"; it has to be the one the
// tree's model fills.
constexpr int kStateRole = 40;
// These are rows under recorder A, counted from 0 and passed to cameraOfA and audioOfA, so they
// depend on the order in which the tree lists the cameras.
constexpr int kEnabledCamera = 0;
constexpr int kDisabledCamera = 1;
constexpr int kHiddenCamera = 3;

// Events are processed before each try, because the test occupies the window's own thread and the
// tree could not change while it merely slept.
bool spinUntil(const std::function<bool()>& condition) {
    return testsupport::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        60s, 10ms);
}

// Runs events for the whole time even when none are pending. It serves where there is no condition
// to wait for, such as letting late changes settle or showing that nothing happens.
void spinFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Cuts one 20 x 20 frame out of a strip of icons. The path is relative, so the tests must run
// where "./images" is found; otherwise the image is null, which open() checks once for all tests.
QImage frame(const QString& image, int x) {
    return QPixmap(QStringLiteral("./images/TreeIcon/") + image).copy(x, 0, 20, 20).toImage();
}

QImage decorationOf(const QModelIndex& index) {
    return index.data(Qt::DecorationRole).value<QPixmap>().toImage();
}

// The strip and offset the item's decoration was copied from, as "camera.png 20"; "?" for none.
std::string frameName(const QModelIndex& index) {
    // The offsets are the left edges of the frames, so "camera.png 60" is the fourth frame of its
    // strip. The pixels are compared and the first equal frame wins, so the names tell states
    // apart only as long as the frames differ.
    const std::vector<std::pair<QString, std::vector<int>>> strips = {{"nvr.png", {0, 20, 40, 60}},
                                                                       {"camera.png", {0, 20, 40, 60}},
                                                                       {"camera-invisible.png", {40}},
                                                                       {"voice.png", {0, 20}}};
    const QImage shown = decorationOf(index);
    for (const auto& [image, offsets] : strips) {
        for (const int x : offsets) {
            if (frame(image, x) == shown) {
                return image.toStdString() + " " + std::to_string(x);
            }
        }
    }
    return "?";
}

// Both sides of a comparison are drawn at the same size, so an icon taken from a menu equals one
// loaded separately from the same file.
QImage pictureOf(const QIcon& icon) {
    return icon.pixmap(20, 20).toImage();
}

// The recorder store of the data folder, the account "ops" on each recorder's port in this order.
void storeRecorders(const std::vector<int>& ports) {
    RecorderStore recorderStore;
    QList<DvrConnectionInfo> existing;
    recorderStore.prepareNvrFolder(existing);
    for (const int port : ports) {
        DvrConnectionInfo recorder;
        recorder.dvrId = QUuid::createUuid();
        recorder.ip = QStringLiteral("127.0.0.1");
        recorder.port = port;
        recorder.username = QStringLiteral("ops");
        recorder.password = QStringLiteral("s3cret");
        // The id goes into the list only once its file is written. A failed ASSERT leaves just
        // this function, so the caller has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(recorderStore.writeDvrIni(recorder) && recorderStore.appendDvrList(recorder.dvrId));
    }
}

// The search goes on one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa". stored() needs this, since two equal neighbouring lines share the line break
// between them.
int occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// Answers the next popup menu: notes its entries and its active entry, then chooses the entry of the given
// text, or closes the menu when there is none.
class MenuAnswer {
public:
    // Values copied from the action, so that a test can read them after the menu has closed.
    struct Entry {
        QString text;
        bool enabled = false;
        QImage picture;
    };

    // The tests create the object before the right click, since the click may not return until the
    // menu is answered. The timer is a member, so its connection to this object ends with it.
    explicit MenuAnswer(QString choice = QString()) : choice_(std::move(choice)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }

    // Stays false as long as no menu has appeared, which is how a test shows that an item has
    // none.
    bool seen = false;
    std::vector<Entry> entries;
    QString active;

    // The pointer leads into the entries vector and is null when no entry has the text; of several
    // equal texts the first is returned.
    const Entry* entry(const QString& text) const {
        for (const Entry& each : entries) {
            if (each.text == text) {
                return &each;
            }
        }
        return nullptr;
    }

private:
    void answer() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        // One object answers one menu. Stopping first also keeps the timer from noting the entries
        // again if the key click below runs events.
        timer_.stop();
        seen = true;
        // Read before setActiveAction changes it, so this is the entry the menu itself had marked
        // when it opened.
        active = menu->activeAction() != nullptr ? menu->activeAction()->text() : QString();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            entries.push_back({action->text(), action->isEnabled(), pictureOf(action->icon())});
            // The loop goes on after a match, so that the entries behind the chosen one are noted
            // too.
            chosen = action->text() == choice_ ? action : chosen;
        }
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        // The choice goes through the menu's own key handling, as an operator's would, instead of
        // triggering the action directly.
        QTest::keyClick(menu, Qt::Key_Return);
    }

    QString choice_;
    QTimer timer_;
};

// Each test calls open() itself, because the Camera right and the further recorders differ between
// tests. SetUp only prepares the data folder, and TearDown takes down the window and the
// connection manager, so that the next test in the same process starts anew.
class CameraTreeMenu : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& name : kCapabilityFiles) {
            // The files are in place before open() creates the window, so they are there from the
            // first connection on. copy_file fails on an existing target, so the data folder has
            // to be a new one for each test.
            const std::filesystem::path cached = dataFolder.dataFile(kCapabilityFolder + name);
            std::filesystem::create_directories(cached.parent_path());
            std::filesystem::copy_file(kData + "/" + name, cached);
        }
    }

    void TearDown() override {
        // The window goes first, while the shared widgets and the manager it works with still
        // exist.
        window.reset();
        UiGlobalHolder::getInstance()->releaseWidgets();
        // The manager can be absent, for instance when open() failed before creating the window.
        // Otherwise it is closed and waited for before the delete, so that its work has ended when
        // its memory is released.
        if (DVRConnectManager* manager = DVRConnectManager::getInstance(true)) {
            DVRConnectManager::returnInstance();
            manager->close();
            manager->wait();
            delete manager;
        }
        DVRConnectManager::allowNewInstanceAfterTermination();
    }

    // Emulator A with the Camera right word of "ops", the recorders A and then those on `otherPorts` in the
    // store, and the window shown once A's four cameras are in the tree and the tree has come to rest.
    void open(int cameraRight, std::vector<int> otherPorts = {}) {
        // Port 0 lets the system pick a free port, which is read back below for the store. The
        // last setting ends in the right itself: open(1) gives "4100002/1/14:1" and open(0) gives
        // "4100002/1/14:0".
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--user", "ops:s3cret", "--port", "0", "--record", recordPath, "--setting-file", kData + "/recorder.txt",
            "--setting-reply-file", kData + "/replies.txt", "--setting", "4100002/1/14:" + std::to_string(cameraRight)});
        ASSERT_TRUE(emulator->started());
        // A is put in front, so it is row 0 of the tree whatever else is stored. With {portOfB}
        // the list becomes A, B, and B is row 1.
        otherPorts.insert(otherPorts.begin(), emulator->port());
        ASSERT_NO_FATAL_FAILURE(storeRecorders(otherPorts));
        window = std::make_unique<MainWindow>(nullptr, 0);
        window->resize(1280, 1024);
        window->show();
        view = qobject_cast<QTreeView*>(UiGlobalHolder::getInstance()->getCameraTreeView());
        ASSERT_NE(view, nullptr);
        // Without the image files, missing decorations and missing frames would both be null
        // images and compare as equal, so the test stops here instead.
        ASSERT_FALSE(frame("nvr.png", 0).isNull());
        // Both are needed: the four camera rows alone do not show that the recorder's state has
        // become "enable".
        ASSERT_TRUE(spinUntil([this] {
            return model()->rowCount(recorderA()) == 4 && recorderA().data(kStateRole).toString() == "enable";
        }));
        // Updates that arrive after the condition is met could move the highlight or rebuild items
        // in the middle of a test.
        spinFor(500ms);
        ASSERT_TRUE(view->isVisible());
    }

    QAbstractItemModel* model() const { return view->model(); }
    // The indexes are looked up at each call instead of being kept, because a QModelIndex is not
    // valid beyond a change of the model's structure. The audio item is the first child of its
    // camera.
    QModelIndex recorderA() const { return model()->index(0, 0); }
    QModelIndex cameraOfA(int row) const { return model()->index(row, 0, recorderA()); }
    QModelIndex audioOfA(int camera) const { return model()->index(0, 0, cameraOfA(camera)); }

    // visualRect is empty for an item under a collapsed parent, so a test has to expand the
    // parents before it presses or right-clicks an item.
    QPoint pointOf(const QModelIndex& index) const { return view->visualRect(index).center(); }

    void press(const QModelIndex& index) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pointOf(index));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pointOf(index));
    }

    // A right click on the item as the window system delivers it: the press, then the context-menu event.
    void rightClick(const QModelIndex& index) {
        const QPoint point = pointOf(index);
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, point);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, point);
        // QTest's mouse events do not bring about a context-menu event, so it is sent by hand,
        // with the position both in the viewport and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        spinFor(100ms);
    }

    void expandCamera(int camera) {
        // The recorder is opened before the camera, so that the audio item below becomes visible.
        // Expanding a camera also highlights it, so a test that needs another starting point must
        // press that item afterwards.
        view->expand(recorderA());
        view->expand(cameraOfA(camera));
        spinFor(50ms);
    }

    // Compares whole lines: with the line breaks around it, "type=14:1" is not found in a line
    // that ends in "type=14:10". The break put before the body lets its first line match too, and
    // a line that is stored twice counts as a failure.
    bool stored(const std::string& line) {
        std::string body;
        EXPECT_EQ(emulator->control("GET", "/emulator/settings", "", &body), 200);
        return occurrences("\n" + body, "\n" + line + "\n") == 1;
    }

    // Counts since the emulator started, over the recorded request bodies, and a body with two
    // such requests counts twice. Tests therefore compare the number before and after an action.
    // The closing quote keeps a name such as "350" out.
    int settingWritesSent() const {
        int writes = 0;
        for (const std::string& body :
             testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService")) {
            writes += occurrences(body, "<Request name=\"35\"");
        }
        return writes;
    }

    // Declared first because recordPath is built from it. Members are destroyed in reverse, so the
    // folder outlives the emulator that writes its record there.
    testsupport::ScopedDataFolder dataFolder;
    std::string recordPath = dataFolder.path() + "/requests.record";
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    std::unique_ptr<MainWindow> window;
    QTreeView* view = nullptr;
};

TEST_F(CameraTreeMenu, PressExpandAndCollapseMoveTheOneHighlight) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    expandCamera(kEnabledCamera);
    // expandCamera has just highlighted the camera, so this press moves the highlight to the
    // recorder and gives the test a known start.
    press(recorderA());
    ASSERT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 0");

    // The audio item highlights its camera.
    press(audioOfA(kEnabledCamera));
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 20");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");

    // A second press on the same item must leave the highlight as it is, not toggle it.
    press(audioOfA(kEnabledCamera));
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 20");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");
    EXPECT_EQ(frameName(audioOfA(kEnabledCamera)), "voice.png 0");

    // The camera was the highlighted item: the recorder's press puts it back.
    press(recorderA());
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 0");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 20");

    // The hidden camera has a single frame to show, so its press changes no picture, and the
    // recorder keeps its highlighted frame.
    press(cameraOfA(kHiddenCamera));
    EXPECT_EQ(frameName(cameraOfA(kHiddenCamera)), "camera-invisible.png 40");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 20");

    // A disabled camera's highlighted frame, then back to the recorder.
    press(cameraOfA(kDisabledCamera));
    EXPECT_EQ(frameName(cameraOfA(kDisabledCamera)), "camera.png 60");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");
    press(recorderA());
    EXPECT_EQ(frameName(cameraOfA(kDisabledCamera)), "camera.png 40");

    // Collapsing a camera puts the highlighted recorder's normal frame back; it stays the highlighted item.
    view->collapse(cameraOfA(kEnabledCamera));
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");
    press(recorderA());
    EXPECT_EQ(frameName(recorderA()), "nvr.png 20");

    // Expanding a camera highlights it.
    view->expand(cameraOfA(kEnabledCamera));
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 20");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");
}

TEST_F(CameraTreeMenu, EnablingADisabledCameraShowsItAtOnceAndWritesTheSetting) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    view->expand(recorderA());
    spinFor(50ms);
    // Stays at -1 if the camera is never shown as enabled, so the comparison with writesBefore
    // then fails.
    int writesWhenShown = -1;
    // Notes how many writes the emulator had recorded at the moment the tree showed the camera as
    // enabled. If that equals writesBefore, the tree changed before the write was recorded. The
    // role and state checks skip other changes of the same item.
    QObject::connect(model(), &QAbstractItemModel::dataChanged, view,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         if (from == cameraOfA(kDisabledCamera) && roles.contains(Qt::DecorationRole) &&
                             from.data(kStateRole).toString() == "enable") {
                             writesWhenShown = settingWritesSent();
                         }
                     });
    // Taken after the window has settled, so writes made while it opened are not charged to the
    // menu.
    const int writesBefore = settingWritesSent();

    MenuAnswer answer(QStringLiteral("Enable"));
    rightClick(cameraOfA(kDisabledCamera));

    ASSERT_TRUE(answer.seen);
    ASSERT_EQ(answer.entries.size(), 2u);
    EXPECT_EQ(answer.entries[0].text, "Enable");
    EXPECT_EQ(answer.entries[1].text, "Disable");
    // The menu opens with the current state marked, and that entry carries the "2-up" picture
    // while the other carries "1-up".
    EXPECT_EQ(answer.active, "Disable");
    EXPECT_TRUE(answer.entries[0].enabled && answer.entries[1].enabled);
    EXPECT_EQ(answer.entries[0].picture, pictureOf(QIcon("./images/SelectIcon/1-up.png")));
    EXPECT_EQ(answer.entries[1].picture, pictureOf(QIcon("./images/SelectIcon/2-up.png")));
    EXPECT_EQ(writesWhenShown, writesBefore);
    EXPECT_EQ(cameraOfA(kDisabledCamera).data(kStateRole).toString(), "enable");
    EXPECT_EQ(frameName(cameraOfA(kDisabledCamera)), "camera.png 20");
    EXPECT_TRUE(stored("2100002/1/38/type=14:1"));
    // The menu's editable tree mode ends with it.
    EXPECT_FALSE(model()->flags(cameraOfA(kEnabledCamera)).testFlag(Qt::ItemIsEditable));
}

TEST_F(CameraTreeMenu, WithoutTheCameraRightBothSwitchesAreDisabled) {
    ASSERT_NO_FATAL_FAILURE(open(0));
    expandCamera(kEnabledCamera);
    for (const QModelIndex& item : {cameraOfA(kDisabledCamera), audioOfA(kEnabledCamera)}) {
        // Without a choice the menu is closed again, so this test sees the entries but triggers
        // none of them.
        MenuAnswer answer;
        rightClick(item);
        ASSERT_TRUE(answer.seen);
        ASSERT_EQ(answer.entries.size(), 2u);
        EXPECT_FALSE(answer.entries[0].enabled);
        EXPECT_FALSE(answer.entries[1].enabled);
    }
    // The stored value is still 0, where the test that enables this camera ends with 1.
    EXPECT_TRUE(stored("2100002/1/38/type=14:0"));
}

TEST_F(CameraTreeMenu, NoMenuOnAHiddenCameraOrADisabledItemOfADisconnectedRecorder) {
    // Starting and stopping an emulator yields a port that was free a moment ago and has no
    // listener now, so recorder B stays disconnected.
    auto stopped = std::make_unique<testsupport::RecorderEmulatorProcess>();
    ASSERT_TRUE(stopped->started());
    const int portOfB = stopped->port();
    stopped.reset();
    ASSERT_NO_FATAL_FAILURE(open(1, {portOfB}));
    view->expand(recorderA());
    spinFor(50ms);
    const QModelIndex recorderB = model()->index(1, 0);
    ASSERT_EQ(recorderB.data(kStateRole).toString(), "disable");

    for (const QModelIndex& item : {cameraOfA(kHiddenCamera), recorderB}) {
        MenuAnswer answer;
        rightClick(item);
        // Gives the 10 ms timer several more chances to find a late menu, so that an unseen menu
        // means there was none.
        spinFor(100ms);
        EXPECT_FALSE(answer.seen) << item.data(Qt::DisplayRole).toString().toStdString();
    }
}

TEST_F(CameraTreeMenu, SwitchingAnIpCamerasAudioOffWritesItsFlagAndShowsItOff) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    expandCamera(kEnabledCamera);
    ASSERT_EQ(audioOfA(kEnabledCamera).data(kStateRole).toString(), "enable");

    // The camera's sound starts on, so "Off" is the entry that changes something; the active entry
    // is "On".
    MenuAnswer answer(QStringLiteral("Off"));
    rightClick(audioOfA(kEnabledCamera));

    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.active, "On");
    EXPECT_EQ(answer.entry("On")->picture, pictureOf(QIcon("./images/SelectIcon/2-up.png")));
    EXPECT_TRUE(stored("2120003/0/38/type=6:0"));
    EXPECT_EQ(audioOfA(kEnabledCamera).data(kStateRole).toString(), "disable");
    EXPECT_EQ(frameName(audioOfA(kEnabledCamera)), "voice.png 20");
}

TEST_F(CameraTreeMenu, ClosingTheMenuChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    view->expand(recorderA());
    spinFor(50ms);
    const int writesBefore = settingWritesSent();

    MenuAnswer answer;
    rightClick(cameraOfA(kEnabledCamera));

    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.active, "Enable");
    // The emulator's record shows that no write was sent, which a look at the unchanged tree alone
    // could not prove.
    EXPECT_EQ(settingWritesSent(), writesBefore);
    EXPECT_EQ(cameraOfA(kEnabledCamera).data(kStateRole).toString(), "enable");
}

} // namespace
