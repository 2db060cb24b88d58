// The clip export's writer thread with a scripted gate and the counting clip writer: what it sends to the
// playback service, what it signals, and which library calls it makes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <vector>

#include "CountingClipWriter.h"
#include "KyvCode.h"
#include "RecordingClipThread.h"
#include "core/IfCommandFacade.h"

namespace exporttest {
namespace {

using Options = std::vector<int>;

// Short names for the three playback options these tests look for in the recorded requests, so
// that an expected sequence reads as one list.
constexpr int kOpen = KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN;
constexpr int kClose = KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE;
constexpr int kPlay = KYVOPT_RECORDED_MEDIA_PLAYBACK_PLAY;

// The address of a function-local static is non-null and the same on each call, so the handle
// written on the open can be compared with the one the play request carries.
KyvHandle streamStandIn() {
    static int stream = 0;
    return &stream;
}

class ClipWriterThread : public ::testing::Test {
protected:
    // Answers the open with `openAnswer` (writing a stream handle on success) and everything else with 1.
    void makeWriter(int openAnswer) {
        // The script runs inside execute, after the request was logged. The handle is in the
        // record before the open's answer returns, so the play that follows can take it from
        // there.
        writer = std::make_unique<RecordingClipThread>(nullptr, &facade, [this, openAnswer](int option) {
            if (option == kOpen && openAnswer == KYVCODE_S_OKAY) {
                record.streamHandle = streamStandIn();
            }
            return option == kOpen ? openAnswer : KYVCODE_S_OKAY;
        });
        // The counters belong to the whole process, so they start from zero here. A test that
        // wants createAVI to fail must say so after makeWriter, because this reset makes it
        // succeed.
        CountingClipWriter::reset(true);
        writer->setWriterFunctions(CountingClipWriter::functions());
        writer->clearState();
        record.cameraId = 3;
        writer->setPlaybackTarget(QUuid::createUuid(), &record);
    }

    void initFile() {
        // The writer object lives in its own thread, so the call is handed to that thread's event
        // loop. Blocking until it has run lets the test read the counters right after; called from
        // the writer's thread itself, it would deadlock.
        QMetaObject::invokeMethod(writer.get(), [this] {
            writer->onInitAviObject(path, 2, 352, 240, 16, 8000, 1);
        }, Qt::BlockingQueuedConnection);
    }
    void onWriterThread(const std::function<void()>& call) {
        QMetaObject::invokeMethod(writer.get(), call, Qt::BlockingQueuedConnection);
    }

    IfCommandFacade facade;
    KyvPlaybackInfo record{};
    // Declared after the facade and the record and so destroyed before them: the writer was given
    // pointers to both, and its script captures the fixture.
    std::unique_ptr<RecordingClipThread> writer;
    unsigned short path[3] = {'a', 'b', 0};
    unsigned char picture[4] = {};
};

TEST_F(ClipWriterThread, TheOpenAndPlayGoOutAtOnceWithTheRecordAndItsStream) {
    makeWriter(KYVCODE_S_OKAY);
    emit writer->openPlayback();
    writer->drain();
    const auto requests = writer->requests();
    // This has to be an ASSERT, since the lines below index requests[1], which would be out of
    // range if the play had not gone out.
    ASSERT_EQ(writer->options(), (Options{kOpen, kPlay}));
    EXPECT_EQ(requests[0].param1, 1);
    EXPECT_EQ(requests[0].param2, reinterpret_cast<intptr_t>(&record));
    EXPECT_EQ(requests[1].param1, reinterpret_cast<intptr_t>(streamStandIn()));
    EXPECT_EQ(requests[1].param2, 1);
    // Called directly, so the close is already logged when the call returns and no drain is
    // needed.
    writer->onClosePlayback();
    writer->onClosePlayback();
    EXPECT_EQ(writer->options(), (Options{kOpen, kPlay, kClose})) << "a closed stream is not closed again";
}

TEST_F(ClipWriterThread, ACancelBeforeTheQueuedOpenStopsItOnceWithoutASignal) {
    makeWriter(KYVCODE_S_OKAY);
    QSignalSpy openFailures(writer.get(), &IfOutputVideoClipThread::openFailed);
    // The cancel is called directly before the open is emitted, so it is certain to be in place
    // when the writer gets to the open.
    writer->onCancelExport();
    emit writer->openPlayback();
    writer->drain();
    EXPECT_TRUE(writer->options().empty()) << "no open request, and nothing open to close";
    EXPECT_EQ(openFailures.count(), 0);

    // The same writer opens normally now: one cancel stops one open, not all later ones.
    emit writer->openPlayback();
    writer->drain();
    EXPECT_EQ(writer->options(), (Options{kOpen, kPlay})) << "the cancel was consumed";
}

TEST_F(ClipWriterThread, AnOpenWithoutMediaDataClosesTheSameRecordThenSignals) {
    makeWriter(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA);
    QSignalSpy openFailures(writer.get(), &IfOutputVideoClipThread::openFailed);
    QSignalSpy playFailures(writer.get(), &IfOutputVideoClipThread::playFailed);
    emit writer->openPlayback();
    writer->drain();
    const auto requests = writer->requests();
    ASSERT_EQ(writer->options(), (Options{kOpen, kClose}));
    // The script wrote no stream handle for this answer, so the close names the record with the
    // same two parameters as the open. The camera id comes from the copy taken when the request
    // was made.
    EXPECT_EQ(requests[1].param1, 1);
    EXPECT_EQ(requests[1].param2, reinterpret_cast<intptr_t>(&record));
    EXPECT_EQ(requests[1].record.cameraId, 3);
    EXPECT_EQ(openFailures.count(), 1);
    EXPECT_EQ(playFailures.count(), 0);
}

TEST_F(ClipWriterThread, AnOtherOpenRefusalOnlySignals) {
    makeWriter(0);
    QSignalSpy openFailures(writer.get(), &IfOutputVideoClipThread::openFailed);
    emit writer->openPlayback();
    writer->drain();
    EXPECT_EQ(writer->options(), (Options{kOpen}));
    EXPECT_EQ(openFailures.count(), 1);
    writer->onClosePlayback();
    EXPECT_EQ(writer->options(), (Options{kOpen})) << "nothing is open";
}

// All four calls run in one go on the writer's thread. The first finish passes its frame rate of
// 12 on and leaves no file, so the second one finds nothing to end and the delete count stays at
// 1.
TEST_F(ClipWriterThread, TheSecondFinishOfAFileMakesNoLibraryCall) {
    makeWriter(KYVCODE_S_OKAY);
    initFile();
    ASSERT_TRUE(writer->isFileCreated());
    onWriterThread([this] {
        writer->onAddVidioFrame(picture);
        writer->onAddAudioFrame(picture, 2);
        writer->onDeleteAviObject(12);
        writer->onDeleteAviObject(12);
    });
    EXPECT_EQ(CountingClipWriter::newObjects, 1);
    EXPECT_EQ(CountingClipWriter::creates, 1);
    EXPECT_EQ(CountingClipWriter::frames, 1);
    EXPECT_EQ(CountingClipWriter::audioFrames, 1);
    EXPECT_EQ(CountingClipWriter::deletes, 1);
    EXPECT_EQ(CountingClipWriter::lastFrameRate, 12);
    EXPECT_FALSE(writer->isFileCreated());
}

TEST_F(ClipWriterThread, AfterAFailedCreateOnlyItsObjectIsFreed) {
    makeWriter(KYVCODE_S_OKAY);
    // Set after makeWriter, whose reset would otherwise turn it back to true.
    CountingClipWriter::createSucceeds = false;
    initFile();
    EXPECT_FALSE(writer->isFileCreated());
    EXPECT_EQ(CountingClipWriter::deletes, 1);
    // The delete made while the file was being set up passes a frame rate of 1. It is checked
    // before the explicit finish with 25, which must add no second delete.
    EXPECT_EQ(CountingClipWriter::lastFrameRate, 1);
    onWriterThread([this] {
        writer->onAddVidioFrame(picture);
        writer->onAddAudioFrame(picture, 2);
        writer->onDeleteAviObject(25);
    });
    EXPECT_EQ(CountingClipWriter::frames, 0);
    EXPECT_EQ(CountingClipWriter::audioFrames, 0);
    EXPECT_EQ(CountingClipWriter::deletes, 1);
}

} // namespace
} // namespace exporttest
