// Two-way audio against the recorder emulator through the real connection manager and the SDK's tool
// service: the talk's start with the ringback, its failures, the pushes of whole samples, and its end.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <future>
#include <thread>

#include "ChildProgram.h"
#include "PulseNullSink.h"
#include "TalkFixture.h"
#include "ThreadCensus.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"
#include "interface/preview_playback/IfTwoWayAudioThread.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiTwoWayAudioDialog.h"
#include "widgets/UiBaseWidget.h"

namespace liveaudio {
namespace {

using namespace std::chrono_literals;

const QString kTalking = QStringLiteral("Communication successful.");
const QString kNoMicrophone = QStringLiteral("Please insert microphone and speaker.");
const QString kBusy = QStringLiteral("NVR is busy on other communication.");

// Bytes that differ from part to part, so that a part out of place shows.
std::string ringback(size_t size) {
    std::string bytes(size, '\0');
    for (size_t index = 0; index < size; ++index) {
        // The second term keeps 256-byte stretches apart: index * 7 alone repeats every 256 bytes,
        // so all blocks of 4096 would look alike. Index 0 gives 0, while index 256 gives 1793 &
        // 0xff = 1.
        bytes[index] = static_cast<char>((index * 7 + index / 256) & 0xff);
    }
    return bytes;
}

// Stops at the end of the parts, so a stream that is too short gives a shorter list and a failed
// comparison instead of a read out of range.
std::vector<size_t> lengthsOf(const std::vector<std::string>& parts, size_t first, size_t count) {
    std::vector<size_t> lengths;
    for (size_t index = first; index < first + count && index < parts.size(); ++index) {
        lengths.push_back(parts[index].size());
    }
    return lengths;
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
    std::string bytes;
    for (size_t index = 0; index < count && index < parts.size(); ++index) {
        bytes += parts[index];
    }
    return bytes;
}

class TwoWayAudio : public TalkFixture {};

// The file is sent in blocks of at most 4096 bytes and each pass starts afresh: 10000 bytes make
// 4096 + 4096 + 1808, and three passes make nine parts. A pass that ran on into the next would
// fill up the short block.
TEST_F(TwoWayAudio, TheRingbackGoesOutThreeTimesBeforeAnythingElseAndNoMicrophoneIsShown) {
    const std::string file = ringback(10000);
    writeRingback(file);

    unit->openTwoWayAudio(recorder.dvrId);

    ASSERT_NE(unit->panel(), nullptr);
    EXPECT_TRUE(unit->panel()->isVisible());
    EXPECT_EQ(unit->panel()->windowFlags(), Qt::WindowFlags(2051));
    EXPECT_TRUE(waitForStatus(kNoMicrophone)) << statusText().toStdString();
    // The missing microphone changes the status only; the talk itself stays up.
    EXPECT_TRUE(unit->talkThread()->isPushing());
    const WrittenStream stream = settledWritten();
    const std::vector<size_t> expected = {4096, 4096, 1808, 4096, 4096, 1808, 4096, 4096, 1808};
    EXPECT_EQ(lengthsOf(stream.parts, 0, 9), expected);
    EXPECT_EQ(stream.parts.size(), 9u) << "nothing is captured without a microphone";
    // Compared inside EXPECT_TRUE, so a mismatch does not print 30000 bytes from each side.
    EXPECT_TRUE(joined(stream.parts, 9) == file + file + file);
    EXPECT_EQ(emulator->control("POST", "/emulator/two-way/part?stream=0", "x"), 200) << "the read stream is open";
}

// The working folder holds an empty audio folder here, as no ringback was written, so nothing may
// reach the write stream.
TEST_F(TwoWayAudio, AMissingRingbackIsSkippedAndTheTalkGoesOn) {
    unit->openTwoWayAudio(recorder.dvrId);

    EXPECT_TRUE(waitForStatus(kNoMicrophone)) << statusText().toStdString();
    EXPECT_TRUE(unit->talkThread()->isPushing());
    EXPECT_TRUE(settledWritten().parts.empty());
}

// Samples are two bytes long: of 1601 bytes read, 1600 go out as 800 samples and the last one is
// held for the next read. Its value differs from the others, so it would show if it were sent.
TEST_F(TwoWayAudio, ACaptureReadOfAnOddLengthPushesWholeSamplesAndHoldsTheLastByte) {
    unit->openTwoWayAudio(recorder.dvrId);
    IfTwoWayAudioThread* talk = unit->talkThread();
    QByteArray captured(1601, 'a');
    captured[1600] = 'z';
    QBuffer capture(&captured);
    capture.open(QIODevice::ReadOnly);
    talk->useCaptureDevice(&capture);

    EXPECT_EQ(talk->pushData(), 1601);
    EXPECT_EQ(talk->heldBytes(), 1);
    talk->finishedRecording(recorder.dvrId);
    // Once recording is finished a push does nothing, and the held byte is not sent either: the
    // stream below has the one part of 1600 bytes.
    EXPECT_EQ(talk->pushData(), 0);
    EXPECT_FALSE(talk->isPushing());

    const WrittenStream stream = settledWritten();
    // There is no ringback file in this test, so the captured data is the only part.
    ASSERT_EQ(stream.parts.size(), 1u);
    EXPECT_EQ(stream.parts[0], std::string(1600, 'a'));
    EXPECT_EQ(stream.closingLines, 1) << "the stop is sent once";
}

// The status of every code the dialog can be told.
TEST(TwoWayAudioDialog, EachStatusCodeShowsItsText) {
    UiTwoWayAudioDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(170, 84));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.statusText(), QString());
    const struct {
        int code;
        QString text;
    } cases[] = {{1, kTalking},
                 {2000242, kNoMicrophone},
                 {4001503, kBusy},
                 {4001404, UiGlobalHolder::getInstance()->getErrorText(4001404)}};
    // The dialog is shown so that the label gets a real layout; its height is compared below with
    // the height the wrapped text needs.
    dialog.show();
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    for (const auto& c : cases) {
        dialog.setCurrentStatus(c.code);
        EXPECT_EQ(dialog.statusText(), c.text) << c.code;
        // Lets the layout adapt to the new text before the label is measured.
        QCoreApplication::processEvents();
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the whole text shows: " << c.code;
    }
    // The expected text for this code comes from the same lookup that the case above compares
    // with, so two empty texts would match there; this rules that out.
    EXPECT_FALSE(UiGlobalHolder::getInstance()->getErrorText(4001404).isEmpty());
}

TEST(TwoWayAudioDialog, CloseAsksToEndTheTalkOfItsRecorder) {
    UiTwoWayAudioDialog dialog;
    const QUuid recorder = QUuid::createUuid();
    dialog.setRecorder(recorder, 0);
    QSignalSpy cancel(&dialog, &UiTwoWayAudioDialog::cancelTwoWayAudio);
    // Clicking the button only emits the request to end the talk, with the recorder's id as the
    // first argument; the dialog is used here without a unit.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    ASSERT_EQ(cancel.count(), 1);
    EXPECT_EQ(cancel.at(0).at(0).value<QUuid>(), recorder);
}

TEST(TwoWayAudioRingback, TheShippedFileIsRawSignedSixteenBitMonoAtEightKilohertz) {
    testsupport::ScratchFolder folder;
    const std::string report = folder.file("stat.txt");
    // Raw audio has no header, so sox takes the format from these arguments and works out the
    // length from it: at 8000 samples of two bytes a second, 16000 bytes last one second. Its stat
    // effect reports on the error output, which is why that stream goes to the report file.
    testsupport::runProgram({"sox", "-t", "raw", "-r", "8000", "-e", "signed", "-b", "16", "-c", "1",
                             QCoreApplication::applicationDirPath().toStdString() + "/audio/ringback.snd", "-n",
                             "stat"},
                            folder.file("stat.out"), report);
    const std::string text = testsupport::readWholeFile(report);
    const size_t at = text.find("Length (seconds):");
    ASSERT_NE(at, std::string::npos) << text;
    // The 17 skips the label "Length (seconds):", and stod passes over the blanks before the
    // number.
    EXPECT_GT(std::stod(text.substr(at + 17)), 0.0) << text;
}

class BusyRecorder : public TalkFixture {
protected:
    std::vector<std::string> recorderOptions() const override {
        // Makes the emulator answer requests for the read stream with status 503.
        return {"--status", "/Quor/ToolService/TwoWayAudioRead/0=503"};
    }
};

TEST_F(BusyRecorder, TwoRefusalsHalfASecondApartShowTheBusyText) {
    writeRingback(ringback(100));
    QElapsedTimer elapsed;
    elapsed.start();
    unit->openTwoWayAudio(recorder.dvrId);

    EXPECT_TRUE(waitForStatus(kBusy)) << statusText().toStdString();
    // The clock starts before the talk is opened, so the half second between the two attempts is a
    // lower bound for the busy text.
    EXPECT_GE(elapsed.elapsed(), 500);
    EXPECT_FALSE(unit->talkThread()->isPushing());
    // A ringback file exists in this test, so an empty write stream shows that a refused talk
    // sends none of it.
    EXPECT_TRUE(settledWritten().parts.empty());
    EXPECT_EQ(managertest::ManagerFixture::requestsTo(recordPath("talk"), "/Quor/ToolService/TwoWayAudioRead/0"), 0);
}

// The stop is matched by recorder: a random id must leave the talk alone, whereas a null id ends
// whichever talk is running. Thread and panel are gone as soon as the call returns.
TEST_F(TwoWayAudio, CloseForAnotherRecorderLeavesTheTalkAndForNoneEndsIt) {
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kNoMicrophone));

    unit->deleteTwoWayAudio(QUuid::createUuid());
    ASSERT_NE(unit->talkThread(), nullptr);
    EXPECT_TRUE(unit->talkThread()->isPushing());

    unit->deleteTwoWayAudio(QUuid());
    EXPECT_EQ(unit->talkThread(), nullptr);
    EXPECT_EQ(unit->panel(), nullptr);
    EXPECT_EQ(settledWritten().closingLines, 1);
}

TEST_F(TwoWayAudio, AnotherRecordersStopFromTheConnectionManagerReturnsAtOnce) {
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kNoMicrophone));

    // Called from a second thread, as the connection manager would, while the test's own GUI
    // thread waits without running events. A return within 5 s therefore shows that a stop for
    // another recorder needs nothing from the GUI thread.
    auto other = std::async(std::launch::async, [&] { unit->deleteTwoWayAudioThread(QUuid::createUuid()); });
    EXPECT_EQ(other.wait_for(5s), std::future_status::ready);
    // Runs whatever the call may have queued, so that a stop wrongly queued for this talk would
    // show in the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(unit->talkThread()->isPushing());
}

class LostRecorder : public TalkFixture {
protected:
    // The fixture's default of 0 checks nothing, so a lost recorder would go unnoticed.
    std::chrono::milliseconds checkInterval() const override { return std::chrono::milliseconds(300); }
};

// The connection manager's status check finds the recorder gone and, on its own thread, asks for the stop
// before it disconnects: the call returns once the GUI thread has stopped the talk.
TEST_F(LostRecorder, TheConnectionManagersStopReturnsOnceTheGuiThreadStoppedTheTalk) {
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kNoMicrophone));
    // The disconnection that follows the stop deletes the talk, so it cannot have gone while the stop waits.
    const IfTwoWayAudioThread* talk = unit->talkThread();
    // Stays -1 until the stopper has run, then becomes 0 if the talk was still pushing when the
    // call returned and 1 if it had stopped. It is atomic because another thread writes it.
    std::atomic<int> stoppedOnReturn{-1};
    // The stopper refers to locals of this test, so it has to be taken out again before the test
    // ends.
    DVRConnectManager::setTwoWayAudioStopper([&](const QUuid& lost) {
        unit->deleteTwoWayAudioThread(lost);
        stoppedOnReturn = talk->isPushing() ? 0 : 1;
    });

    emulator->kill();
    // The wait must run events: the stop is carried out on this thread while the manager's thread
    // waits for it, so a plain sleep here would hold up both.
    EXPECT_TRUE(testsupport::waitWithEvents(
        [&] { return log.count("deviceDisconnected", recorder.dvrId) > 0; }, 60s));
    EXPECT_EQ(stoppedOnReturn.load(), 1);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return unit->talkThread() == nullptr; }))
        << "the recorder's disconnection closes the talk";
    DVRConnectManager::setTwoWayAudioStopper(nullptr);
}

// The join keeps the GUI thread from running events, so the queued stop cannot be carried out and
// the caller has to leave by its time limit, set here to 1 s. The bounds allow a little under that
// and a good deal over it.
TEST_F(TwoWayAudio, TheConnectionManagersStopGivesUpWhenTheGuiThreadIsBlocked) {
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kNoMicrophone));
    unit->setStopWait(1s);

    QElapsedTimer elapsed;
    elapsed.start();
    std::thread manager([&] { unit->deleteTwoWayAudioThread(recorder.dvrId); });
    manager.join();
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_LT(elapsed.elapsed(), 5000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(unit->talkThread()->isPushing()) << "the queued stop runs once the GUI thread is free";
}

// The SDK keeps the threads of a recorder's tool service once a talk has used it; a later talk on it then
// leaves no thread behind.
TEST_F(TwoWayAudio, ClosingTheTalkEndsItsThread) {
    // Creates the player ahead of the baseline, so that its thread is not taken for one the talk
    // left behind.
    owner.twoWayAudioPlayer();
    // A first talk, opened and closed, makes the SDK start the threads it keeps; the pause lets
    // the others end before the baseline is taken.
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kNoMicrophone));
    unit->deleteTwoWayAudio(recorder.dvrId);
    std::this_thread::sleep_for(500ms);
    const testsupport::ThreadIds baseline = testsupport::threadIds();

    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kNoMicrophone));
    // Proves that the count can see the talk's threads; otherwise the final check could pass
    // without having measured anything.
    EXPECT_FALSE(testsupport::threadsStartedSince(baseline).empty());
    unit->deleteTwoWayAudio(recorder.dvrId);
    // Ending threads takes a moment after the talk is closed, hence a wait of up to 10 s in place
    // of an immediate comparison.
    EXPECT_TRUE(testsupport::waitForThreadsStartedSinceToEnd(baseline, 10s));
}

} // namespace
} // namespace liveaudio

namespace liveaudio {
namespace {

// A sound server with a null source as the default input.
class WithMicrophone : public TalkFixture {
protected:
    // Keeps the base SetUp from pointing the audio client at a server that does not exist.
    bool withSoundServer() const override { return true; }
    // The null source has to be the default input before the base SetUp runs, because that creates
    // the unit. If an assertion fails here, the base SetUp is not reached at all.
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.log();
        ASSERT_EQ(pactl({"load-module", "module-null-source", "source_name=quor_test_source"}), 0);
        ASSERT_EQ(pactl({"set-default-source", "quor_test_source"}), 0);
        TalkFixture::SetUp();
    }
    // Gives the exit code of pactl, or -1 when the run yields none, so comparing with 0 covers
    // both kinds of failure.
    int pactl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "pactl");
        return testsupport::runProgram(arguments, server.file("pactl.out"), server.file("pactl.err")).value_or(-1);
    }

    testsupport::PulseNullSink server;
};

TEST_F(WithMicrophone, EveryCapturedPushCarriesWholeSamples) {
    writeRingback(ringback(10000));
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kTalking)) << statusText().toStdString();

    QElapsedTimer talking;
    talking.start();
    // Runs events for 1.5 s so that captured audio is pushed, with short sleeps to keep the loop
    // from taking a whole core.
    while (talking.elapsed() < 1500) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    unit->deleteTwoWayAudio(recorder.dvrId);

    const WrittenStream stream = settledWritten();
    // The first nine parts are the 10000-byte ringback sent three times, so captured audio starts
    // at index 9. Without a tenth part the loop below would check nothing.
    ASSERT_GT(stream.parts.size(), 9u);
    for (size_t index = 9; index < stream.parts.size(); ++index) {
        // An odd size would split a two-byte sample between two parts.
        EXPECT_EQ(stream.parts[index].size() % 2, 0u) << index;
    }
    EXPECT_EQ(stream.closingLines, 1);
}

} // namespace
} // namespace liveaudio

namespace liveaudio {
namespace {

// What the recorder sends plays on the owner's player in live view and is dropped otherwise.
TEST_F(WithMicrophone, TheRecordersAudioPlaysOnlyInLiveView) {
    owner.liveView = false;
    unit->openTwoWayAudio(recorder.dvrId);
    ASSERT_TRUE(waitForStatus(kTalking)) << statusText().toStdString();
    // One second of silence: 8000 samples of two bytes. What is checked is the format of the
    // playing stream, not its sound.
    const std::string second(16000, '\0');

    ASSERT_EQ(emulator->control("POST", "/emulator/two-way/part?stream=0", second), 200);
    // A fixed pause, since there is no event to wait for when nothing should happen.
    std::this_thread::sleep_for(500ms);
    const std::vector<std::string> silent = server.playingFormats();
    EXPECT_EQ(std::count(silent.begin(), silent.end(), "s16le 1ch 8000Hz"), 0);

    // The talk stays open across the change, so the flag has to take effect on audio that arrives
    // later, not just when the talk starts.
    owner.liveView = true;
    ASSERT_EQ(emulator->control("POST", "/emulator/two-way/part?stream=0", second), 200);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return server.playingFormats() == std::vector<std::string>{"s16le 1ch 8000Hz"}; }, 60s, 50ms));
}

} // namespace
} // namespace liveaudio
