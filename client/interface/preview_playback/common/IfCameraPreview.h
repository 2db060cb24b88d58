#pragma once

#include <QMutex>
#include <QUuid>

#include <cstdint>
#include <memory>

#include "QuorSDK.h"
#include "core/IfBase.h"

class DVRConnectManager;
class IfCommandFacade;
class QObject;

// The live picture of one camera of the recorder selected in the setup tree: registers a frame callback and
// starts or stops one stream on that recorder's live-preview service, synchronously on the caller's thread.
// Requests name the null recorder, which the service-handle look-up takes as the setup tree's recorder. The
// stream's user data is the address of the (value, owner) pair, by which the frame callback finds the
// widget that shows it. A started stream holds one of the recorder's preview units until it is stopped; the
// destructor stops a stream left running.
class IfCameraPreview : public IfBase {
public:
    // What the stream's user data points at.
    struct UserDataPair {
        int value = 0;
        QObject* owner = nullptr;
    };

    IfCameraPreview();
    ~IfCameraPreview() override;
    IfCameraPreview(const IfCameraPreview&) = delete;
    IfCameraPreview& operator=(const IfCameraPreview&) = delete;

    void setFrameCallback(KyvPreviewFrameCallback callback);
    // Sets the camera (stream 0) and the pair; 1. With a camera already set, stops its stream instead and
    // gives 0.
    int setPreviewChannel(int camera, QObject* owner, int value);
    // The same for stream `stream`, the pair unchanged.
    int setPreviewChannelStream(int camera, int stream);
    // The start's KyvCode (1 started); a failure also when the recorder has no preview unit free.
    int startPreview();
    // Stops the stream and forgets the camera; 0.
    int stopPreview();

    const KyvPreviewInfo& previewInfo() const { return record; }
    const UserDataPair* userData() const { return &pair; }

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

private:
    int send(int option, intptr_t param1, intptr_t param2);
    // A camera already set is stopped instead of replaced.
    bool stopIfCameraSet();
    void fillRecord(int camera, int stream);
    void clearRecord();

    std::unique_ptr<IfCommandFacade> commandFacade;
    DVRConnectManager* connectionManager = nullptr;
    // Guards start and stop.
    QMutex mutex;
    KyvPreviewInfo record{};
    UserDataPair pair;
    KyvPreviewFrameCallback frameCallback = nullptr;
    // The recorder whose preview unit the running stream holds; null while none is held.
    QUuid unitRecorder;
};
