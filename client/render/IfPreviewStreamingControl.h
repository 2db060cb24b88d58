#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSDK.h"
#include "render/IfStreamingControl.h"
#include "core/ManagerNewsGate.h"

// The live-preview streaming control of the wall's 36 cells: starts, stops, pauses, re-targets and swaps
// the live streams behind the cells and switches their audio. A worker thread moved to itself: the public
// operations only emit queued signals, and the control's thread does the work in the matching onInternal*
// slot. The connection manager's deviceConnected and deviceDisconnecting reach it directly on the manager's
// thread. A timer of the control's thread samples the machine's CPU load and, one stream per tick, switches
// streams to decoding key frames only while the load is high and back when it has fallen. The frames go to
// the callbacks given at construction, on the SDK's threads, with the cell number as user data.
class IfPreviewStreamingControl : public QThread, public IfStreamingControl {
    Q_OBJECT

public:
    IfPreviewStreamingControl(KyvPreviewFrameCallback videoCallback, KyvPreviewFrameCallback audioCallback,
                              KyvPreviewFrameCallback posCallback, bool cpuCheck, QObject* parent = nullptr);
    ~IfPreviewStreamingControl() override;

    void stopStreaming(int channel) override;
    void pauseAllStreaming() override;
    void pauseStreaming(int channel) override;
    void resumeAllStreaming() override;
    void resumeStreaming(int channel) override;
    void setAllStreaming(const channelNode* nodes) override;
    void setStreaming(int channel, const channelNode& node) override;
    void startAllStreaming() override;
    void startStreaming(int channel) override;
    void startAudio(int channel) override;
    void stopAudio(int channel) override;
    void switchChannelStreaming(int channelA, int channelB) override;
    void applyUserDefinedData(int channel) override;

    // Returns once the control's thread has run every request queued before it; the requests that would
    // start or change streams are dropped meanwhile. Never from the control's own thread.
    void waitCmdProcess();
    void stopAllStreaming(bool wait);
    void setUserDefinedData(int channel, KyvUserDefinedData data);

    // A copy of the cell's start record.
    KyvPreviewInfo getPreviewInfo(int channel);
    // The CPU sampler reads this file in place of /proc/stat, from its next sample on, which counts as the
    // first again.
    static void setSystemTimesFile(const QString& path);

signals:
    void internalWaitCmdProcess();
    void internalConnect(QUuid recorder);
    void internalDisconnect(QUuid recorder);
    void internalStopAll();
    void internalStop(int channel);
    void internalPauseAll();
    void internalPause(int channel);
    void internalResumeAll();
    void internalResume(int channel);
    void internalSet(int channel, channelNode node);
    void internalStart(int channel);
    void internalStartAudio(int channel);
    void internalStopAudio(int channel);
    void internalPausePosAll(int* posEntries, int count);
    void internalPausePos(int channel, int pause);
    void internalSwitchChannel(int channelA, int channelB);
    void internalSwitchStreaming(int channel);
    void internalSetUserDefinedData(int channel, KyvUserDefinedData data);

public slots:
    void setDvrConnect(QUuid recorder);
    void setDvrDisconnect(QUuid recorder);
    void onCheckCPULoading();

    void onInternalWaitCmdProcess();
    void onInternalConnect(QUuid recorder);
    void onInternalDisconnect(QUuid recorder);
    void onInternalStopAll();
    void onInternalStop(int channel, bool lock = true);
    void onInternalPauseAll();
    void onInternalPause(int channel, bool lock = true);
    void onInternalResumeAll();
    void onInternalResume(int channel, bool lock = true);
    void onInternalSet(int channel, channelNode node);
    void onInternalStart(int channel);
    void onInternalStartAudio(int channel);
    void onInternalStopAudio(int channel);
    void onInternalPausePosAll(int* posEntries, int count);
    void onInternalPausePos(int channel, int pause, bool lock = true);
    void onInternalSwitchChannel(int channelA, int channelB);
    void onInternalSwitchStreaming(int channel);
    void onInternalSetUserDefinedData(int channel, KyvUserDefinedData data);

protected:
    void run() override;

private:
    void connectSignals();
    // Registers the recorder's callbacks with its live-preview service, with one of its preview units taken;
    // false when no unit is free.
    bool registerRecorder(const QUuid& recorder, int index);
    void stopChannelHeld(int channel) override;
    void abortRecorderWaits(const QUuid& recorder) override;
    void giveUnitBack(const QUuid& recorder) override;
    void startStopped(int channel);
    // With the control mutex held.
    void pauseStreamPos(int channel, int pause);
    intptr_t streamHandleOf(int channel) const;
    // The decoding mode for the load, -1 for none.
    static int decodeModeFor(int64_t load);
    static int64_t sampleCpuLoad();
    void applyDecodeMode(int mode);

    // Control mutex (the base's).
    std::array<KyvPreviewInfo, kCellCount> previewInfo{};
    std::array<uint8_t, kCellCount> decodeMode{};

    const KyvPreviewFrameCallback videoCallback;
    const KyvPreviewFrameCallback audioCallback;
    const KyvPreviewFrameCallback posCallback;

    const bool cpuCheckEnabled;
    // The manager's news reach the control only while it lives.
    ManagerNewsGate managerNews;
};
