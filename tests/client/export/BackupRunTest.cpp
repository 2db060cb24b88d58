// The manual backup dialog's size calculation and backup run against recorder emulator A: the size of the
// ticked cameras' recordings, the run into the recorder's folder, the player package, the chain of groups,
// the busy retry, the failures, the recorder going away, and closing the panel during a run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimeEdit>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "BackupDialogFixture.h"
#include "CameraPeriodFiles.h"
#include "FileDialogAnswerer.h"
#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "PlayerPackages.h"
#include "WaitUntil.h"
#include "export/UiOutputVideoClipProgressBar.h"

namespace exporttest {
namespace {

using CheckFlags = std::vector<std::pair<QUuid, bool>>;

// 2013-05-01 08:00:00 and 10:30:00 as the recorder's wall clock read as UTC.
constexpr uint32_t kEight = 1367395200;
// 9000 seconds, two and a half hours, after kEight.
constexpr uint32_t kHalfPastTen = 1367404200;
// One camera-hour of recording in the emulator's bytes.
constexpr long long kCameraHour = 3600LL * 65536;

// Keeps what the run tests share. SetUp finds the dialog's backup logic and progress bar and makes
// the folder T, the helpers then drive the dialog or the emulator, and checkFlags collects in
// order what the logic says about checking a recorder.
class BackupRun : public BackupDialogFixture {
protected:
    void SetUp() override {
        // The digits entered are sent as they stand, whatever the workstation's zone and its summer time.
        setenv("TZ", "America/New_York", 1);
        // The C library takes over the changed TZ variable here; the dialog is made after this, in
        // the base SetUp.
        tzset();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        BackupDialogFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // test the lines below would go on with a dialog that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        logic = dialog->findChild<IfBackup*>();
        ASSERT_NE(logic, nullptr);
        bar = dialog->findChild<UiOutputVideoClipProgressBar*>();
        ASSERT_NE(bar, nullptr);
        // The bar sits inside the window that is shown and hidden, so visibility is read from its
        // parent.
        progressWindow = bar->parentWidget();
        QObject::connect(logic, &IfBackup::setDeviceCheckFlag,
                         [this](QUuid recorder, bool canCheck) { checkFlags.emplace_back(recorder, canCheck); });
        // The folder has to exist before chooseFolder() hands it to the file dialog.
        folder = QString::fromStdString(scratch.file("T"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // The answerer is made first because it has to be in place when the click opens the file
    // dialog.
    void chooseFolder() {
        FileDialogAnswerer answer(folder);
        click(button("btnBrowser"));
    }
    // Lets the emulator answer size requests from what it has recorded, counted in the given unit.
    // With 1048576 a unit is one MiB; with kCameraHour it is one hour of one camera, 225 MiB.
    void recordedSizes(long long unit) {
        ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup?size=recorded&unit=" + std::to_string(unit), ""));
    }
    // Lets the emulator answer size requests with this many MiB, whatever is recorded.
    void fixedSize(int size) {
        ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup?size=" + std::to_string(size) + "&unit=1048576",
                                         ""));
    }
    QString sizeShown() const { return child<QLineEdit>("lineEditFileSize")->text(); }
    bool okEnabled() const { return button("btnOK")->isEnabled(); }
    int percentShown() const { return bar->findChild<QProgressBar*>("progressBar")->value(); }
    QString percentText() const { return bar->findChild<QLabel*>("progressLabel")->text(); }
    // isHidden() tells the widget's own state, so the result does not depend on an ancestor being
    // visible.
    bool windowShown() const { return !progressWindow->isHidden(); }
    // The folder of a group's period below the recorder's folder in T.
    std::string periodFolder(const char* name) const { return folder.toStdString() + "/127.0.0.1/" + name; }
    // GET requests of the path in A's record.
    int getsOf(const std::string& path) const {
        int found = 0;
        for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("a"))) {
            // rfind from position 0 matches at the start of the request only, and the protocol
            // text after the path keeps a longer path or one with a query from being counted.
            found += request.rfind("GET " + path + " HTTP/1.1\r\n", 0) == 0 ? 1 : 0;
        }
        return found;
    }
    // Fetches the file from the emulator itself, to compare a copy with. The status is checked
    // with EXPECT because a function that returns a value cannot use the fatal form.
    std::string served(const std::string& path) const {
        std::string body;
        EXPECT_EQ(200, emulatorA.control("GET", path, "", &body));
        return body;
    }
    int sizeRequests() const { return requestsTo(recordPath("a"), "/Quor/BackupService"); }
    bool endedWithChecksBack() const {
        // The whole sequence is compared: one switch-off and then one switch-on, both for A. A
        // repeated or missing signal, or one for another recorder, makes it false.
        return checkFlags == CheckFlags{{a.dvrId, false}, {a.dvrId, true}};
    }
    // The dialog's backup of camera 0 (box 1) in the hour, which the slow file holds up for a while.
    void calculateSlowHour() {
        ASSERT_NO_FATAL_FAILURE(serveCameraPeriod(emulatorA, kHourStart, kHourEnd, 0, {kSlowFile}, 4 * 1048576));
        ASSERT_NO_FATAL_FAILURE(calculateHour(1));
    }
    // Box `number` of group 1 in the hour, into T unless told otherwise, calculated at 4 MiB.
    void calculateHour(int number, bool intoT = true) {
        // The size answer, the box, the period and the folder all have to be set before Calculate
        // is clicked. The last assertion makes an enabled OK the state in which callers go on;
        // being fatal in a helper, it stops them only through ASSERT_NO_FATAL_FAILURE.
        ASSERT_NO_FATAL_FAILURE(fixedSize(4));
        click(box(1, number));
        setPeriod(1, kHourStart, kHourEnd);
        if (intoT) {
            chooseFolder();
        }
        click(button("btnCalculate"));
        ASSERT_TRUE(okEnabled());
    }
    // The camera's hour with the marker as the events' data, for a backup logic of the test's own.
    static BackupRequest cameraHour(int32_t* camera, int* marker) {
        // The request keeps the caller's two pointers, so both variables have to live as long as
        // the request is in use. The marker's address is what tells this backup's events from
        // those of the dialog, which carry the address of its logic.
        BackupRequest request{};
        request.cameraCount = 1;
        request.cameras = camera;
        request.startTime = {KYV_TIME_LINUX, kHourStart, 0};
        request.endTime = {KYV_TIME_LINUX, kHourEnd, 0};
        request.userData = marker;
        request.resumeDownload = 1;
        return request;
    }

    // These three point into the dialog's object tree and are not owned here, so they must not be
    // used once the dialog is destroyed.
    IfBackup* logic = nullptr;
    UiOutputVideoClipProgressBar* bar = nullptr;
    QWidget* progressWindow = nullptr;
    QString folder;
    CheckFlags checkFlags;
};

// None leaves the player box unticked, Package has the emulator offer a real tar package, and
// NoArchive offers content that cannot be unpacked, which makes the run fail at its end.
enum class Player { None, Package, NoArchive };

// sizeText is the size field's whole text. Ticking the player adds 64 MB, 1125 to 1189, and adds
// the same when the package is no archive, so the sum does not depend on what the emulator offers.
struct PlayerCase {
    const char* name;
    Player player;
    const char* sizeText;
};

// GoogleTest finds this by the argument's namespace and then prints the case's name in its
// messages instead of the bytes of the struct.
void PrintTo(const PlayerCase& run, std::ostream* out) {
    *out << run.name;
}

class RunOfGroupOne : public BackupRun, public ::testing::WithParamInterface<PlayerCase> {};

// Cameras 0 and 1 from 08:00:00 to 10:30:00: 2 x 9000 recorded seconds of 65536 bytes, 1125 MiB.
TEST_P(RunOfGroupOne, CopiesTheTickedCamerasPeriodIntoTheRecordersFolder) {
    const PlayerCase& run = GetParam();
    ASSERT_NO_FATAL_FAILURE(serveCameraPeriod(emulatorA, kEight, kHalfPastTen, 0, {"/Quor/BU/0/r/DayBlockFile_7.dat"},
                                              300000));
    ASSERT_NO_FATAL_FAILURE(serveCameraPeriod(emulatorA, kEight, kHalfPastTen, 1, {"/Quor/BU/1/r/DayBlockFile_8.dat"},
                                              200000));
    ASSERT_NO_FATAL_FAILURE(recordedSizes(1048576));
    PlayerPackages packages;
    // The emulator has the package before the box is ticked and the size calculated.
    if (run.player != Player::None) {
        const std::string package = run.player == Player::Package ? packages.tarPackage() : packages.noArchive();
        ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup-file?path=/Download/Quor/tivreel", package));
        click(child<QCheckBox>("ckxIncludePlayer"));
    }
    click(box(1, 1));
    click(box(1, 2));
    setPeriod(1, kEight, kHalfPastTen);
    chooseFolder();
    click(button("btnCalculate"));
    EXPECT_EQ(sizeShown(), run.sizeText);
    ASSERT_TRUE(okEnabled());

    // Made after the calculation, so the boxes counted below come from the run.
    ModalBoxAnswerer answerer;
    click(button("btnOK"));
    EXPECT_TRUE(windowShown());
    // The checks of A are already off when the click returns; they come back when the run ends,
    // which is what the next wait looks for.
    EXPECT_EQ(checkFlags, (CheckFlags{{a.dvrId, false}}));
    ASSERT_TRUE(waitProcessing([&] { return checkFlags.size() == 2; }));
    EXPECT_TRUE(endedWithChecksBack());
    // The list's path carries the period in seconds and the camera's index as the file name, so
    // two ticked cameras make two lists, each fetched once.
    EXPECT_EQ(getsOf("/Quor/BU/list/LINUX-1367395200-0/LINUX-1367404200-0/0.m3u8"), 1);
    EXPECT_EQ(getsOf("/Quor/BU/list/LINUX-1367395200-0/LINUX-1367404200-0/1.m3u8"), 1);
    // The folder's name holds the digits entered. 1367395200 read as UTC is 08:00:00 on
    // 2013-05-01; had the New York zone been applied, with its summer time of UTC-4, the name
    // would say 04:00:00.
    const std::string copied = periodFolder("20130501080000_20130501103000");
    // A copy lies in a folder named after the camera's index and loses the .dat ending.
    EXPECT_EQ(readFile(copied + "/0/DayBlockFile_7"), served("/Quor/BU/0/r/DayBlockFile_7.dat"));
    EXPECT_EQ(readFile(copied + "/1/DayBlockFile_8"), served("/Quor/BU/1/r/DayBlockFile_8.dat"));
    if (run.player == Player::NoArchive) {
        // The checks may be back before the box appears, so the box has a wait of its own. The
        // cameras' files were copied by then, as the comparisons above show.
        ASSERT_TRUE(waitProcessing([&] { return answerer.boxes().size() == 1; }));
        EXPECT_EQ(answerer.boxes()[0].text, "Backup Failed !!!");
        EXPECT_FALSE(windowShown());
        return;
    }
    EXPECT_TRUE(answerer.boxes().isEmpty());
    // A run that succeeds leaves its window open at 100 percent, while a failed one hides it.
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(percentShown(), 100);
    if (run.player == Player::Package) {
        // The package is unpacked straight below the chosen folder, not below the recorder's
        // folder in it.
        EXPECT_TRUE(sameBytes(folder.toStdString() + "/player/a.txt", packages.source("player/a.txt")));
        EXPECT_TRUE(sameBytes(folder.toStdString() + "/player/sub/b.bin", packages.source("player/sub/b.bin")));
    }
}

// The last argument turns the case's name into the test's suffix, so names have to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Players, RunOfGroupOne,
                         ::testing::Values(PlayerCase{"WithoutPlayer", Player::None, "1125 MB"},
                                           PlayerCase{"WithPlayer", Player::Package, "1189 MB"},
                                           PlayerCase{"WithAPlayerThatIsNoArchive", Player::NoArchive, "1189 MB"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sizes in camera-hours: group 1 camera 0 from 08:00 to 11:00 (3), group 2 camera 0 on the next day, which
// it did not record (0), group 3 cameras 0 and 1 from 09:00 to 11:00 (4); camera 0's file of group 3 is slow.
class GroupChain : public BackupRun {
protected:
    // 1367398800, the start that appears in the path of group 3's lists.
    static constexpr uint32_t kNine = kEight + 3600;
    static constexpr uint32_t kNextDay = kEight + 86400;

    // Nothing is served for group 2's day, which is what gives that group a size of zero. The size
    // unit is one camera-hour, so the groups count 3, 0 and 4 units.
    void serveGroups() {
        ASSERT_NO_FATAL_FAILURE(
            serveCameraPeriod(emulatorA, kEight, kRecordingEnd, 0, {"/Quor/BU/0/g1/DayBlockFile_1.dat"}, 1000));
        ASSERT_NO_FATAL_FAILURE(serveCameraPeriod(emulatorA, kNine, kRecordingEnd, 0, {kSlowFile}, 2 * 1048576));
        ASSERT_NO_FATAL_FAILURE(
            serveCameraPeriod(emulatorA, kNine, kRecordingEnd, 1, {"/Quor/BU/1/g3/DayBlockFile_2.dat"}, 1000));
        ASSERT_NO_FATAL_FAILURE(recordedSizes(kCameraHour));
    }
    // Fills groups 1 to `shown` and leaves the later ones untouched. Group 2 gets a camera and a
    // valid period although nothing was recorded then, so it is asked for its size and answers
    // zero.
    void tickGroups(int shown) {
        showGroup(shown);
        click(box(1, 1));
        setPeriod(1, kEight, kRecordingEnd);
        if (shown >= 2) {
            click(box(2, 1));
            setPeriod(2, kNextDay, kNextDay + 3600);
        }
        if (shown >= 3) {
            click(box(3, 1));
            click(box(3, 2));
            setPeriod(3, kNine, kRecordingEnd);
        }
        chooseFolder();
    }
};

TEST_F(GroupChain, BacksUpTheGroupsWithDataOneAfterAnotherIntoFoldersOfTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(serveGroups());
    tickGroups(3);
    click(button("btnCalculate"));
    // 7 camera-hours of 225 MiB each, 1575 MB.
    EXPECT_EQ(sizeShown(), QString("%1 MB").arg(7 * kCameraHour / 1048576));
    // One request for each group: group 2 is asked although it turns out empty, and group 3's two
    // cameras share a request.
    EXPECT_EQ(sizeRequests(), 3);
    ASSERT_TRUE(okEnabled());

    click(button("btnOK"));
    const std::string slowList = "/Quor/BU/list/LINUX-1367398800-0/LINUX-1367406000-0/0.m3u8";
    // Group 3's list is requested after group 1 is finished, and its slow file then holds the run
    // there long enough for the progress event below.
    ASSERT_TRUE(waitProcessing([&] { return getsOf(slowList) == 1; }));
    // Group 1's 3 units are done; 2 of group 3's 4 make 5 of 7.
    dialog->onReceivedNotifciation(a.dvrId, KYVCODE_M_BACKUP_PROGRESS, logic, reinterpret_cast<void*>(uintptr_t{2}));
    // 5 x 100 / 7 is 71.4, shown without its fraction.
    EXPECT_EQ(percentText(), " 71%");
    // Two groups run, yet the checks go off and come back once for the whole chain.
    ASSERT_TRUE(waitProcessing([&] { return checkFlags.size() == 2; }));
    EXPECT_TRUE(endedWithChecksBack());
    EXPECT_EQ(percentShown(), 100);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(periodFolder("20130501080000_20130501110000/0/DayBlockFile_1"))));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(periodFolder("20130501090000_20130501110000/1/DayBlockFile_2"))));
    // A group whose size is zero is passed over before a folder is made for it.
    EXPECT_FALSE(QDir(QString::fromStdString(periodFolder("20130502080000_20130502090000"))).exists());
}

TEST_F(GroupChain, WithGroupsTwoAndThreeHiddenOnlyGroupOneIsAsked) {
    ASSERT_NO_FATAL_FAILURE(serveGroups());
    tickGroups(1);
    click(button("btnCalculate"));
    // Group 1's 3 camera-hours of 225 MiB, 675 MB.
    EXPECT_EQ(sizeShown(), QString("%1 MB").arg(3 * kCameraHour / 1048576));
    EXPECT_EQ(sizeRequests(), 1);
}

// A group not asked for adds nothing: no camera, or a start that is not before the end.
TEST_F(GroupChain, AGroupWithoutCamerasOrWithoutAPeriodIsNotAsked) {
    ASSERT_NO_FATAL_FAILURE(serveGroups());
    showGroup(2);
    click(box(1, 1));
    // Group 1 has a camera but starts when it ends; group 2 has a valid period but no ticked
    // camera.
    setPeriod(1, kNine, kNine);
    setPeriod(2, kEight, kRecordingEnd);
    click(button("btnCalculate"));
    EXPECT_EQ(sizeRequests(), 0);
    EXPECT_EQ(sizeShown(), "0 MB");
    EXPECT_FALSE(okEnabled());
}

TEST_F(BackupRun, WithoutARecorderChosenTheCalculationAsksNothing) {
    // Index -1 leaves the combo box without a current recorder.
    child<QComboBox>("cbxServer")->setCurrentIndex(-1);
    ModalBoxAnswerer answerer;
    // The slot is called directly, so the check is reached whatever state the button is in.
    dialog->on_btnCalculate_clicked();
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text, "Please select a server to connect!!!");
    EXPECT_EQ(sizeRequests(), 0);
}

TEST_F(BackupRun, WithoutAStorageFolderNothingIsBackedUp) {
    ASSERT_NO_FATAL_FAILURE(calculateHour(1, false));
    ModalBoxAnswerer answerer;
    click(button("btnOK"));
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text, "Please create folder name first.");
    EXPECT_FALSE(windowShown());
    // The missing folder is noticed before anything starts: the checks of A are not switched off
    // and no list is fetched.
    EXPECT_TRUE(checkFlags.empty());
    EXPECT_EQ(getsOf("/Quor/BU/list/LINUX-1709542800-0/LINUX-1709546400-0/0.m3u8"), 0);
}

// A backup of the test's own, of camera 0's slow hour, keeps A's backup service busy while the dialog starts
// camera 1's hour.
class BusyStart : public BackupRun {
protected:
    void SetUp() override {
        BackupRun::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(serveCameraPeriod(emulatorA, kHourStart, kHourEnd, 0, {kSlowFile}, 4 * 1048576));
        ASSERT_NO_FATAL_FAILURE(
            serveCameraPeriod(emulatorA, kHourStart, kHourEnd, 1, {"/Quor/BU/1/q/DayBlockFile_6.dat"}, 1000));
        // The dialog calculates while the service is still free; only its start is meant to meet
        // the busy recorder.
        ASSERT_NO_FATAL_FAILURE(calculateHour(2));
        request = cameraHour(&probeCamera, &marker);
        probe = std::make_unique<IfBackup>();
        // The size is asked for before the start, with the same request, as the dialog does with
        // Calculate and OK.
        ASSERT_TRUE(probe->getBackupSize(a.dvrId, &request));
        ASSERT_TRUE(probe->startPeriodBackup(&request, QString::fromStdString(scratch.file("probe"))));
    }

    // The list of camera 1, which only the dialog's run asks for, so a request for it shows that
    // the dialog's start was accepted.
    const std::string dialogsList = "/Quor/BU/list/LINUX-1709542800-0/LINUX-1709546400-0/1.m3u8";
    // Made once the manager is.
    std::unique_ptr<IfBackup> probe;
    // Members rather than locals of SetUp, because the request points to them and the backup goes
    // on after SetUp returns.
    int32_t probeCamera = 0;
    int marker = 0;
    BackupRequest request{};
};

TEST_F(BusyStart, IsTriedAgainUntilTheRecorderAccepts) {
    click(button("btnOK"));
    ASSERT_TRUE(waitProcessing([&] { return eventsOfA.seen(KYVCODE_M_BACKUP_COMPLETE, logic); }));
    // The dialog's run could not be accepted before the test's own backup was over, so that one's
    // completion must have been seen as well.
    EXPECT_TRUE(eventsOfA.seen(KYVCODE_M_BACKUP_COMPLETE, &marker));
    EXPECT_EQ(getsOf(dialogsList), 1);
    EXPECT_TRUE(windowShown());
    // Only the latest flag is looked at, so the wait holds however many flags the refused attempts
    // caused.
    ASSERT_TRUE(waitProcessing([&] { return !checkFlags.empty() && checkFlags.back().second; }));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(periodFolder("20240304090000_20240304100000/1/DayBlockFile_6"))));
}

TEST_F(BusyStart, EndsWhenAChangedTimeDisablesOk) {
    click(button("btnOK"));
    // One minute later than calculated, which makes the calculated size out of date and disables
    // OK.
    child<QTimeEdit>("timeEditStart_g1")->setTime(wallClock(kHourStart + 60).time());
    EXPECT_FALSE(okEnabled());
    // From here the recorder would accept a start. The events handled next give a retry that was
    // still waiting its chance, and the list's count shows that none came.
    ASSERT_TRUE(waitProcessing([&] { return eventsOfA.seen(KYVCODE_M_BACKUP_COMPLETE, &marker); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(getsOf(dialogsList), 0);
    EXPECT_FALSE(windowShown());
    ASSERT_FALSE(checkFlags.empty());
    EXPECT_EQ(checkFlags.back(), std::make_pair(a.dvrId, true));
}

// Camera 0's hour names a file that A does not have: the run fails with 4130003 and 4130001.
TEST_F(BackupRun, AFileTheRecorderLacksEndsTheRunWithItsErrorText) {
    // Two lists lead to the file: the one asked for by period names a second one, and that names a
    // file the emulator was not given.
    const std::string period = "LINUX-1709542800-0/LINUX-1709546400-0/";
    ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup-file?path=/Quor/BU/list/" + period + "0.m3u8",
                                     "/Quor/BU/B/" + period + "0.m3u8\n"));
    ASSERT_EQ(200, emulatorA.control("POST", "/emulator/backup-file?path=/Quor/BU/B/" + period + "0.m3u8",
                                     "/Quor/BU/0/z/Missing.dat\n"));
    ASSERT_NO_FATAL_FAILURE(calculateHour(1));
    ModalBoxAnswerer answerer;
    click(button("btnOK"));
    // The two error codes lead to a single box.
    ASSERT_TRUE(waitProcessing([&] { return answerer.boxes().size() == 1; }));
    EXPECT_EQ(answerer.boxes()[0].text, "No File to Download");
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(endedWithChecksBack());
}

// The manager gives up on A during a run. It does not notice a dropped notify stream while its checks of A
// are off, so the test speaks for it.
TEST_F(BackupRun, TheRecorderDisconnectingDuringARunEndsIt) {
    ASSERT_NO_FATAL_FAILURE(calculateSlowHour());
    ModalBoxAnswerer answerer;
    click(button("btnOK"));
    ASSERT_TRUE(windowShown());
    // Losing another recorder must not touch the run, so B goes first and the logic has to keep A
    // as its device.
    emit manager->deviceDisconnecting(b.dvrId);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(logic->currentDevice(), a.dvrId);
    emit manager->deviceDisconnecting(a.dvrId);
    ASSERT_TRUE(waitProcessing([&] { return answerer.boxes().size() == 1; }));
    EXPECT_EQ(answerer.boxes()[0].text, "Connection Failed!");
    EXPECT_FALSE(windowShown());
    // The logic lets go of the recorder when the run ends this way.
    EXPECT_TRUE(logic->currentDevice().isNull());
}

TEST_F(BackupRun, RemovingAnotherRecorderOnlyRefreshesTheChoice) {
    manager->deleteDeviceConnectInfo(entry(c.dvrId));
    ASSERT_TRUE(log.waitFor("deviceRemoved", c.dvrId));
    auto* servers = child<QComboBox>("cbxServer");
    ModalBoxAnswerer answerer;
    // The manager's signal was logged already, but the combo box follows while events are handled,
    // hence a second wait.
    ASSERT_TRUE(waitProcessing([&] { return servers->count() == 2; }));
    EXPECT_EQ(servers->itemText(0), "DVR 1");
    EXPECT_EQ(servers->itemText(1), "DVR 2");
    // The recorder's id travels with its label as user data, so the remaining entries still lead
    // to the right recorders.
    EXPECT_EQ(servers->itemData(1, Qt::UserRole).toString(), b.dvrId.toString());
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

// The operator closes the panel: A ends the run without finishing it and takes the next start.
TEST_F(BackupRun, ClosingThePanelDuringARunStopsIt) {
    ASSERT_NO_FATAL_FAILURE(calculateSlowHour());
    click(button("btnOK"));
    ASSERT_TRUE(windowShown());
    // Kept as a plain address because the object is destroyed with the panel. It is compared with
    // the data of events and never dereferenced.
    const void* stopped = logic;
    panel.reset();
    // No wait is needed: both flags have been emitted by the time the panel's destruction returns.
    EXPECT_TRUE(endedWithChecksBack());
    IfBackup next;
    int nextMarker = 0;
    int32_t camera = 0;
    BackupRequest request = cameraHour(&camera, &nextMarker);
    ASSERT_TRUE(next.getBackupSize(a.dvrId, &request));
    // A may refuse a start until it has ended the stopped run, so the start is repeated every 50
    // ms for up to 30 seconds.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return next.startPeriodBackup(&request, QString::fromStdString(scratch.file("next"))); },
        std::chrono::seconds(30), std::chrono::milliseconds(50)));
    ASSERT_TRUE(eventsOfA.waitFor(KYVCODE_M_BACKUP_COMPLETE, &nextMarker));
    // By now a later backup has completed, and the stopped one must not have been reported as
    // complete.
    EXPECT_FALSE(eventsOfA.seen(KYVCODE_M_BACKUP_COMPLETE, stopped));
}

// A calculation refused after a good one leaves "OK" enabled without a group to start.
TEST_F(BackupRun, OkAfterAFailedCalculationStartsNothing) {
    ASSERT_NO_FATAL_FAILURE(calculateSlowHour());
    ASSERT_EQ(200, emulatorA.control("POST", "/emulator/request-answer?path=/Quor/BackupService&request=43&status=500",
                                     ""));
    ModalBoxAnswerer answerer;
    click(button("btnCalculate"));
    ASSERT_TRUE(waitProcessing([&] { return answerer.boxes().size() == 1; }));
    // The enabled button comes from the first calculation; the refused one left it as it was.
    ASSERT_TRUE(okEnabled());
    click(button("btnOK"));
    QCoreApplication::processEvents();
    // The click finds no group to start, so it disables OK without showing the window, fetching a
    // list or raising another box.
    EXPECT_FALSE(okEnabled());
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(getsOf("/Quor/BU/list/LINUX-1709542800-0/LINUX-1709546400-0/0.m3u8"), 0);
    EXPECT_EQ(answerer.boxes().size(), 1);
}

} // namespace
} // namespace exporttest
