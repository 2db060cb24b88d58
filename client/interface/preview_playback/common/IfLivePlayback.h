#pragma once

#include <QUuid>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "QuorSDK.h"
#include "core/IfBase.h"
#include "interface/search/RecordDaySource.h"

class DVRConnectManager;
class IfCommandFacade;

// Instant playback of one camera's recent recording inside a live cell: opens one stream on the recorder's
// playback service, synchronously on the caller's thread (the GUI thread), and offers pause, play, frame
// step, seek, speed steps, sound and the month's record days. Each request is one IfCommand through the
// object's own facade; execute runs it under the process-wide media request lock. An open stream holds one
// of the recorder's playback units until it is closed; the destructor closes a stream left open.
class IfLivePlayback : public IfBase, public RecordDaySource {
public:
    static constexpr int kSlowestSpeed = -3;
    static constexpr int kFastestSpeed = 6;
    static constexpr int kDayFlagCount = 32;

    IfLivePlayback(KyvPlaybackMediaCallback frameCallback, int ownerValue);
    ~IfLivePlayback() override;
    IfLivePlayback(const IfLivePlayback&) = delete;
    IfLivePlayback& operator=(const IfLivePlayback&) = delete;

    // Opens the stream of `record` (copied) on the recorder at `recorderPosition` of the connection manager's
    // list; 1 when open (also when the recorder has no media in the record's window), else 0.
    int open(int recorderPosition, const KyvPlaybackInfo* record);
    // The stream stays open when the recorder refuses the close.
    void close();
    void closeIfOpen();
    bool isOpen() const { return opened; }

    // Transport; while closed they send nothing and give false.
    void pause();
    bool forward();
    bool nextFrame();
    // `time` in the recorder's count.
    bool seek(const KyvTime& time);
    // One speed step up or down (-3 to 6), kept while closed too; the next open starts at 0 again.
    bool setSpeedUp();
    bool setSpeedDown();
    // 2 to the power of the speed step; any thread.
    float getSpeedRate() const;
    bool startAudio();
    bool stopAudio();
    void setUserDefinedData(int value);

    // The 32 day flags of the month (byte i for day i + 1, non-zero: recordings) of the open stream's
    // camera; all 0 while closed. The buffer is this object's, valid until the next call.
    const uint8_t* getRecordDaysOfMonth(int year, int month) override;

    // 0 without a connection manager or a free handle of the recorder's service.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

private:
    int send(int option, intptr_t param1, intptr_t param2);
    int sendOnStream(int option, intptr_t value);
    bool succeeded(int option, intptr_t value) { return sendOnStream(option, value) == KYVCODE_S_OKAY; }
    bool registerCallback();
    // Keeps the record's data-request type in line with the speed: key frames only from speed 2 on.
    void applyDataRequestType();
    bool sendSpeed();
    // After a refused unit: the stream just opened is closed again.
    void closeUnheldStream();

    KyvPlaybackInfo record{};
    KyvPlaybackMediaCallback frameCallback = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;
    DVRConnectManager* connectionManager = nullptr;
    // Read by the frame callback's thread.
    std::atomic<int> speed{0};
    int ownerValue = 0;
    QUuid recorder;
    bool callbackRegistered = false;
    bool opened = false;
    std::array<uint8_t, kDayFlagCount> dayFlags{};
};
