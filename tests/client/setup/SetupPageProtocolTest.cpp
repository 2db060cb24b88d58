// The setup page registry and the page protocol's base behaviour, and a page's command over the local
// channel to another program through the host program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "core/IfGlobalObjects.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiFormObject.h"

namespace {

// Tests the condition before the deadline, so one that already holds succeeds without processing
// any events. The 10 ms limit keeps a busy event queue from holding up the next test of the
// condition.
bool spinUntil(const std::function<bool()>& condition, int patienceMs = 30000) {
    for (QDeadlineTimer deadline(patienceMs); !condition();) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(SetupPageRegistry, HoldsTheEighteenPageKeysOnceEvenWhenRegisteredTwice) {
    // The registry is one shared instance, so each test can register the pages itself, whatever
    // ran before. The second call must leave the count at 18.
    registerSetupPages();
    registerSetupPages();

    const QList<QByteArray> keys = SetupPageRegistry::instance().keys();
    EXPECT_EQ(keys.size(), 18);
    for (const char* key : {"UiUserStatusForm", "UiSystemStroageSettingForm", "UiCameraSettingForm",
                            "UiSavetideForm", "UiVadEdazaFrame", "UiNVRManagementForm"}) {
        EXPECT_TRUE(keys.contains(key)) << key;
    }
}

TEST(SetupPageRegistry, EveryCallMakesANewPageAndOnlyExactKeysMakeOne) {
    registerSetupPages();

    // The page comes without a parent, so the caller owns it and has to delete it.
    std::unique_ptr<UiFormObject> first(createSetupPage("UiSystemStroageSettingForm"));
    std::unique_ptr<UiFormObject> second(createSetupPage("UiSystemStroageSettingForm"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->objectName(), QStringLiteral("UiSystemStroageSettingForm"));
    EXPECT_EQ(first->parent(), nullptr);

    // Counting the widgets before and after shows that a failed lookup leaves no stray widget
    // behind. The two pages above are in both counts.
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    // Near misses of real keys: "Storage" where the registered key has "Stroage", a name in lower
    // case, and one with a trailing space.
    for (const char* unknown :
         {"UiSystemStorageSettingForm", "uicamerastatusform", "UiCameraStatusForm ", ""}) {
        EXPECT_EQ(createSetupPage(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

TEST(SetupPageRegistry, APlainPageHoldsNoChanges) {
    UiFormObject page;
    page.setModified(true);
    page.apply();

    EXPECT_FALSE(page.isModified());
}

// A host program in a temporary folder of its own, with socat announcing itself as a program of kind 0.
class PageCommandOverTheLocalChannel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Qt puts a local socket with a plain name into the temporary folder, so this lets the
        // client in this process look in the test's own folder. The host gets the same value in
        // startHost.
        qputenv("TMPDIR", folder.path().toUtf8());
    }
    void TearDown() override {
        for (QProcess* process : {&other, &host}) {
            process->kill();
            // Waits for each process to end before the temporary folder, declared first and so
            // destroyed last, is removed.
            process->waitForFinished();
        }
    }

    bool startHost() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), folder.path());
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral("./local-channel-host"), {});
        // A started process need not be listening yet, so new probe sockets try the channel until
        // one connects.
        return host.waitForStarted() && spinUntil([] {
                   QLocalSocket probe;
                   probe.connectToServer(QStringLiteral("QV7100_IPC"));
                   return probe.waitForConnected(100);
               });
    }
    bool startOtherProgram() {
        // socat joins its standard input and output to the socket: what the test writes goes to
        // the host, and what the host sends can be read from the process.
        other.start(QStringLiteral("socat"),
                    {QStringLiteral("-"), QStringLiteral("UNIX-CONNECT:") + folder.path() + "/QV7100_IPC"});
        if (!other.waitForStarted()) {
            return false;
        }
        // write only queues the bytes; the event processing in the test's later wait passes them
        // on.
        other.write(
            "<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"99999\" type=\"0\"/>\n"
            "</CMD>\n");
        return true;
    }

    QTemporaryDir folder;
    QProcess host;
    QProcess other;
};

TEST_F(PageCommandOverTheLocalChannel, ReachesTheOtherProgramThroughTheHost) {
    ASSERT_TRUE(startHost());
    // The client in this process must be connected too, or its commands would be dropped.
    ASSERT_TRUE(spinUntil([] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); }));
    ASSERT_TRUE(startOtherProgram());
    UiFormObject page;
    QString empty;

    // The host learns of the other program with its handshake; until then the command reaches no one.
    QByteArray received;
    EXPECT_TRUE(spinUntil([&] {
        // Sent again on each turn, about every 200 ms, because a command sent before the handshake
        // is lost. The numbers become the type and id attributes, and the empty text an empty
        // body.
        page.sendCmdToIPC(2, 1004, empty);
        for (QDeadlineTimer pause(200); !pause.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Output is collected over the turns, since a command may arrive in pieces.
        received += other.readAllStandardOutput();
        return received.contains("<CMD");
    }));

    EXPECT_TRUE(received.contains("<CMD type=\"2\" id=\"1004\"></CMD>")) << received.constData();
}

TEST_F(PageCommandOverTheLocalChannel, WithoutAHostTheCommandIsDropped) {
    // The client is reached through a shared instance, so this makes sure that no connection from
    // an earlier test is still up.
    ASSERT_FALSE(IfGlobalObjects::getInstance()->getIpcClient()->isConnected());
    UiFormObject page;
    QString text = QStringLiteral("Language=English");

    page.sendCmdToIPC(1, 1006, text);

    EXPECT_FALSE(IfGlobalObjects::getInstance()->getIpcClient()->isConnected());
}

} // namespace
