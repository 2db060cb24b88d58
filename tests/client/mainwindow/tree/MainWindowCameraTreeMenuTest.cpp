// The live view's camera tree under the operator's hand: the highlight on press, expansion and collapse, and
// the context menus, in the real main window over the real SDK and settings library. Recorder A is the
// emulator of tests/data/camera-tree (camera 0 an enabled IP camera with sound on, 1 a disabled IP camera,
// 2 analog, 3 hidden from the account "ops"); the Camera right of "ops" is given on its command line.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include "CameraTreeWindowFixture.h"
#include "MenuAnswer.h"
#include "RecorderEmulatorProcess.h"
#include "WaitWithEvents.h"

namespace {

using cameratreetest::MenuAnswer;
using namespace std::chrono_literals;

const std::string kData = CAMERA_TREE_DATA;
// Beside those of the fixture.
const std::string kCapabilityFolder = "capability/T2IP_T0_M1_4.5.6/";
const std::vector<std::string> kCapabilityFiles = {"QCam_Bullet-4.xml", "QCam_Box-1.xml"};

// The role under which a tree item gives its state, compared here with the texts "enable" and
// "disable".
constexpr int kStateRole = 40;
// A camera's number is also its row under the recorder's node.
constexpr int kEnabledCamera = 0;
constexpr int kDisabledCamera = 1;
constexpr int kHiddenCamera = 3;

// Copies the 20 x 20 frame that starts at x. A missing strip gives a null image, which is why open
// checks one frame before a test compares pictures.
QImage frame(const QString& image, int x) {
    return QPixmap(QStringLiteral("./images/TreeIcon/") + image).copy(x, 0, 20, 20).toImage();
}

QImage decorationOf(const QModelIndex& index) {
    return index.data(Qt::DecorationRole).value<QPixmap>().toImage();
}

// The strip and offset the item's decoration was copied from, as "camera.png 20"; "?" for none.
std::string frameName(const QModelIndex& index) {
    // Searched in this order, and the first equal picture wins, so of two frames with the same
    // pixels the earlier one gives the name.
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

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// Runs recorder A from the settings file kept with the tests, in place of one written by the base
// fixture. Each test calls open first, with the Camera right it needs, because the view and the
// index helpers built on it work only after that.
class CameraTreeMenu : public cameratreetest::CameraTreeWindowFixture {
protected:
    void SetUp() override {
        // The base comes first, as it creates the capability folder that the copies below go into.
        CameraTreeWindowFixture::SetUp();
        for (const std::string& name : kCapabilityFiles) {
            std::filesystem::copy_file(kData + "/" + name, dataFolder.dataFile(kCapabilityFolder + name));
        }
    }

    // Emulator A with the Camera right word of "ops", connected, and the window shown once A's four cameras
    // are in the tree and the tree has come to rest.
    void open(int cameraRight) {
        a.recordPath = dataFolder.path() + "/a.record";
        // The right is passed as one more setting beside the file: open(1) gives "4100002/1/14:1".
        // Port 0 lets the emulator choose a port, which is read back below for the stored
        // connection.
        a.emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--user", "ops:s3cret", "--port", "0", "--record", a.recordPath, "--setting-file",
            kData + "/recorder.txt", "--setting-reply-file", kData + "/replies.txt", "--setting",
            "4100002/1/14:" + std::to_string(cameraRight)});
        ASSERT_TRUE(a.emulator->started());
        a.port = a.emulator->port();
        ASSERT_NO_FATAL_FAILURE(connectAll({&a}));
        makeWindow()->resize(1280, 1024);
        window->show();
        view = treeView();
        ASSERT_NE(view, nullptr);
        ASSERT_FALSE(frame("nvr.png", 0).isNull());
        // The camera count and the recorder's state are both awaited, as a tree that holds the
        // four cameras need not show the recorder as connected yet.
        ASSERT_TRUE(spinUntil([this] { return loaded(0, 4) && recorderA().data(kStateRole) == "enable"; }));
        // Lets updates that are still queued run out, since a rebuild in the middle of a test
        // would replace the model under its indices.
        testsupport::handleEventsFor(500ms);
        ASSERT_TRUE(view->isVisible());
    }

    // Asked of the view each time, because a rebuild replaces the model. The index helpers below
    // start from here, so a test calls them afresh and does not keep an index across event
    // handling.
    QAbstractItemModel* model() const { return view->model(); }
    QModelIndex recorderA() const { return model()->index(0, 0); }
    QModelIndex cameraOfA(int row) const { return model()->index(row, 0, recorderA()); }
    // The audio item is the first child of its camera.
    QModelIndex audioOfA(int camera) const { return model()->index(0, 0, cameraOfA(camera)); }

    // The item's parents must be expanded, since the point comes from the item's rectangle in the
    // view.
    void press(const QModelIndex& index) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pointOf(index));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pointOf(index));
    }

    // Expanding a camera also moves the highlight to it, so a test that follows the highlight
    // presses an item afterwards to get a known start.
    void expandCamera(int camera) {
        view->expand(recorderA());
        view->expand(cameraOfA(camera));
        testsupport::handleEventsFor(50ms);
    }

    // Looks for the whole line, present exactly once. The line breaks around it keep
    // "2100002/1/38/type=14:1" from matching a line that ends in "14:10", and the one put before
    // the body lets its first line match.
    bool stored(const std::string& line) {
        std::string body;
        EXPECT_EQ(a.emulator->control("GET", "/emulator/settings", "", &body), 200);
        return occurrences("\n" + body, "\n" + line + "\n") == 1;
    }

    int settingWritesSent() const {
        // Counts the requests inside the bodies and not the bodies, as one posted body may carry
        // several.
        int writes = 0;
        for (const std::string& body : settingRequests(a)) {
            writes += occurrences(body, "<Request name=\"35\"");
        }
        return writes;
    }

    cameratreetest::TreeRecorder a;
    QTreeView* view = nullptr;
};

// In camera.png the frames at 0 and 20 are the normal and the highlighted one of an enabled
// camera, those at 40 and 60 the same pair for a disabled one. The frames of nvr.png at 0 and 20
// are the pair of the connected recorder.
TEST_F(CameraTreeMenu, PressExpandAndCollapseMoveTheOneHighlight) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    expandCamera(kEnabledCamera);
    press(recorderA());
    ASSERT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 0");

    // The audio item highlights its camera.
    press(audioOfA(kEnabledCamera));
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 20");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");

    // A second press on the same item must change nothing: the highlight is no toggle, and the
    // audio item keeps its own normal frame.
    press(audioOfA(kEnabledCamera));
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 20");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 0");
    EXPECT_EQ(frameName(audioOfA(kEnabledCamera)), "voice.png 0");

    // The camera was the highlighted item: the recorder's press puts it back.
    press(recorderA());
    EXPECT_EQ(frameName(cameraOfA(kEnabledCamera)), "camera.png 0");
    EXPECT_EQ(frameName(recorderA()), "nvr.png 20");

    // A hidden camera does not take the highlight: it keeps its one frame, and the recorder stays
    // at "nvr.png 20".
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
    testsupport::handleEventsFor(50ms);
    // -1 stands for a change that was not seen, so the comparison with writesBefore below also
    // proves that the signal came.
    int writesWhenShown = -1;
    // Notes how many writes had been sent when the camera's item came to look enabled. A count
    // equal to the one before the menu shows that the tree changed before the setting was sent.
    QObject::connect(model(), &QAbstractItemModel::dataChanged, view,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         if (from == cameraOfA(kDisabledCamera) && roles.contains(Qt::DecorationRole) &&
                             from.data(kStateRole).toString() == "enable") {
                             writesWhenShown = settingWritesSent();
                         }
                     });
    const int writesBefore = settingWritesSent();

    // Made before the right click, since the menu is answered while rightClick is still running.
    MenuAnswer answer(QStringLiteral("Enable"));
    rightClick(cameraOfA(kDisabledCamera));

    ASSERT_TRUE(answer.seen);
    ASSERT_EQ(answer.entries.size(), 2u);
    EXPECT_EQ(answer.entries[0].text, "Enable");
    EXPECT_EQ(answer.entries[1].text, "Disable");
    // The active entry is the camera's state at the time the menu opened, before the choice took
    // effect.
    EXPECT_EQ(answer.active, "Disable");
    EXPECT_TRUE(answer.entries[0].enabled && answer.entries[1].enabled);
    EXPECT_EQ(answer.entries[0].picture, MenuAnswer::pictureOf(QIcon("./images/SelectIcon/1-up.png")));
    EXPECT_EQ(answer.entries[1].picture, MenuAnswer::pictureOf(QIcon("./images/SelectIcon/2-up.png")));
    EXPECT_EQ(writesWhenShown, writesBefore);
    EXPECT_EQ(cameraOfA(kDisabledCamera).data(kStateRole).toString(), "enable");
    EXPECT_EQ(frameName(cameraOfA(kDisabledCamera)), "camera.png 20");
    // The tree already shows the new state before the write, so only the recorder's stored line
    // proves that the setting arrived.
    EXPECT_TRUE(stored("2100002/1/38/type=14:1"));
    // The menu's editable tree mode ends with it.
    EXPECT_FALSE(model()->flags(cameraOfA(kEnabledCamera)).testFlag(Qt::ItemIsEditable));
}

TEST_F(CameraTreeMenu, WithoutTheCameraRightBothSwitchesAreDisabled) {
    ASSERT_NO_FATAL_FAILURE(open(0));
    expandCamera(kEnabledCamera);
    // One item of each kind that has a switch: a camera, and the audio item of a camera.
    for (const QModelIndex& item : {cameraOfA(kDisabledCamera), audioOfA(kEnabledCamera)}) {
        MenuAnswer answer;
        rightClick(item);
        ASSERT_TRUE(answer.seen);
        ASSERT_EQ(answer.entries.size(), 2u);
        EXPECT_FALSE(answer.entries[0].enabled);
        EXPECT_FALSE(answer.entries[1].enabled);
    }
    // The camera that was off is still stored as off, so opening its menu wrote nothing.
    EXPECT_TRUE(stored("2100002/1/38/type=14:0"));
}

TEST_F(CameraTreeMenu, NoMenuOnAHiddenCameraOrADisabledItemOfADisconnectedRecorder) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    view->expand(recorderA());
    testsupport::handleEventsFor(50ms);
    {
        // The block ends this answer before the next ones are made, so that only one waits for a
        // menu at a time.
        MenuAnswer answer;
        rightClick(cameraOfA(kHiddenCamera));
        EXPECT_FALSE(answer.seen);
    }

    a.emulator->kill();
    // The client learns of the loss only through its own checks, so the test waits until the
    // recorder and its camera both show it.
    ASSERT_TRUE(spinUntil([this] {
        return recorderA().data(kStateRole) == "disable" &&
               cameraOfA(kEnabledCamera).data(kStateRole) == "disable";
    }));
    // Expanded again in case the tree was rebuilt meanwhile, as a camera under a collapsed
    // recorder has no place to click on.
    view->expand(recorderA());
    testsupport::handleEventsFor(50ms);
    for (const QModelIndex& item : {recorderA(), cameraOfA(kEnabledCamera)}) {
        MenuAnswer answer;
        rightClick(item);
        EXPECT_FALSE(answer.seen) << item.data(Qt::DisplayRole).toString().toStdString();
    }
}

TEST_F(CameraTreeMenu, SwitchingAnIpCamerasAudioOffWritesItsFlagAndShowsItOff) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    expandCamera(kEnabledCamera);
    ASSERT_EQ(audioOfA(kEnabledCamera).data(kStateRole).toString(), "enable");

    MenuAnswer answer(QStringLiteral("Off"));
    rightClick(audioOfA(kEnabledCamera));

    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.active, "On");
    EXPECT_EQ(answer.entry("On")->picture, MenuAnswer::pictureOf(QIcon("./images/SelectIcon/2-up.png")));
    // An IP camera's audio flag is kept under 2120003, with the camera's number after it, so this
    // is the flag of camera 0.
    EXPECT_TRUE(stored("2120003/0/38/type=6:0"));
    EXPECT_EQ(audioOfA(kEnabledCamera).data(kStateRole).toString(), "disable");
    EXPECT_EQ(frameName(audioOfA(kEnabledCamera)), "voice.png 20");
}

TEST_F(CameraTreeMenu, ClosingTheMenuChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    view->expand(recorderA());
    testsupport::handleEventsFor(50ms);
    const int writesBefore = settingWritesSent();

    MenuAnswer answer;
    rightClick(cameraOfA(kEnabledCamera));

    // The menu must have been open, or the unchanged count and state below would prove nothing.
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.active, "Enable");
    EXPECT_EQ(settingWritesSent(), writesBefore);
    EXPECT_EQ(cameraOfA(kEnabledCamera).data(kStateRole).toString(), "enable");
}

TEST_F(CameraTreeMenu, RefreshFromTheRecorderMenuRebuildsTheTree) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    // Attached after open has let the tree come to rest, so that the rebuild asked for in the menu
    // is the one it records.
    QSignalSpy rebuilt(window.get(), &MainWindow::cameraTreeUpdate);

    MenuAnswer answer(QStringLiteral("Refresh"));
    rightClick(recorderA());

    ASSERT_TRUE(answer.seen);
    ASSERT_EQ(answer.entries.size(), 2u);
    EXPECT_EQ(answer.entries[1].text, "2-way audio");
    // The rebuild may end after the menu has closed, so events are handled until its signal comes.
    ASSERT_TRUE(spinUntil([&] { return !rebuilt.isEmpty(); }));
    // The signal's first argument names the recorder whose tree was rebuilt.
    EXPECT_EQ(rebuilt.first().first().value<QUuid>(), a.id);
}

// The menu's own event loop lets a rebuild replace the model under it: the choice still reaches the recorder
// and the new tree comes to show it.
TEST_F(CameraTreeMenu, ACameraSwitchedWhileTheTreeWasRebuiltIsShownAfterIt) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    view->expand(recorderA());
    testsupport::handleEventsFor(50ms);
    QSignalSpy rebuilt(window.get(), &MainWindow::cameraTreeUpdate);

    MenuAnswer answer(QStringLiteral("Enable"));
    // Runs while the menu is open and waits for the rebuild to end. The index the menu was opened
    // on then belongs to a replaced model by the time "Enable" is chosen.
    answer.whileOpen = [&] {
        window->updatePreviewCameraTree(a.id, -1);
        ASSERT_TRUE(spinUntil([&] { return !rebuilt.isEmpty(); }));
    };
    rightClick(cameraOfA(kDisabledCamera));

    ASSERT_TRUE(answer.seen);
    EXPECT_TRUE(stored("2100002/1/38/type=14:1"));
    // Awaited, unlike in the test without a rebuild, because the new tree may take the state over
    // later. Each round fetches the camera's index from the model shown at that moment.
    EXPECT_TRUE(spinUntil([this] { return cameraOfA(kDisabledCamera).data(kStateRole) == "enable"; }));
}

} // namespace
