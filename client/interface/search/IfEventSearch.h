#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "core/IfBase.h"
#include "interface/search/PlaybackCallbackTarget.h"

class DVRConnectManager;
class IfCommandFacade;

// Asks one recorder's playback service which video-loss, motion and IVA events it recorded for a camera in a
// time window, and hands each page of found events to the event search panel. The outcome of a search
// arrives on the device library's callback thread (onReceiveCallback); everything else runs on the GUI
// thread. Holds one of the recorder's playback units while it is bound to it.
class IfEventSearch : public QObject, public IfBase {
    Q_OBJECT

public:
    static constexpr int kPlaybackService = 2;
    static constexpr int kOptionRegisterCallback = 38;
    static constexpr int kOptionSearch = 39;
    static constexpr int kOptionGetResult = 40;
    static constexpr int kOptionStopSearch = 41;
    static constexpr KyvCode kNoDetail = 1;

    explicit IfEventSearch(QObject* parent = nullptr);
    ~IfEventSearch() override;

    void setCallback(KyvEventSearchCallback callback);
    void setDevice(const QUuid& recorder);
    void refPlaybackService();
    void derefPlaybackService();
    void registerCallback();
    bool search(const QUuid& recorder, KyvEventSearchInfo* info);
    bool getResult(KyvEventSearchInfo* info);
    // True when a running search was stopped; it then reports nothing more.
    bool stopSearch();
    // Gives the recorder up. A running search is stopped first. When a search was sent to the recorder since
    // it was taken, `records` (the request the library reads and writes into) are kept, like a running
    // search's callback target, until the recorder's playback service has closed; true then.
    bool leaveRecorder(std::shared_ptr<void> records);

    QUuid device() const { return dvrId; }
    // A search was started and its outcome has not arrived yet.
    bool isSearching() const { return searching.load(); }

    // Hands a call of the device library's search callback whose target kind is 0 to its IfEventSearch;
    // dropped when that object is gone. The main window's search callback calls it.
    static void deliverCallback(KyvCode code, KyvEventSearchInfo* record, void* detail);

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

signals:
    void receiveResult(KyvEventSearchInfo* record, QString recorderText);
    void receiveError(KyvCode code, KyvCode detail);

public slots:
    void onReceiveCallback(KyvCode code, void* record, void* detail);
    void onReceiveResult(KyvEventSearchInfo* record);
    void onReceiveEmptyResult(KyvEventSearchInfo* record);
    void onReceiveError(KyvCode code, KyvCode detail);

private:
    int sendControl(int option, intptr_t param1);
    bool holdsUnit() const { return !dvrId.isNull() && playbackHeld; }
    void setSearchRecord(KyvEventSearchInfo* record);
    // Cuts the callback target off this object; afterwards no call of the device library reaches it.
    void detachCallbackTarget();
    // The running search stops; what it may still call back with is kept until its recorder's service closes.
    void abandonRunningSearch();
    KyvCode detailOf(void* detail) const;

    DVRConnectManager* connectManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;
    QUuid dvrId;
    bool playbackHeld = false;
    KyvEventSearchCallback callbackFunction = nullptr;
    // Shared with the keeper of stopped searches, as the device library's copy of a request points to it.
    std::shared_ptr<PlaybackCallbackTarget> callbackTarget;
    std::atomic<bool> searching{false};
    // A search was accepted on the playback unit held now; its library jobs may outlive its outcome or stop.
    bool searchedOnUnit = false;
    // The record of the running search, which the page signals carry.
    KyvEventSearchInfo* searchRecord = nullptr;
};
