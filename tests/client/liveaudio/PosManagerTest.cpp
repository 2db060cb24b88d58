// The POS text of a port: the kept lines, the shown text, the ageing on the real POS thread, and the lines
// of the emulator's POS stream added as the main window adds them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>

#include <array>
#include <memory>

#include "ManagerFixture.h"
#include "WaitWithEvents.h"
#include "interface/preview_playback/IfPOSManager.h"

namespace {

using namespace std::chrono_literals;

TEST(PosManager, TheTwentyFirstLineReplacesTheOldest) {
    IfPOSManager manager(nullptr, 3);
    manager.setDisplayLineCount(IfPOSManager::kMaxLines);
    for (int line = 1; line <= 21; ++line) {
        manager.addPosData(QStringLiteral("line %1").arg(line));
    }
    EXPECT_EQ(manager.getLineCount(), 20);
    EXPECT_TRUE(manager.getDisplayText().startsWith(QStringLiteral("line 2\n")));
    EXPECT_TRUE(manager.getDisplayText().endsWith(QStringLiteral("\nline 21")));
}

TEST(PosManager, TheTextHoldsTheNewestShownLinesInArrivalOrder) {
    IfPOSManager manager(nullptr, 0);
    EXPECT_EQ(manager.getDisplayText(), QString());
    for (const char* line : {"a", "b", "c"}) {
        manager.addPosData(QString::fromLatin1(line));
    }
    EXPECT_EQ(manager.getDisplayText(), QStringLiteral("a\nb\nc"));

    manager.setDisplayLineCount(2);
    EXPECT_EQ(manager.getDisplayText(), QStringLiteral("b\nc"));
    for (int ignored : {0, -1}) {
        manager.setDisplayLineCount(ignored);
        EXPECT_EQ(manager.getDisplayText(), QStringLiteral("b\nc")) << ignored;
    }
    manager.clear();
    EXPECT_EQ(manager.getLineCount(), 0);
    EXPECT_EQ(manager.getDisplayText(), QString());
}

// The tick of the shared thread is free-running: the first line goes 2 to 4 s after the silence began and
// each further one a tick (2 s) later. The drops are timed where they happen, on the POS thread, so a busy
// test thread does not move them; the upper bounds allow a tick's lateness on a busy machine.
TEST(PosManager, SilenceDropsTheOldestLineAtEachTickAfterTwoSeconds) {
    struct Drop {
        qint64 at;
        int port;
    };
    QElapsedTimer silence;
    QMutex dropsMutex;
    QList<Drop> drops;
    // Made last: its end waits for a running tick, so it ends before what the tick writes.
    IfPOSManager manager(nullptr, 7);
    QObject::connect(
        &manager, &IfPOSManager::posDataUpdate, &manager,
        [&](int port) {
            QMutexLocker lock(&dropsMutex);
            drops.append({silence.elapsed(), port});
        },
        Qt::DirectConnection);
    const auto dropsSoFar = [&] {
        QMutexLocker lock(&dropsMutex);
        return drops;
    };
    silence.start(); // before the lines: their lock hands the start to the POS thread
    for (const char* line : {"first", "second", "third"}) {
        manager.addPosData(QString::fromLatin1(line));
    }

    ASSERT_TRUE(testsupport::waitWithEvents([&] { return manager.getLineCount() == 2; }));
    EXPECT_EQ(manager.getDisplayText(), QStringLiteral("second\nthird"));
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return dropsSoFar().size() >= 2; }));
    manager.clear();
    const QList<Drop> seen = dropsSoFar();
    EXPECT_GE(seen[0].at, 1900);
    EXPECT_LE(seen[0].at, 6000);
    EXPECT_GE(seen[1].at - seen[0].at, 1000);
    EXPECT_LE(seen[1].at - seen[0].at, 4000);
    EXPECT_EQ(seen[0].port, 7);
    EXPECT_EQ(seen[1].port, 7);
}

TEST(PosManager, ANewLineRestartsTheSilence) {
    IfPOSManager manager(nullptr, 1);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 5000) {
        manager.addPosData(QStringLiteral("busy"));
        QCoreApplication::processEvents();
        QThread::msleep(200);
    }
    EXPECT_EQ(manager.getLineCount(), 20);
}

// What the main window does with the POS frames of its ports: a manager per port made on the first frame,
// and each frame's text one line.
class PosFrames {
public:
    static void callback(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
        const auto port = reinterpret_cast<intptr_t>(userData);
        if (frame == nullptr || frame->dataSize == 0 || port < 0 || port >= kPorts) {
            return;
        }
        QMutexLocker lock(&mutex);
        if (!managers[static_cast<size_t>(port)]) {
            managers[static_cast<size_t>(port)] = std::make_unique<IfPOSManager>(nullptr, static_cast<int>(port));
        }
        const QString text =
            QString::fromUtf8(static_cast<const char*>(frame->data), static_cast<qsizetype>(frame->dataSize));
        managers[static_cast<size_t>(port)]->addPosData(text);
        texts.append(text);
    }
    static QStringList received() {
        QMutexLocker lock(&mutex);
        return texts;
    }
    static IfPOSManager* manager(int port) {
        QMutexLocker lock(&mutex);
        return managers[static_cast<size_t>(port)].get();
    }
    static void clear() {
        QMutexLocker lock(&mutex);
        for (auto& manager : managers) {
            manager.reset();
        }
        texts.clear();
    }

private:
    static constexpr int kPorts = 36;
    static inline QMutex mutex;
    static inline std::array<std::unique_ptr<IfPOSManager>, kPorts> managers;
    static inline QStringList texts;
};

class PosFromTheEmulator : public managertest::ManagerFixture {
protected:
    static constexpr int kPreviewService = 1;
    static constexpr int kPosCallbackOption = 5;
    static constexpr int kStartOption = 6;
    static constexpr int kStopOption = 7;

    void TearDown() override {
        ManagerFixture::TearDown();
        PosFrames::clear();
    }
    int control(int option, intptr_t parameter1, intptr_t parameter2) {
        const KyvHandle service = manager->getServiceHandle(recorder.dvrId, kPreviewService, false);
        const int result = kyvControl(service, option, parameter1, parameter2);
        manager->returnServiceHandle(recorder.dvrId, kPreviewService);
        return result;
    }

    testsupport::RecorderEmulatorProcess emulator{
        [this] {
            std::vector<std::string> options = acceptingOptions(recordPath("pos"));
            options.insert(options.end(), {"--cameras", "4", "--video", "160x120@5", "--pos", "all"});
            return options;
        }()};
    managertest::StoredRecorder recorder;
};

TEST_F(PosFromTheEmulator, TheCamerasReceiptLinesShowAsThePortsLines) {
    recorder.port = emulator.port();
    store({&recorder});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
    ASSERT_EQ(control(kPosCallbackOption, reinterpret_cast<intptr_t>(&PosFrames::callback), 0), KYVCODE_S_OKAY);
    KyvPreviewInfo request{};
    request.cameraUid = 2;
    request.userDefinedData = reinterpret_cast<KyvUserDefinedData>(intptr_t{5});
    request.posEnable = 1;
    ASSERT_EQ(control(kStartOption, 1, reinterpret_cast<intptr_t>(&request)), KYVCODE_S_OKAY);

    ASSERT_TRUE(testsupport::waitWithEvents(
        [] { return PosFrames::manager(5) && PosFrames::manager(5)->getLineCount() >= 3; }));
    control(kStopOption, 1, reinterpret_cast<intptr_t>(&request));
    const QStringList received = PosFrames::received();
    for (const QString& text : received) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("REGISTER 2 RECEIPT "))) << text.toStdString();
    }
    const qsizetype shown = qMin<qsizetype>(received.size(), IfPOSManager::kDefaultShownLines);
    EXPECT_EQ(PosFrames::manager(5)->getDisplayText(), received.mid(received.size() - shown).join(QLatin1Char('\n')));
    EXPECT_EQ(PosFrames::manager(0), nullptr);
}

} // namespace
