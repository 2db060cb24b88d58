#include "interface/preview_playback/common/IfAudioPlay.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

// The output's buffer holds this much sound, at most the ring's size: the sound server starts playing only
// once the buffer is full, so a longer one delays every sound by its length.
constexpr int kOutputBufferMilliseconds = 250;
constexpr int kIdleWaitMilliseconds = 100;

// Qt has no signed 8-bit samples: 8-bit output is unsigned.
QAudioFormat::SampleFormat sampleFormatOfBits(int bits) {
    switch (bits) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

} // namespace

IfAudioPlay::IfAudioPlay(QObject* parent) : QThread(parent) {
    const QMutexLocker lock(&mutex_);
    openOutput();
}

IfAudioPlay::~IfAudioPlay() {
    requestInterruption();
    quit();
    wait();
}

int IfAudioPlay::setAudioFormat(int channels, int sampleSize, int sampleRate) {
    const QMutexLocker lock(&mutex_);
    if (channels != channels_ || sampleSize != sampleSize_ || sampleRate != sampleRate_) {
        channels_ = channels;
        sampleSize_ = sampleSize;
        sampleRate_ = sampleRate;
        // The player's thread closes the output that plays the old format.
        outputReady_ = false;
        reportedDevice_.reset();
    }
    return 1;
}

bool IfAudioPlay::writeData(const char* bytes, int length) {
    const QMutexLocker lock(&mutex_);
    if (!outputReady_ && !openOutput()) {
        return false;
    }
    return ring_.queue(bytes, length);
}

int IfAudioPlay::queuedBytes() const {
    const QMutexLocker lock(&mutex_);
    return ring_.fill();
}

QAudioFormat IfAudioPlay::outputFormat() const {
    QAudioFormat format;
    format.setChannelCount(channels_);
    format.setSampleRate(sampleRate_);
    format.setSampleFormat(sampleFormatOfBits(sampleSize_));
    return format;
}

// Under the mutex: empties the ring and asks the player's thread for an output of the stored format.
bool IfAudioPlay::openOutput() {
    outputReady_ = false;
    ring_.clear();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isFormatSupported(outputFormat())) {
        // Every block of the stream asks again: the operator hears of it once per format and device.
        if (reportedDevice_ != device.id()) {
            qDebug("raw audio format not supported by backend, cannot play audio.");
            reportedDevice_ = device.id();
        }
        return false;
    }
    reportedDevice_.reset();
    outputReady_ = true;
    ++requestedOutput_;
    return true;
}

void IfAudioPlay::run() {
    while (!isInterruptionRequested()) {
        followOutputRequest();
        if (pushQueuedBytes()) {
            QCoreApplication::processEvents();
        } else {
            waitForWork();
        }
    }
    closeOutput();
}

// Closes an output that no longer serves the last request and opens the one asked for.
void IfAudioPlay::followOutputRequest() {
    bool ready = false;
    quint64 requested = 0;
    {
        const QMutexLocker lock(&mutex_);
        ready = outputReady_;
        requested = requestedOutput_;
    }
    if (output_ != nullptr && (!ready || openedOutput_ != requested)) {
        closeOutput();
    }
    if (ready && output_ == nullptr) {
        createOutput();
    }
}

void IfAudioPlay::createOutput() {
    QAudioFormat format;
    {
        const QMutexLocker lock(&mutex_);
        format = outputFormat();
        openedOutput_ = requestedOutput_;
    }
    output_ = new QAudioSink(QMediaDevices::defaultAudioOutput(), format);
    output_->setBufferSize(std::min<qsizetype>(format.bytesForDuration(kOutputBufferMilliseconds * 1000),
                                               AudioRingBuffer::kCapacity));
    // Direct: the output and this thread's loop are the player's, the player object is its creator's.
    connect(output_, &QAudioSink::stateChanged, this, &IfAudioPlay::finishedPlaying, Qt::DirectConnection);
    device_ = output_->start();
}

void IfAudioPlay::closeOutput() {
    QAudioSink* const stopping = output_;
    if (stopping == nullptr) {
        return;
    }
    stopping->stop();
    // Stopped with an error, or stopped before: finishedPlaying left it.
    if (output_ == stopping) {
        output_->deleteLater();
        output_ = nullptr;
        device_ = nullptr;
    }
}

void IfAudioPlay::finishedPlaying(QAudio::State state) {
    if (state != QAudio::StoppedState || output_ == nullptr || output_->error() != QAudio::NoError) {
        return;
    }
    // Called from the output's own signal: it must outlive this call.
    output_->deleteLater();
    output_ = nullptr;
    device_ = nullptr;
}

// One push of the queued bytes, as many as the output has room for: a short buffer never holds back a
// longer queue for good.
bool IfAudioPlay::pushQueuedBytes() {
    if (device_ == nullptr) {
        return false;
    }
    const QMutexLocker lock(&mutex_);
    const int length = static_cast<int>(std::min<qint64>(ring_.fill(), output_->bytesFree()));
    if (!outputReady_ || openedOutput_ != requestedOutput_ || length <= 0) {
        return false;
    }
    ring_.drain(length, [this](const char* bytes, qint64 count) { return device_->write(bytes, count); });
    return true;
}

void IfAudioPlay::waitForWork() {
    QEventLoop loop;
    QTimer::singleShot(kIdleWaitMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
