/*
 * Sends microphone audio to a recorder during a talk and hands over the callback for the audio
 * coming back. startTalk opens the talk, plays the ringback file to the recorder, then starts the
 * timer whose ticks call pushData; finishedRecording ends it all. Ringback and microphone bytes
 * share one buffer, guarded by dataMutex_, while commandMutex_ lets one request run at a time.
 * Where both are held, dataMutex_ is taken first.
 */
#include "interface/preview_playback/IfTwoWayAudioThread.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QMutexLocker>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"

namespace {

QAudioFormat::SampleFormat sampleFormatOf(int sampleSize) {
    switch (sampleSize) {
    case 8:
        return QAudioFormat::UInt8;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Int16;
    }
}

} // namespace

IfTwoWayAudioThread::IfTwoWayAudioThread(KyvTwoWayAudioCallback receive, QObject* parent)
    : QThread(parent), receive_(receive), buffer_(kBufferBytes, '\0') {
    manager_ = DVRConnectManager::getInstance(true);
    // Null once the manager terminates; then there is no instance mutex to give back.
    if (manager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
    // The chunk keeps pointing at this storage, so buffer_ is refilled in place and must not be
    // resized or replaced.
    chunk_.data = reinterpret_cast<uint8_t*>(buffer_.data());
    pushTimer_.setInterval(kPushIntervalMs);
    pushTimer_.setSingleShot(false);
}

IfTwoWayAudioThread::~IfTwoWayAudioThread() {
    quit();
    wait();
}

void IfTwoWayAudioThread::run() { exec(); }

QString IfTwoWayAudioThread::ringbackPath() { return QStringLiteral("./audio/ringback.snd"); }

void IfTwoWayAudioThread::startTalk(const QUuid& recorder, uint value) {
    stopCapture();
    // Dropping the old source lets pushData open the microphone again, which it does only while
    // input_ is null.
    delete input_;
    input_ = nullptr;
    int result = openTalk(recorder, value);
    // A result of 1 means the talk is open. One retry follows after a pause of kRetryMs, which
    // blocks the calling thread.
    if (result != 1) {
        QThread::msleep(kRetryMs);
        result = openTalk(recorder, value);
    }
    if (result != 1) {
        emit currentStateChanged(result);
        return;
    }
    pushNotify();
    // The timer has to run before the first pushData, which returns 0 at once while it is inactive
    // and would not open the microphone.
    pushTimer_.start();
    emit currentStateChanged(pushData() < 0 ? kNoMicrophone : kTalking);
}

int IfTwoWayAudioThread::request(int id, intptr_t param1) {
    IfCommand command(recorder_, kOpControl, kToolService, id, param1, 0, this);
    facade_.executeCommand(&command, IfCommandFacade::kModeWithoutCursor);
    return command.result;
}

int IfTwoWayAudioThread::openTalk(const QUuid& recorder, uint value) {
    recorder_ = recorder;
    value_ = value;
    QMutexLocker lock(&commandMutex_);
    // The callback goes in ahead of the start request, so it is handed over before the talk
    // begins; only the result of the start counts.
    request(kCallbackOption, reinterpret_cast<intptr_t>(receive_));
    return request(kStartOption, static_cast<intptr_t>(value_));
}

void IfTwoWayAudioThread::pushAudio() {
    // pushNotify and pushData come here holding dataMutex_, so code that holds commandMutex_ must
    // not take dataMutex_, or two threads could wait for each other.
    QMutexLocker lock(&commandMutex_);
    QElapsedTimer elapsed;
    elapsed.start();
    qDebug() << "push2WayAudio start" << elapsed.elapsed() << "ms ";
    request(kSendOption, reinterpret_cast<intptr_t>(&chunk_));
    qDebug() << "push2WayAudio finish" << elapsed.elapsed() << "ms ";
}

void IfTwoWayAudioThread::stopTalk() {
    QMutexLocker lock(&commandMutex_);
    request(kStopOption, 0);
}

int IfTwoWayAudioThread::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                                 intptr_t param2) {
    return executeOnMediaService(manager_, recorder, op, service, id, param1, param2);
}

int IfTwoWayAudioThread::pushNotify() {
    QFile ringback(ringbackPath());
    if (!ringback.open(QIODevice::ReadOnly)) {
        qWarning() << "inputFile open fail";
        return 0;
    }
    qDebug() << "inputFile open";
    QMutexLocker lock(&dataMutex_);
    for (int pass = 0; pass < kRingbackPasses; ++pass) {
        ringback.seek(0);
        while (!ringback.atEnd()) {
            const qint64 read = ringback.read(buffer_.data(), kBufferBytes);
            // Leaves the pass on a read error, where atEnd might stay false and the loop would not
            // end.
            if (read <= 0) {
                break;
            }
            chunk_.length = static_cast<int32_t>(read);
            pushAudio();
        }
        chunk_.length = 0;
    }
    return 1;
}

bool IfTwoWayAudioThread::startCapture(int channels, int sampleSize, int sampleRate) {
    recording_ = false;
    heldBytes_ = 0;
    buffer_.fill('\0');
    QAudioFormat format;
    format.setChannelCount(channels);
    format.setSampleRate(sampleRate);
    format.setSampleFormat(sampleFormatOf(sampleSize));
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull() || !device.isFormatSupported(format)) {
        qWarning() << "raw audio format not supported by backend.";
        return false;
    }
    if (input_ == nullptr) {
        input_ = new QAudioSource(device, format, this);
        input_->setBufferSize(kBufferBytes);
        connect(input_, &QAudioSource::stateChanged, this, &IfTwoWayAudioThread::onStateChanged);
    }
    captureDevice_ = input_->start();
    if (captureDevice_ == nullptr) {
        qWarning() << "audioInput error.";
        return false;
    }
    recording_ = true;
    // The unique connection keeps a tick from pushing twice, however often capture is started.
    connect(&pushTimer_, &QTimer::timeout, this, &IfTwoWayAudioThread::pushData, Qt::UniqueConnection);
    return true;
}

// Reads from the given device in place of the microphone. While input_ is null, stopCapture
// forgets the device without closing it.
void IfTwoWayAudioThread::useCaptureDevice(QIODevice* device) {
    QMutexLocker lock(&dataMutex_);
    heldBytes_ = 0;
    captureDevice_ = device;
    recording_ = true;
    connect(&pushTimer_, &QTimer::timeout, this, &IfTwoWayAudioThread::pushData, Qt::UniqueConnection);
}

int IfTwoWayAudioThread::pushData() {
    if (!pushTimer_.isActive()) {
        return 0;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    qDebug() << "pushData start" << elapsed.elapsed() << "pushData currentThread: " << QThread::currentThread();
    QMutexLocker lock(&dataMutex_);
    if (!recording_ || captureDevice_ == nullptr) {
        // A source that exists but no longer records is not restarted here; that waits for the
        // next startTalk. The format is mono, 16 bit, 8000 Hz, which makes 16000 bytes a second.
        if (input_ != nullptr || !startCapture(1, 16, 8000)) {
            return -1;
        }
    }
    // Reads in behind a held byte, so the two halves of a split sample meet again.
    const qint64 read = captureDevice_->read(buffer_.data() + heldBytes_, kBufferBytes - heldBytes_);
    if (read <= 0) {
        return static_cast<int>(read);
    }
    pushBytes(heldBytes_ + static_cast<int>(read));
    qDebug() << "pushData finish" << elapsed.elapsed();
    return static_cast<int>(read);
}

// Pushes the whole samples of the first `total` buffer bytes and keeps an odd last byte for the next push.
void IfTwoWayAudioThread::pushBytes(int total) {
    // Of 321 bytes, 320 are pushed, the byte at index 320 moves to index 0 and heldBytes_ becomes
    // 1; of 320 bytes nothing is held.
    const int even = total & ~1;
    chunk_.length = even;
    pushAudio();
    heldBytes_ = total - even;
    if (heldBytes_ == 1) {
        buffer_[0] = buffer_[even];
    }
}

void IfTwoWayAudioThread::onStateChanged(QAudio::State state) {
    const QAudio::Error error = input_ != nullptr ? input_->error() : QAudio::NoError;
    qDebug() << "QAudio::onStateChanged:" << state << " error: " << error;
    if (state == QAudio::StoppedState && error != QAudio::NoError) {
        qWarning() << "QAudio::StoppedState" << error;
        finishedRecording(recorder_);
    }
}

void IfTwoWayAudioThread::finishedRecording(QUuid recorder) {
    qDebug() << "IfTwoWayAudioThread::finishedRecording";
    // A null id stands for the current talk, whichever it is; the id of another recorder is
    // ignored.
    if (!recorder.isNull() && recorder != recorder_) {
        return;
    }
    // The timer stops first, so that no later tick pushes audio after the stop request.
    pushTimer_.stop();
    stopTalk();
    stopCapture();
    emit recordingFinished(recorder_);
}

void IfTwoWayAudioThread::stopCapture() {
    QMutexLocker lock(&dataMutex_);
    if (recording_) {
        if (input_ != nullptr && captureDevice_ != nullptr) {
            captureDevice_->close();
            input_->stop();
        }
        captureDevice_ = nullptr;
        recording_ = false;
    }
}
