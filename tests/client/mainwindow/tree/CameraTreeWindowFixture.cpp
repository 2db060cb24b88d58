/*
 * Builds the surroundings of a camera-tree test: settings files for recorder emulators, the
 * emulators, the client's stored recorder list, the connection manager and the main window. A test
 * serves its recorders first, then connects them and makes the window last, because connecting
 * stores the port that each emulator reported, and the manager is created over the finished list.
 * The node helpers then read the tree through the view that UiGlobalHolder gives, so they need the
 * window to be there. TearDown takes the parts down in the reverse direction, the window before
 * the manager.
 */
#include "CameraTreeWindowFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "EndConnectionManager.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/RecorderStore.h"
#include "interface/shell/UiGlobalHolder.h"

namespace cameratreetest {

namespace {

using namespace std::chrono_literals;

const std::string kData = CAMERA_TREE_DATA;
const std::string kCapabilityFolder = "capability/T2IP_T0_M1_4.5.6/";
const std::vector<std::string> kCapabilityFiles = {"QCam_List.xml", "QCam_Dome-2.xml"};
constexpr auto kCheckInterval = 300ms;
constexpr auto kCleanUpInterval = 300ms;

// The device texts and versions that name the capability folder, and the account "ops" that sees the
// cameras whose visible flag is set.
void writeRecorderLines(std::ofstream& file, const std::vector<TreeCamera>& cameras) {
    const size_t count = cameras.size();
    file << "1000001/-1/125/type=32:1.2.3\n1000001/-1/125/type=44:4.5.6\n";
    file << "4000001/-1/70:1\n4000001/-1/62:64\n4000001/-1/121/index=0:1\n4100001/1/120:1\n";
    // One visible flag per camera follows, in camera order and without separators: four cameras
    // with the third one hidden give "number=4:1101".
    file << "4100001/1/17/unit=1/number=" << count << ":";
    for (const TreeCamera& camera : cameras) {
        file << camera.visible;
    }
    file << "\n4100001/1/123:ops\n4100001/1/75:s3cret\n";
    file << "2000001/-1/70:" << count << "\n2000001/-1/62:36\n";
    for (size_t index = 0; index < count; ++index) {
        file << "2000001/-1/121/index=" << index << ":" << index << "\n";
    }
}

// Writes the lines of one camera, whose id is its index in the recorder's list. An IP camera also
// gets the texts QCam and Dome-2, which together name the file QCam_Dome-2.xml that SetUp copies.
void writeCameraLines(std::ofstream& file, size_t id, const TreeCamera& camera) {
    file << "2100001/" << id << "/120:" << (camera.ip ? 1 : 0) << "\n";
    file << "2100001/" << id << "/69:" << camera.name << "\n";
    if (camera.ip) {
        file << "2100001/" << id << "/124/type=114:QCam\n2100001/" << id << "/66/type=114:Dome-2\n";
    }
    file << "2100002/" << id << "/38/type=14:" << camera.enable << "\n";
    file << "2100002/" << id << "/31:" << camera.name << " view\n";
    // Both audio lines are written for each camera, but the flag goes into the one of its kind and
    // the other gets 0: an IP camera with audio 1 gives 1 under 2120003 and 0 under 2110003.
    file << "2120003/" << id << "/38/type=6:" << (camera.ip ? camera.audio : 0) << "\n";
    file << "2110003/" << id << "/38/type=6:" << (camera.ip ? 0 : camera.audio) << "\n";
}

} // namespace

// copy_file throws when its target is already there, so a derived fixture that adds capability
// files after this must use other names.
void CameraTreeWindowFixture::SetUp() {
    for (const std::string& name : kCapabilityFiles) {
        const std::filesystem::path cached = dataFolder.dataFile(kCapabilityFolder + name);
        std::filesystem::create_directories(cached.parent_path());
        std::filesystem::copy_file(kData + "/" + name, cached);
    }
}

void CameraTreeWindowFixture::TearDown() {
    // The window goes first, while the shared widgets and the connections it was built over still
    // exist.
    window.reset();
    UiGlobalHolder::getInstance()->releaseWidgets();
    endConnectionManager();
    DVRConnectManager::allowNewInstanceAfterTermination();
    // The observer is static and outlives the test, so it is cleared lest it set these intervals
    // on the managers of later tests.
    DVRConnectManager::setConstructionObserver(nullptr);
}

std::string CameraTreeWindowFixture::writeSettings(const TreeRecorder& recorder,
                                                   const std::string& name) const {
    const std::string path = dataFolder.path() + "/" + name + "-settings.txt";
    std::ofstream file(path);
    writeRecorderLines(file, recorder.cameras);
    for (size_t id = 0; id < recorder.cameras.size(); ++id) {
        writeCameraLines(file, id, recorder.cameras[id]);
    }
    return path;
}

void CameraTreeWindowFixture::serve(TreeRecorder& recorder, const std::string& name) {
    // The name holds the port asked for, not the one obtained: a first start of "a" with port 0
    // records into "a-0.record", and a restart on the port 5000 it was given records into
    // "a-5000.record".
    recorder.recordPath = dataFolder.path() + "/" + name + "-" + std::to_string(recorder.port) + ".record";
    std::vector<std::string> options = {"--user", "ops:s3cret", "--port", std::to_string(recorder.port)};
    options.insert(options.end(),
                   {"--record", recorder.recordPath, "--setting-file", writeSettings(recorder, name),
                    "--setting-reply-file", kData + "/replies.txt"});
    options.insert(options.end(), recorder.emulatorOptions.begin(), recorder.emulatorOptions.end());
    recorder.emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
    ASSERT_TRUE(recorder.emulator->started());
    recorder.port = recorder.emulator->port();
}

void CameraTreeWindowFixture::connectAll(std::vector<TreeRecorder*> recorders) {
    RecorderStore store;
    QList<DvrConnectionInfo> unused;
    store.prepareNvrFolder(unused);
    for (TreeRecorder* recorder : recorders) {
        DvrConnectionInfo stored;
        stored.dvrId = QUuid::createUuid();
        stored.ip = QStringLiteral("127.0.0.1");
        stored.port = recorder->port;
        stored.username = QStringLiteral("ops");
        stored.password = QStringLiteral("s3cret");
        ASSERT_TRUE(store.writeDvrIni(stored));
        ASSERT_TRUE(store.appendDvrList(stored.dvrId));
        // The id is made here and kept in the recorder, since it is the key by which the manager
        // and the tests look the connection up.
        recorder->id = stored.dvrId;
    }
    // Set before getInstance creates the manager, as the observer is handed the manager at its
    // construction.
    DVRConnectManager::setConstructionObserver(
        [](DVRConnectManager& created) { created.setCheckIntervals(kCheckInterval, kCleanUpInterval); });
    manager = DVRConnectManager::getInstance(true);
    ASSERT_NE(manager, nullptr);
    DVRConnectManager::returnInstance();
    for (TreeRecorder* recorder : recorders) {
        // Each recorder has its own limit of 60 s, so two slow ones may take up to 120 s together.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return manager->getDvrConnectionInfoByUUID(recorder->id).connected; }, 60s, 10ms));
    }
}

// The fixture keeps the ownership: the returned pointer holds until TearDown or the next call.
MainWindow* CameraTreeWindowFixture::makeWindow() {
    window = std::make_unique<MainWindow>(nullptr, 0);
    return window.get();
}

bool CameraTreeWindowFixture::spinUntil(const std::function<bool()>& condition) {
    return testsupport::waitWithEvents(condition, 60s);
}

QTreeView* CameraTreeWindowFixture::treeView() const {
    return qobject_cast<QTreeView*>(UiGlobalHolder::getInstance()->getCameraTreeView());
}

QAbstractItemModel* CameraTreeWindowFixture::treeModel() const {
    QTreeView* view = treeView();
    return view != nullptr ? view->model() : nullptr;
}

QModelIndex CameraTreeWindowFixture::recorderNode(int row) const {
    return treeModel()->index(row, 0);
}

// Role 35 is compared with the row and role 38 with the number of cameras. An invalid index gives
// 0 for both, so for row 0 it is a camera count above 0 that tells a loaded recorder from a
// missing one.
bool CameraTreeWindowFixture::loaded(int row, int cameras) const {
    const QModelIndex node = recorderNode(row);
    return node.data(35).toInt() == row && node.data(38).toInt() == cameras;
}

bool CameraTreeWindowFixture::showsFrame(const QModelIndex& node, const QString& image, int x) {
    const QImage expected =
        QPixmap(QStringLiteral("./images/TreeIcon/") + image).copy(x, 0, 20, 20).toImage();
    const QImage shown = node.data(Qt::DecorationRole).value<QPixmap>().toImage();
    // Two null images compare equal, so without the first check a missing strip would match a node
    // that has no icon.
    return !expected.isNull() && shown == expected;
}

QPoint CameraTreeWindowFixture::pointOf(const QModelIndex& index) const {
    const QRect item = treeView()->visualRect(index);
    return QPoint(item.left() + 5, item.center().y());
}

// sendEvent returns only after the event was handled, and a menu with its own event loop is opened
// and closed within it. Whatever answers the menu must therefore be set up before this call.
void CameraTreeWindowFixture::rightClick(const QModelIndex& index) {
    QWidget* viewport = treeView()->viewport();
    const QPoint point = pointOf(index);
    QTest::mousePress(viewport, Qt::RightButton, {}, point);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &event);
    testsupport::handleEventsFor(100ms);
}

std::vector<std::string> CameraTreeWindowFixture::settingRequests(const TreeRecorder& recorder) {
    return testsupport::RecorderEmulatorProcess::postedBodies(recorder.recordPath, "/Quor/SettingService");
}

} // namespace cameratreetest
