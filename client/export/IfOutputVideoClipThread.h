#pragma once

#include <QMutex>
#include <QThread>
#include <QUuid>

#include <cstdint>

#include "QuorSDK.h"
#include "core/IfBase.h"
#include "export/ClipWriterFunctions.h"

class DVRConnectManager;
class IfCommandFacade;

// The clip export's worker: opens, starts and closes the playback stream of one camera at a time, and is the
// only caller of the AVI clip writer library. Its owner (the clip export engine) moves it onto its own thread,
// so every slot reached through a connection runs there; the engine calls onClosePlayback and onCancelExport
// directly from the GUI thread. Lock order: cancelMutex, openMutex, playMutex.
class IfOutputVideoClipThread : public QThread, public IfBase {
    Q_OBJECT

public:
    // Playback service results the writer tells apart.
    static constexpr int kOpenNoMediaData = 4030005;

    IfOutputVideoClipThread(DVRConnectManager* manager, IfCommandFacade* facade, QObject* parent = nullptr);
    ~IfOutputVideoClipThread() override;

    // Before the first camera of an export.
    void clearState();
    // Before every camera: the recorder and the engine's open record, which the engine keeps alive.
    void setPlaybackTarget(const QUuid& recorder, KyvPlaybackInfo* record);
    // For tests, before the first file: the library calls to use.
    void setWriterFunctions(const ClipWriterFunctions& functions) { writer = functions; }

    bool openRecordedMedia();
    bool playRecordedMedia();
    // Whether the last createAVI succeeded and its file is not finished yet; read by the engine right after
    // its blocking create request returned.
    bool isFileCreated() const { return fileCreated; }

    // Under the process-wide media request lock, on the recorder's playback handle only tried; 0 without
    // manager, recorder or handle.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

signals:
    void openPlayback();
    void playFailed();
    void openFailed();

public slots:
    void onOpenPlayback();
    void onClosePlayback();
    void onCancelExport();
    void onInitAviObject(unsigned short* path, int pathLength, int width, int height, int bitsPerSample,
                         int samplesPerSecond, int channels);
    void onDeleteAviObject(int frameRate);
    void onAddVidioFrame(unsigned char* frame);
    void onAddAudioFrame(unsigned char* data, int size);

protected:
    void run() override;

private:
    // One control request of the playback service for the recorder; mode 1 runs it without the wait cursor.
    int send(int option, intptr_t param1, intptr_t param2, int mode);
    // Clears a pending cancel and answers whether there was one.
    bool consumeCancel();

    DVRConnectManager* manager;
    IfCommandFacade* facade;
    ClipWriterFunctions writer = ClipWriterFunctions::library();

    // Set on the GUI thread between cameras, read by the requests.
    QUuid recorder;
    KyvPlaybackInfo* record = nullptr;

    QMutex openMutex;
    QMutex playMutex;
    QMutex cancelMutex;
    // Under openMutex (and playMutex for the close).
    bool opened = false;
    // Under cancelMutex.
    bool cancelled = false;
    // The writer's own thread; read by the engine after a blocking request.
    bool fileCreated = false;
};
