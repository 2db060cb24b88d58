#pragma once

#include <QMutex>
#include <QObject>
#include <QUuid>
#include <QWaitCondition>

#include <chrono>

#include "QuorSDK.h"

class IfAudioPlay;
class IfTwoWayAudioThread;
class TwoWayAudioOwner;
class UiBaseWidget;
class UiTwoWayAudioDialog;

// The main window's two-way audio: at most one talk of the process, its panel, and the stop that the
// connection manager asks for before it disconnects a recorder. The window owns it and forwards its slots;
// the talk and the panel live on the GUI thread. deleteTwoWayAudioThread alone runs on the connection
// manager's thread; it waits, under the talk mutex, for the GUI thread to stop the talk.
class UiTwoWayAudio : public QObject {
    Q_OBJECT
public:
    // Local-channel routings and commands: the operator clients switch their port audio off, every other
    // program ends its two-way audio.
    static constexpr int kOperatorClients = 4;
    static constexpr int kOtherPrograms = 2;
    static constexpr int kPortAudioOff = 2001;
    static constexpr int kTwoWayAudioOff = 2004;
    static constexpr int kPanelFlags = 2051;
    // The device time-out that the connection manager logs the recorders in with.
    static constexpr std::chrono::milliseconds kDeviceTimeout{60000};

    explicit UiTwoWayAudio(TwoWayAudioOwner& owner, QObject* parent = nullptr);
    ~UiTwoWayAudio() override;

    // The SDK's receive callback: hands a received chunk to the owner's player while the live view shows.
    static int32_t onTwoWayAudioReceived(KyvUserDefinedData context, KyvTwoWayAudio* chunk);

    IfTwoWayAudioThread* talkThread() const { return thread_; }
    UiBaseWidget* panel() const { return panel_; }
    UiTwoWayAudioDialog* dialog() const;
    // Bounds the wait of deleteTwoWayAudioThread.
    void setStopWait(std::chrono::milliseconds wait) { stopWait_ = wait; }

signals:
    void twoWayAudioStop(QUuid recorder);

public slots:
    void openTwoWayAudio(QUuid recorder, uint value = 0);
    void deleteTwoWayAudio(QUuid recorder = QUuid());
    void deleteTwoWayAudioThread(QUuid recorder = QUuid());

private:
    void createPanel();
    void connectTalk(const QUuid& recorder, uint value);
    void markTalk(bool talking);
    void receive(const KyvTwoWayAudio& chunk);

    TwoWayAudioOwner& owner_;
    UiBaseWidget* panel_ = nullptr;
    IfTwoWayAudioThread* thread_ = nullptr;
    std::chrono::milliseconds stopWait_ = kDeviceTimeout;

    // Guards the running talk's recorder and state; the GUI thread and the connection manager's thread.
    QMutex talkMutex_;
    QWaitCondition talkStopped_;
    QUuid talkRecorder_;
    bool talking_ = false;
    // Made on the GUI thread before a talk starts; the receive callback only writes into it.
    IfAudioPlay* player_ = nullptr;
};
