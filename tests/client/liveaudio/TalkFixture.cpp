/*
 * Runs a two-way talk against a recorder emulator and reads back what the emulator received. SetUp
 * starts the emulator, connects the manager to it, moves the process into a scratch folder and
 * only then creates the unit; TearDown takes the unit down first. The written stream is fetched
 * raw from the emulator and split by parseWritten into payloads and closing lines. Status checks
 * read the dialog's text and run events while they wait.
 */
#include "TalkFixture.h"

#include <chrono>
#include <thread>

#include "WaitWithEvents.h"
#include "preview_playback/UiTwoWayAudioDialog.h"

namespace liveaudio {

using namespace std::chrono_literals;

IfAudioPlay* OwnerStandIn::twoWayAudioPlayer() {
    if (!player) {
        player = std::make_unique<IfAudioPlay>();
        player->start();
    }
    return player.get();
}

// Returns an empty result until the head with its boundary is complete, so a stream that has
// barely begun reads as no parts.
WrittenStream parseWritten(const std::string& bytes) {
    WrittenStream stream;
    const size_t boundaryAt = bytes.find("boundary=");
    const size_t headEnd = bytes.find("\r\n\r\n");
    if (boundaryAt == std::string::npos || headEnd == std::string::npos) {
        return stream;
    }
    const std::string boundary = "--" + bytes.substr(boundaryAt + 9, bytes.find("\r\n", boundaryAt) - boundaryAt - 9);
    size_t at = headEnd + 4;
    // The position never passes the end of the bytes, which compare would answer with an
    // exception; at the very end it simply finds no boundary.
    while (bytes.compare(at, boundary.size(), boundary) == 0) {
        if (bytes.compare(at + boundary.size(), 4, "--\r\n") == 0) {
            ++stream.closingLines;
            // Goes on after a closing line, so a second one would be counted too.
            at += boundary.size() + 4;
            continue;
        }
        const size_t lengthAt = bytes.find("Content-length: ", at);
        const size_t payloadAt = bytes.find("\r\n\r\n", at);
        if (lengthAt == std::string::npos || payloadAt == std::string::npos) {
            break;
        }
        const size_t length = std::stoul(bytes.substr(lengthAt + 16, payloadAt - lengthAt - 16));
        // A part takes its payload and two bytes of line end. One that is still arriving is left
        // out.
        if (payloadAt + 4 + length + 2 > bytes.size()) {
            break;
        }
        stream.parts.push_back(bytes.substr(payloadAt + 4, length));
        at = payloadAt + 4 + length + 2;
    }
    return stream;
}

void TalkFixture::SetUp() {
    if (!withSoundServer()) {
        // Must precede any audio use in the process; the autospawn setting keeps the client
        // library from starting a server itself.
        qputenv("PULSE_SERVER", "unix:/nonexistent/quor-no-sound-server");
        qputenv("PULSE_CLIENTCONFIG", QByteArray::fromStdString(workingFolder.write("client.conf", "autospawn = no\n")));
    }
    std::vector<std::string> options = acceptingOptions(recordPath("talk"));
    options.insert(options.end(), {"--two-way-tone", "0"});
    for (const std::string& option : recorderOptions()) {
        options.push_back(option);
    }
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
    ASSERT_TRUE(emulator->started());
    recorder.port = emulator->port();
    store({&recorder});
    ASSERT_NE(start(checkInterval()), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
    previousFolder_ = QDir::currentPath();
    QDir(QString::fromStdString(workingFolder.path())).mkpath(QStringLiteral("audio"));
    QDir::setCurrent(QString::fromStdString(workingFolder.path()));
    unit = std::make_unique<UiTwoWayAudio>(owner);
}

void TalkFixture::TearDown() {
    unit.reset();
    ManagerFixture::TearDown();
    emulator.reset();
    // Empty when SetUp stopped at an earlier assertion, before the folder was changed.
    if (!previousFolder_.isEmpty()) {
        QDir::setCurrent(previousFolder_);
    }
}

void TalkFixture::writeRingback(const std::string& bytes) const { workingFolder.write("audio/ringback.snd", bytes); }

WrittenStream TalkFixture::written() const {
    std::string bytes;
    emulator->control("GET", "/emulator/two-way/written?stream=0", std::string(), &bytes);
    return parseWritten(bytes);
}

// Takes the stream as finished when two reads 300 ms apart are equal, and gives up waiting after
// 100 rounds, some 30 seconds, returning the last read.
WrittenStream TalkFixture::settledWritten() const {
    std::string last;
    emulator->control("GET", "/emulator/two-way/written?stream=0", std::string(), &last);
    for (int round = 0; round < 100; ++round) {
        std::this_thread::sleep_for(300ms);
        std::string now;
        emulator->control("GET", "/emulator/two-way/written?stream=0", std::string(), &now);
        if (now == last) {
            break;
        }
        last = now;
    }
    return parseWritten(last);
}

QString TalkFixture::statusText() const {
    return unit->dialog() != nullptr ? unit->dialog()->statusText() : QString();
}

bool TalkFixture::waitForStatus(const QString& text) const {
    return testsupport::waitWithEvents([&] { return statusText() == text; });
}

} // namespace liveaudio
