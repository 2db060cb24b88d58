#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QMutex>
#include <QThread>

#include <optional>

#include "interface/preview_playback/common/AudioRingBuffer.h"

class QAudioSink;
class QIODevice;

// Plays raw PCM audio on the default sound output. Producers on any thread (the SDK's audio callback, the
// two-way audio thread) set the format and queue blocks into a ring buffer; the player's own thread owns the
// sound output, runs an event loop for it and pushes the queued bytes into it whenever they fit. The creator
// starts the thread; deleting the player stops the thread and closes the output.
class IfAudioPlay : public QThread {
    Q_OBJECT
public:
    explicit IfAudioPlay(QObject* parent = nullptr);
    ~IfAudioPlay() override;

    // Stores the format of the next output; a change closes the output that plays, and the next block
    // opens a new one. Returns 1.
    int setAudioFormat(int channels, int sampleSize, int sampleRate);
    // Queues one block; false when it was not queued (no output for the format, or no room).
    bool writeData(const char* bytes, int length);
    // The bytes queued and not yet handed to the output.
    int queuedBytes() const;

public slots:
    // Deletes an output that stopped without an error; one that stopped with an error stays.
    void finishedPlaying(QAudio::State state);

protected:
    void run() override;

private:
    QAudioFormat outputFormat() const;
    bool openOutput();
    void followOutputRequest();
    void createOutput();
    void closeOutput();
    bool pushQueuedBytes();
    void waitForWork();

    // Guards the ring, the format and the open request; producers and the player's thread take it.
    mutable QMutex mutex_;
    AudioRingBuffer ring_;
    // An output is open for the stored format, or asked of the player's thread.
    bool outputReady_ = false;
    int channels_ = 1;
    int sampleRate_ = 8000;
    int sampleSize_ = 8;
    // The output device last found unable to play the format; nothing once an output opened or the format
    // changed.
    std::optional<QByteArray> reportedDevice_;
    // Counts the outputs asked for; the player's output serves the last one only.
    quint64 requestedOutput_ = 0;

    // The player's thread alone uses these.
    QAudioSink* output_ = nullptr;
    QIODevice* device_ = nullptr;
    quint64 openedOutput_ = 0;
};
