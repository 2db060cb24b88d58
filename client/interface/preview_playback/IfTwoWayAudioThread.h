#pragma once

#include <QAudio>
#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include "QuorSDK.h"
#include "core/IfBase.h"
#include "core/IfCommandFacade.h"

class DVRConnectManager;
class QAudioSource;
class QIODevice;

using TwoWayAudioChunk = KyvTwoWayAudio;

// One talk with a recorder: opens the two-way streams of its tool service, pushes the ringback and then
// the microphone's samples every 100 ms, and stops the talk. The object and its push timer live on the GUI
// thread, which makes every call; the QThread itself only runs an empty event loop. The command mutex
// serialises the requests; the data mutex guards the capture buffer and the chunk and is always taken
// first.
class IfTwoWayAudioThread : public QThread, public IfBase {
    Q_OBJECT
public:
    static constexpr int kToolService = 10;
    static constexpr int kCallbackOption = 154;
    static constexpr int kStartOption = 155;
    static constexpr int kStopOption = 156;
    static constexpr int kSendOption = 157;
    static constexpr int kBufferBytes = 4096;
    static constexpr int kPushIntervalMs = 100;
    static constexpr int kRetryMs = 500;
    static constexpr int kRingbackPasses = 3;
    // Status codes for the dialog besides the recorder's results.
    static constexpr int kTalking = 1;
    static constexpr int kNoMicrophone = 2000242;

    IfTwoWayAudioThread(KyvTwoWayAudioCallback receive, QObject* parent = nullptr);
    ~IfTwoWayAudioThread() override;

    void startTalk(const QUuid& recorder, uint value);
    int openTalk(const QUuid& recorder, uint value);
    void pushAudio();
    void stopTalk();
    bool startCapture(int channels, int sampleSize, int sampleRate);
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    // Captures from this device in place of the microphone; the caller keeps it open while the talk runs.
    void useCaptureDevice(QIODevice* device);
    QUuid recorder() const { return recorder_; }
    bool isPushing() const { return pushTimer_.isActive(); }
    int heldBytes() const { return heldBytes_; }
    DVRConnectManager* connectManager() const { return manager_; }
    static QString ringbackPath();

signals:
    void currentStateChanged(int code);
    // finishedRecording has stopped the talk.
    void recordingFinished(QUuid recorder);

public slots:
    void onStateChanged(QAudio::State state);
    int pushData();
    void finishedRecording(QUuid recorder);
    int pushNotify();

protected:
    void run() override;

private:
    int request(int id, intptr_t param1);
    void pushBytes(int count);
    void stopCapture();

    IfCommandFacade facade_;
    DVRConnectManager* manager_ = nullptr;
    KyvTwoWayAudioCallback receive_;
    QMutex commandMutex_;

    // Guarded by dataMutex_: the capture buffer, the chunk pointing at it and the held odd byte.
    QMutex dataMutex_;
    QByteArray buffer_;
    TwoWayAudioChunk chunk_{};
    int heldBytes_ = 0;

    QUuid recorder_;
    uint value_ = 0;
    QTimer pushTimer_;
    bool recording_ = false;
    QAudioSource* input_ = nullptr;
    QIODevice* captureDevice_ = nullptr;
};
