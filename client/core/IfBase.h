#pragma once

#include <QUuid>

#include <cstdint>

#include "QuorSDK.h"

class DVRConnectManager;

// The interface base of every logic class (If*): the target of the IfCommands it builds. callSdk is the one
// place of the clients that calls the device SDK's control call or the settings library.
class IfBase {
public:
    // Operations of a request on a settings service.
    static constexpr int kOpGet = 0;
    static constexpr int kOpSet = 1;
    static constexpr int kOpControl = 2;

    // Service numbers 0 to 12; 4 to 8 are the settings library's, all others the SDK's control call.
    static constexpr int kFirstSettingsService = 4;
    static constexpr int kLastSettingsService = 8;
    static constexpr int kLastService = 12;

    virtual ~IfBase() = default;

    // Carries out one request of an IfCommand on the calling thread; a KyvCode, 0 when nothing reached the
    // recorder.
    virtual int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2);

    // Hands the request to the library that serves the service; the library's KyvCode, or 0 without a call
    // for a null handle, a service number outside 0 to 12 or an op that a settings service does not know.
    static int callSdk(KyvHandle handle, int op, int service, int id, intptr_t param1, intptr_t param2);

    // The recorder's service handle from the connection manager, only tried, with the service's mutex held
    // until returnServiceHandle; a null recorder stands for the one selected in the setup tree. Null without
    // a connection manager.
    KyvHandle getServiceHandle(const QUuid& recorder, int service);
    void returnServiceHandle(const QUuid& recorder, int service);

protected:
    // What the execute of every setup and search logic class does: borrows the recorder's service handle
    // (a null recorder is the one selected in the setup tree), hands the request to callSdk and gives the
    // handle back; 0 when there was no handle.
    int executeOnService(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                         intptr_t param2);
    // What the execute of the media logic classes does, with playbackRequestMutex held by the caller: borrows
    // the recorder's handle of the service from the manager, only tried unless `waitForHandle` (then a busy
    // service delays the request instead of dropping it), and gives it back after the call; 0 for a null
    // manager or recorder, or when there was no handle.
    static int executeOnMediaService(DVRConnectManager* manager, const QUuid& recorder, int op, int service,
                                     int id, intptr_t param1, intptr_t param2, bool waitForHandle = false);
    // Hands the request to callSdk on a borrowed handle of the recorder (not null) and gives it back.
    int callOnBorrowedHandle(const QUuid& recorder, KyvHandle handle, int op, int service, int id,
                             intptr_t param1, intptr_t param2);
};
