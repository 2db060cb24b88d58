#pragma once

#include <QList>
#include <QObject>
#include <QUuid>

#include <cstdint>
#include <memory>

#include "QuorSDK.h"
#include "core/IfBase.h"
#include "core/IfCommand.h"
#include "interface/search/IntelligentSearchCondition.h"
#include "interface/search/IntelligentSearchResult.h"
#include "interface/search/KyvDateTime.h"
#include "interface/search/RegionChangeDetector.h"

class DVRConnectManager;
class IfCommandFacade;

// The intelligent (motion) search of one camera's recording: opens the span as a paused playback stream,
// asks for one frame at a time (the next one, or a seek past the interval after a hit), compares the chosen
// rectangle of each decoded picture with the previous one and collects the hits in batches of at most 20.
// Lives on the GUI thread and sends every request from there; frames are evaluated on the SDK's playback
// callback thread, with exactly one frame in flight: the next request is sent from the event loop only after
// the previous frame's decision was queued, and the results are read only after the batch completed.
// While it holds a recorder its frame callback is that recorder's playback media callback; stopping,
// releasing and destroying it close its stream and hand the recorder the playback callback it was given.
class IfIntelligentSearch : public QObject, public IfBase {
    Q_OBJECT

public:
    static constexpr int kBatchSize = 20;

    explicit IfIntelligentSearch(QObject* parent = nullptr);
    ~IfIntelligentSearch() override;
    IfIntelligentSearch(const IfIntelligentSearch&) = delete;
    IfIntelligentSearch& operator=(const IfIntelligentSearch&) = delete;

    // The recorder's playback media callback of the client (the main window's), registered again whenever
    // this search gives the recorder back.
    void setPlaybackCallback(KyvPlaybackMediaCallback callback) { playbackCallback = callback; }

    // True when the first frame has been asked for; false without a signal when the recorder cannot be held,
    // with receiveError when a request fails.
    bool startSearch(const IntelligentSearchCondition& condition);
    // Goes on after a full batch from the last hit plus the interval; false, sending nothing, when the span
    // is done or no stream is open.
    bool moreSearch();
    // Closes the stream and gives the recorder's media callback back.
    void stopSearch();
    // Also gives the playback unit back and forgets the recorder (its disconnection).
    void releaseDevice();
    // The recorder's position in the connection manager's list, -1 without a manager.
    int getDeviceIndex(const QUuid& recorder);

    const QUuid& boundRecorder() const { return recorder; }

    // Under the process-wide media request lock, on the recorder's borrowed playback service handle; 0
    // without manager, recorder or handle.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

public slots:
    bool onSeekFrame(bool addInterval, KyvDateTime target);
    bool onNextFrame();
    bool onPauseFrame();
    // One delivered frame; on the SDK's playback callback thread.
    void onGetFrame(KyvFrameData* frame);
    void onCompleteSearch();

signals:
    void seekFrame(bool addInterval, KyvDateTime target);
    void nextFrame();
    void completeCheckSearch();
    void completeSearch(QList<IntelligentSearchResult*>& results);
    void receiveError(KyvCode code);

private:
    static int32_t frameCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* record);

    void setDevice(const QUuid& uuid);
    bool registerFrameCallback();
    // Closes the open stream and, while the frame callback is registered, registers the client's again.
    void giveStreamBack();
    void closeStream();
    void fillOpenRecord();
    int send(int option, intptr_t param1, intptr_t param2);
    bool sendOnStream(int option, const char* trace);
    void clearResults();

    // Whether to seek (true) or step to the next frame.
    bool evaluateVideoFrame(const KyvFrameData& frame);
    bool isHit(const KyvFrameData& frame);
    void addHit(const KyvFrameData& frame);
    void skipInterval(const char* trace);
    void decide(bool seek);

    DVRConnectManager* connectionManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;
    IfCommand command;
    KyvPlaybackMediaCallback playbackCallback = nullptr;

    // GUI thread.
    QUuid recorder;
    bool deviceHeld = false;
    bool frameCallbackRegistered = false;
    bool searching = false;
    IntelligentSearchCondition condition;
    KyvPlaybackInfo openRecord{};

    // Written while a frame is evaluated on the SDK's callback thread, read on the GUI thread only between
    // frames (one frame in flight).
    QList<IntelligentSearchResult*> results;
    RegionChangeDetector detector;
    KyvTime lastHitTime{};
    KyvTime position{};
};
