// Instances of the client program for other monitors and the first instance's commands, as processes: each
// case runs the watched program on offscreen screens with the local channel's host and a socat peer that
// sends the commands, the instances the first one starts being the program folder's PLDConsole.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LocalChannelHost.h"
#include "MonitorsConsoleProcess.h"
#include "OffscreenScreens.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SettingReadCameras.h"
#include "StoredClientUser.h"
#include "WaitWithEvents.h"
#include "core/DvrConnectionInfo.h"
#include "core/RecorderStore.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

using namespace std::chrono_literals;

constexpr int kOtherProgramKind = 2;
constexpr int kCloseCommand = 2;
constexpr int kMonitorQueryCommand = 3;
constexpr int kMonitorRolesCommand = 1004;
constexpr int kCameraTreeCommand = 1007;
constexpr int kLoginUserCommand = 2002;
constexpr auto kPatience = MonitorsConsoleProcess::kPatience;

// An instance started detached: the test process, a child subreaper, inherits it.
struct DetachedInstance {
    pid_t pid = 0;
    std::string arguments;
};

class PldConsoleMonitors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

    void SetUp() override {
        mainwindowtest::storeClientUser(QStringLiteral("op"), QStringLiteral("pw"), false);
        CmsUserStore().setLoginUserName(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        ASSERT_TRUE(host.start());
        peer = host.startPeer(kOtherProgramKind);
        ASSERT_NE(peer, nullptr);
    }

    // Whatever ran on: ended without a word, as a crash would end it.
    void TearDown() override {
        for (const DetachedInstance& instance : detachedInstances()) {
            kill(instance.pid, SIGKILL);
            waitpid(instance.pid, nullptr, 0);
        }
    }

    QProcessEnvironment screens(int count, bool atOrigin = false) const {
        return programtest::offscreenScreens(dataFolder.path(), count, atOrigin);
    }

    // Sends a command to the other programs, as a program of the client would.
    void send(int command, const QString& text = QString()) {
        peer->write(QStringLiteral("<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"%1\">%2</CMD>\n")
                        .arg(QString::number(command), text)
                        .toUtf8());
    }

    // Asks for the monitors until the host prints one more answer of this monitor's instance: it then has
    // handled every command sent before.
    bool answers(int monitor) {
        const QByteArray answer = "2005 monitor=" + QByteArray::number(monitor) + "\n";
        const qsizetype before = host.hostOutput().count(answer);
        return testsupport::waitWithEvents(
            [&] {
                send(kMonitorQueryCommand);
                testsupport::handleEventsFor(300ms);
                return host.hostOutput().count(answer) > before;
            },
            kPatience);
    }

    // The roles of monitors 0 and 1 (and 2) as the setup writes them.
    void writeMonitorRoles(const char* second, const char* third = nullptr) const {
        QDir().mkpath(QString::fromStdString(dataFolder.dataFile("")));
        std::ofstream roles(dataFolder.dataFile("CMSMonitor.ini"));
        roles << "[Monitor0]\nAPPTYPE=PREVIEW\n[Monitor1]\nAPPTYPE=" << second << "\n";
        if (third != nullptr) {
            roles << "[Monitor2]\nAPPTYPE=" << third << "\n";
        }
    }

    // Gives the second monitor live preview and tells the programs: the one instance started for it.
    DetachedInstance previewOnSecondMonitor() {
        writeMonitorRoles("PREVIEW");
        send(kMonitorRolesCommand);
        if (!testsupport::waitWithEvents([] { return !detachedInstances().empty(); }, kPatience)) {
            ADD_FAILURE() << "no instance started";
            return {};
        }
        const std::vector<DetachedInstance> started = detachedInstances();
        EXPECT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].arguments, "-monitor 1 -mode 0 -loginuser admin");
        return started[0];
    }

    // The program folder's PLDConsole processes this process inherited, as `ps` shows them.
    static std::vector<DetachedInstance> detachedInstances() {
        QProcess ps;
        ps.start(QStringLiteral("ps"), {QStringLiteral("--ppid"), QString::number(getpid()),
                                        QStringLiteral("-o"), QStringLiteral("pid=,args=")});
        ps.waitForFinished();
        const QByteArray program =
            (QCoreApplication::applicationDirPath() + QStringLiteral("/PLDConsole")).toUtf8();
        std::vector<DetachedInstance> found;
        for (const QByteArray& line : ps.readAllStandardOutput().split('\n')) {
            const QByteArray entry = line.trimmed();
            const qsizetype space = entry.indexOf(' ');
            const QByteArray arguments = entry.mid(space + 1);
            if (space > 0 && (arguments == program || arguments.startsWith(program + ' '))) {
                found.push_back({static_cast<pid_t>(entry.left(space).toInt()),
                                 arguments.mid(program.size() + 1).toStdString()});
            }
        }
        return found;
    }

    // The exit status of an inherited instance once it has ended by itself, -1 for an end by a signal.
    static std::optional<int> waitForEnd(pid_t pid) {
        int status = 0;
        if (!testsupport::waitWithEvents([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kPatience)) {
            return std::nullopt;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testsupport::ScopedDataFolder dataFolder;
    LocalChannelHost host;
    LocalChannelPeer* peer = nullptr;
};

TEST_F(PldConsoleMonitors,
       AThirdMonitorsInstanceAnswersForItsMonitorShowsForItsUserAndEndsForOneWithoutPlayback) {
    MonitorsConsoleProcess instance(
        {QStringLiteral("-monitor"), QStringLiteral("2"), QStringLiteral("-mode"), QStringLiteral("1")},
        screens(3));
    ASSERT_TRUE(instance.waitForReport("visible", "0")) << instance.errors().toStdString();
    EXPECT_EQ(instance.reported("title"), "PLDConsole");
    EXPECT_EQ(instance.reported("titlebar"), "labelIcon");
    EXPECT_EQ(instance.reported("mode"), "1");

    ASSERT_TRUE(answers(2)) << host.hostOutput().toStdString();
    send(kLoginUserCommand, QStringLiteral("LoginUser=admin"));
    EXPECT_TRUE(instance.waitForReport("visible", "1"));
    EXPECT_EQ(instance.reported("user"), "admin");

    send(kLoginUserCommand, QStringLiteral("LoginUser=op"));
    EXPECT_EQ(instance.waitForExit(), 0);
    EXPECT_FALSE(instance.sanitizerReported()) << instance.errors().toStdString();
}

// The setup changes the second monitor's role and tells the programs; the first instance starts the
// second monitor's instance once, the change to the E-Map ends it, and live preview again starts another.
TEST_F(PldConsoleMonitors, MonitorRoleCommandsStartTheSecondMonitorsInstanceOnceAndTheEmapRoleEndsIt) {
    writeMonitorRoles("DISABLE");
    MonitorsConsoleProcess first({QStringLiteral("-silent")}, screens(2));
    ASSERT_TRUE(first.waitForReport("user", "admin")) << first.errors().toStdString();
    EXPECT_EQ(first.reported("emap"), "1 1");
    EXPECT_EQ(first.reported("titlebar"), "btnSetup,labelIcon,btnInfo,btnMinimize,btnPower");
    ASSERT_TRUE(answers(0));

    const DetachedInstance started = previewOnSecondMonitor();
    ASSERT_GT(started.pid, 0);
    ASSERT_TRUE(answers(1)) << first.errors().toStdString();

    send(kMonitorRolesCommand);
    ASSERT_TRUE(answers(0));
    ASSERT_TRUE(answers(1));
    EXPECT_EQ(detachedInstances().size(), 1u);

    writeMonitorRoles("EMAP");
    send(kMonitorRolesCommand);
    EXPECT_EQ(waitForEnd(started.pid), 0);
    EXPECT_TRUE(first.waitForReport("emap", "0 0"));
    EXPECT_TRUE(detachedInstances().empty());

    // The instance ended with the role: live preview there again starts a new one, which the close command
    // ends even while it still builds its window.
    const DetachedInstance restarted = previewOnSecondMonitor();
    ASSERT_GT(restarted.pid, 0);
    ASSERT_TRUE(answers(1));
    send(kCloseCommand);
    EXPECT_EQ(waitForEnd(restarted.pid), 0);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(first.sanitizerReported()) << first.errors().toStdString();
}

struct StoredVideoRole {
    const char* role;
    const char* arguments;
};

void PrintTo(const StoredVideoRole& stored, std::ostream* out) {
    *out << stored.role;
}

class PldConsoleMonitorsStoredRole : public PldConsoleMonitors,
                                     public ::testing::WithParamInterface<StoredVideoRole> {};

// A restart with the second monitor stored for live preview or playback: the first instance starts that
// monitor's instance once it is logged in, and a later role command with the same roles starts no other.
TEST_P(PldConsoleMonitorsStoredRole, TheFirstInstanceStartsTheStoredRolesInstanceAtStartUp) {
    writeMonitorRoles(GetParam().role);
    MonitorsConsoleProcess first({QStringLiteral("-silent")}, screens(2));
    ASSERT_TRUE(first.waitForReport("user", "admin")) << first.errors().toStdString();
    ASSERT_TRUE(testsupport::waitWithEvents([] { return !detachedInstances().empty(); }, kPatience))
        << "no instance started for the stored role";
    const std::vector<DetachedInstance> started = detachedInstances();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, GetParam().arguments);
    ASSERT_TRUE(answers(1)) << first.errors().toStdString();

    send(kMonitorRolesCommand);
    ASSERT_TRUE(answers(0));
    EXPECT_EQ(detachedInstances().size(), 1u);

    send(kCloseCommand);
    EXPECT_EQ(waitForEnd(started[0].pid), 0);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(first.sanitizerReported()) << first.errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Roles, PldConsoleMonitorsStoredRole,
    ::testing::Values(StoredVideoRole{"PREVIEW", "-monitor 1 -mode 0 -loginuser admin"},
                      StoredVideoRole{"PLAYBACK", "-monitor 1 -mode 1 -loginuser admin"}),
    [](const ::testing::TestParamInfo<StoredVideoRole>& info) { return std::string(info.param.role); });

// The first instance started again (as the relauncher does) while the second monitor's instance of the
// earlier run still runs: it asks, starts only the third monitor's instance, which did not answer, and every
// instance's window stands on its own monitor's screen although all screens start at 0,0 (X screens of
// their own).
TEST_F(PldConsoleMonitors, ASecondStartStartsOnlyTheStoredRolesInstancesThatDoNotAnswer) {
    writeMonitorRoles("PREVIEW", "PLAYBACK");
    MonitorsConsoleProcess running({QStringLiteral("-monitor"), QStringLiteral("1"), QStringLiteral("-mode"),
                                    QStringLiteral("0"), QStringLiteral("-loginuser"),
                                    QStringLiteral("admin")},
                                   screens(3, true));
    ASSERT_TRUE(running.waitForReport("visible", "1")) << running.errors().toStdString();
    EXPECT_EQ(running.reported("screen"), "1");
    ASSERT_TRUE(answers(1)) << running.errors().toStdString();

    MonitorsConsoleProcess first({QStringLiteral("-silent")}, screens(3, true));
    ASSERT_TRUE(first.waitForReport("user", "admin")) << first.errors().toStdString();
    EXPECT_EQ(first.reported("screen"), "0");
    ASSERT_TRUE(testsupport::waitWithEvents([] { return !detachedInstances().empty(); }, kPatience))
        << "no instance started for the third monitor";
    // Once the started instance answers, whatever the same start-up pass started runs too.
    ASSERT_TRUE(answers(2)) << first.errors().toStdString();
    const std::vector<DetachedInstance> started = detachedInstances();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, "-monitor 2 -mode 1 -loginuser admin");

    send(kCloseCommand);
    EXPECT_EQ(waitForEnd(started[0].pid), 0);
    EXPECT_EQ(running.waitForExit(), 0);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(first.sanitizerReported()) << first.errors().toStdString();
    EXPECT_FALSE(running.sanitizerReported()) << running.errors().toStdString();
}

// The E-Map shown on the second monitor for its role goes from there when the role becomes "Disable", its
// buttons work again, and the first instance tells the programs with 1008 that the roles are in place.
TEST_F(PldConsoleMonitors, TheEmapRoleWindowLeavesItsMonitorWhenTheRoleIsDisabled) {
    writeMonitorRoles("EMAP");
    MonitorsConsoleProcess first({QStringLiteral("-silent")}, screens(2));
    ASSERT_TRUE(first.waitForReport("user", "admin")) << first.errors().toStdString();
    EXPECT_TRUE(first.waitForReport("floating", "E-Map@1"));
    EXPECT_EQ(first.reported("emap"), "0 0");

    writeMonitorRoles("DISABLE");
    send(kMonitorRolesCommand);
    EXPECT_TRUE(first.waitForReport("floating", "none"));
    EXPECT_TRUE(first.waitForReport("emap", "1 1"));
    QByteArray received;
    EXPECT_TRUE(testsupport::waitWithEvents(
        [&] {
            received += peer->readAllStandardOutput();
            return received.contains("<CMD type=\"2\" id=\"1008\"></CMD>");
        },
        kPatience))
        << received.toStdString();
    EXPECT_TRUE(detachedInstances().empty());

    send(kCloseCommand);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(first.sanitizerReported()) << first.errors().toStdString();
}

class PldConsoleMonitorsOverRecorder : public PldConsoleMonitors {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PldConsoleMonitors::SetUp());
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--cameras", "4", "--setting-file", DEMO_RECORDER_SETTINGS, "--record", recordPath});
        ASSERT_TRUE(emulator->started());
        ASSERT_NO_FATAL_FAILURE(storeRecorder());
    }

    void storeRecorder() {
        RecorderStore store;
        QList<DvrConnectionInfo> unused;
        store.prepareNvrFolder(unused);
        DvrConnectionInfo stored;
        stored.dvrId = QUuid::createUuid();
        stored.ip = QStringLiteral("127.0.0.1");
        stored.port = emulator->port();
        stored.username = QStringLiteral("admin");
        stored.password = QStringLiteral("admin");
        ASSERT_TRUE(store.writeDvrIni(stored));
        ASSERT_TRUE(store.appendDvrList(stored.dvrId));
        recorder = stored.dvrId;
    }

    std::vector<std::string> settingReads() const {
        return testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService");
    }

    // The reads once none came for two seconds (two minutes at most).
    size_t settledReads() const {
        size_t count = settingReads().size();
        for (QDeadlineTimer patience(kPatience); !patience.hasExpired();) {
            testsupport::handleEventsFor(2s);
            const size_t now = settingReads().size();
            if (now == count && count > 0) {
                break;
            }
            count = now;
        }
        return count;
    }

    const std::string recordPath = dataFolder.path() + "/recorder-a.record";
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    QUuid recorder;
};

TEST_F(PldConsoleMonitorsOverRecorder, TheCameraTreeCommandReadsOnlyTheNamedCameraAndIgnoresMalformedTexts) {
    MonitorsConsoleProcess first({QStringLiteral("-silent")}, screens(1));
    ASSERT_TRUE(first.waitForReport("user", "admin")) << first.errors().toStdString();
    const size_t loaded = settledReads();
    ASSERT_GT(loaded, 0u) << "the camera tree read nothing of the recorder";

    const QString uid = QStringLiteral("DvrUid=") + recorder.toString();
    send(kCameraTreeCommand, uid);
    send(kCameraTreeCommand, QStringLiteral("DvrUid=x%CameraId=3"));
    ASSERT_TRUE(answers(0));
    testsupport::handleEventsFor(1s);
    EXPECT_EQ(settingReads().size(), loaded);

    send(kCameraTreeCommand, uid + QStringLiteral("%CameraId=3"));
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return settingReads().size() > loaded; }, kPatience));
    settledReads();
    const std::vector<std::string> reads = settingReads();
    const std::vector<int> cameras =
        testsupport::settingReadCameras({reads.begin() + static_cast<long>(loaded), reads.end()});
    EXPECT_FALSE(cameras.empty());
    EXPECT_EQ(std::count(cameras.begin(), cameras.end(), 3), static_cast<long>(cameras.size()));

    send(kCloseCommand);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(first.sanitizerReported()) << first.errors().toStdString();
}

} // namespace
