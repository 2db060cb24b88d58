// What a talk's start tells the other programs on the local channel: a raw peer of kind 1 on the host
// program reads the commands.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include "TalkFixture.h"
#include "WaitWithEvents.h"
#include "core/IfGlobalObjects.h"
#include "interface/preview_playback/IfTwoWayAudioThread.h"

namespace liveaudio {
namespace {

const QByteArray kPortAudioOff = "<CMD type=\"4\" id=\"2001\"></CMD>";
const QByteArray kTwoWayAudioOff = "<CMD type=\"2\" id=\"2004\"></CMD>";

class TwoWayLocalChannel : public TalkFixture {
protected:
    void SetUp() override {
        // Must be set before the host starts and before the first socket connects. On Unix, Qt
        // places a local socket with a bare name in the temporary folder, and the child process
        // inherits this value. Both sides thus meet in a folder that belongs to this test alone.
        qputenv("TMPDIR", socketFolder_.path().toUtf8());
        host_.start(QStringLiteral("./local-channel-host"), {});
        ASSERT_TRUE(host_.waitForStarted());
        ASSERT_TRUE(testsupport::waitWithEvents([] {
            QLocalSocket probe;
            probe.connectToServer(QStringLiteral("QV7100_IPC"));
            return probe.waitForConnected(100);
        }));
        // The program's own client has to be on the channel before a talk opens, or the commands
        // the peer waits for could not be sent.
        ASSERT_TRUE(testsupport::waitWithEvents(
            [] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); }));
        peer_.connectToServer(QStringLiteral("QV7100_IPC"));
        ASSERT_TRUE(peer_.waitForConnected(3000));
        peer_.write("<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"99998\" type=\"1\"/>\n</CMD>\n");
        peer_.flush();
        TalkFixture::SetUp();
    }
    void TearDown() override {
        // The talk ends while the host is still running; the host goes last.
        TalkFixture::TearDown();
        host_.kill();
        host_.waitForFinished();
    }

    // Reads what the peer received until both commands have come or the time is up.
    bool peerReceivesBoth() {
        // Data can arrive in pieces and in either order, so it is gathered in received_ until both
        // commands are found. The cut falls behind the later of the two, so a second call needs
        // fresh copies of both and cannot pass on those of the first open.
        return testsupport::waitWithEvents([&] {
            received_ += peer_.readAll();
            const qsizetype audioOff = received_.indexOf(kPortAudioOff);
            const qsizetype talkOff = received_.indexOf(kTwoWayAudioOff);
            if (audioOff < 0 || talkOff < 0) {
                return false;
            }
            received_ = received_.mid(qMax(audioOff + kPortAudioOff.size(), talkOff + kTwoWayAudioOff.size()));
            return true;
        });
    }

    QLocalSocket peer_;

private:
    QTemporaryDir socketFolder_;
    QProcess host_;
    QByteArray received_;
};

TEST_F(TwoWayLocalChannel, EachOpenTellsTheOthersAndEndsTheTalkBefore) {
    unit->openTwoWayAudio(recorder.dvrId);
    EXPECT_TRUE(peerReceivesBoth());
    ASSERT_TRUE(waitForStatus(QStringLiteral("Please insert microphone and speaker.")));
    // No talk ran before this open, so there is nothing to close yet.
    EXPECT_EQ(written().closingLines, 0);

    const QUuid other = QUuid::createUuid();
    unit->openTwoWayAudio(other);
    EXPECT_TRUE(peerReceivesBoth());
    EXPECT_EQ(settledWritten().closingLines, 1) << "the first talk was stopped";
    EXPECT_EQ(unit->talkThread()->recorder(), other);
}

} // namespace
} // namespace liveaudio
