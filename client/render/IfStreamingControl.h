#pragma once

#include <QMap>
#include <QMutex>
#include <QUuid>

#include <array>
#include <memory>

#include "QuorSDK.h"
#include "core/IfBase.h"
#include "core/IfCommand.h"
#include "interface/preview_playback/ViewPortChannelInfo.h"

class DVRConnectManager;
class IfCommandFacade;
struct PosDeviceTableRecord;

// The base of the live-preview and playback streaming controls: the per-cell bookkeeping of the wall's 36
// cells (recorder, state, user value, audio cell, the cells of the page on screen) and the one place,
// execute, through which every request of a control reaches a recorder. The derived control's threads call
// it; the control mutex guards every table here and the derived class's per-cell tables.
class IfStreamingControl : public IfBase {
public:
    static constexpr int kCellCount = 36;
    // States of a cell.
    static constexpr int kStopped = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kPaused = 2;

    IfStreamingControl();
    ~IfStreamingControl() override;
    IfStreamingControl(const IfStreamingControl&) = delete;
    IfStreamingControl& operator=(const IfStreamingControl&) = delete;

    // Sends one request under the process-wide media request lock; 0 without sending when the recorder is
    // null, blocked or has no free handle of the service.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;
    // Kept so the operations below keep their order; no control gives it a body.
    virtual void reserved() {}
    virtual void stopStreaming(int) {}
    virtual void pauseAllStreaming() {}
    virtual void pauseStreaming(int) {}
    virtual void resumeAllStreaming() {}
    virtual void resumeStreaming(int) {}
    virtual void setAllStreaming(const channelNode*) {}
    virtual void setStreaming(int, const channelNode&) {}
    virtual void startAllStreaming() {}
    virtual void startStreaming(int) {}
    virtual void startAudio(int) {}
    virtual void stopAudio(int) {}
    virtual void switchChannelStreaming(int, int) {}
    virtual void applyUserDefinedData(int) {}
    // The cells of the page on screen: `count` cells from `first`, wrapping past the last cell; a count of 0
    // or less keeps the previous count.
    virtual void setBoundStreaming(int first, int count);
    virtual bool isBoundStreaming(int channel, bool lock);
    // Reads the recorder's POS device table into `record`, whose entries this allocates (the caller frees
    // them with delete[] of a PosDeviceRecord array); true when both requests succeed.
    virtual bool getPosDeviceList(const QUuid& recorder, PosDeviceTableRecord* record);

    int getChannelState(int channel);
    int getAudioChannel();

protected:
    static constexpr int kLivePreviewService = 1;
    // Positions of the connection manager's list.
    static constexpr int kRecorderPositions = 1024;

    // Runs one request of the live-preview service for the recorder through the command gate; its result.
    int sendPreviewRequest(const QUuid& recorder, int option, intptr_t param1, intptr_t param2);
    // Runs one control request of the recorder's `service` through the command gate in the facade's `mode`.
    int sendServiceRequest(const QUuid& recorder, int service, int option, intptr_t param1, intptr_t param2,
                           int mode);
    static bool validChannel(int channel) { return channel >= 0 && channel < kCellCount; }
    static intptr_t pointerParameter(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
    void setRecorderBlocked(const QUuid& recorder, bool blocked);
    bool isRecorderBlocked(const QUuid& recorder);
    bool waiting();
    void setWaitFlag(bool flag);

    // The hooks of the walks below, run with the control mutex held.
    virtual void stopChannelHeld(int channel) = 0;
    // Ends every pending wait of the recorder's service at once.
    virtual void abortRecorderWaits(const QUuid& recorder) = 0;
    // Gives the recorder's unit of the service back and forgets it.
    virtual void giveUnitBack(const QUuid& recorder) = 0;
    // The same for the recorder at `position` of the connection manager's list.
    virtual void giveUnitBackAt(int position, const QUuid& recorder);

    // With the control mutex held: the recorder's disconnection stops its cells, or gives its unit back
    // when none is open.
    void releaseRecorder(const QUuid& recorder);
    // With the control mutex held: every recorder in use released and every cell stopped.
    void releaseAllRecorders();
    // With the control mutex held: the bookkeeping of a closed cell; the unit goes back with its last stream.
    void markCellStopped(int channel);
    // With the control mutex held: the two cells' recorders, states and audio change places.
    void swapCells(int channelA, int channelB);

    DVRConnectManager* connectionManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;
    // The request being run; the command mutex keeps requests of different threads apart.
    IfCommand currentCommand;
    QMutex commandMutex;

    // Recorders whose disconnection has begun get no request; execute reads this on any thread, under the
    // blocked mutex (taken last, held only for the look-up or the change).
    QMutex blockedMutex;
    QMap<QUuid, bool> recorderBlocked;

    // Wait mutex: guards waitFlag only; while it is set the requests that would start or move streams are
    // dropped.
    QMutex waitMutex;
    bool waitFlag = false;

    // Control mutex: guards everything below and the derived class's per-cell tables.
    QMutex controlMutex;
    QMap<QUuid, int> recorderStreamCount;
    std::array<QUuid, kCellCount> channelRecorder;
    std::array<int, kCellCount> channelUserValue{};
    std::array<int, kCellCount> channelState{};
    int audioChannel = -1;
    int firstBoundChannel = -1;
    int boundChannelCount = 0;
};
