#pragma once

#include <QUuid>

#include <cstdint>

#include "interface/setup/common/IfFacadeRequest.h"

// The live PTZ actions of one camera on the recorder's PTZ service (service 8), one synchronous request per
// action with the camera record as first parameter; a null recorder is the one selected in the setup tree.
// The base of the PTZ setting classes, which fill the virtual operations that are empty here.
class IfCameraPtzControl : public IfFacadeRequest {
public:
    // Passed to the recorder as the first parameter of every action; the first word selects the channel.
    struct PtzCameraRecord {
        int32_t cameraIndex = -1;
        int32_t value = 0;
    };

    IfCameraPtzControl();
    ~IfCameraPtzControl() override;

    // Only tries the PTZ service, except for stop, which waits for it while the recorder stays connected.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;
    virtual void getPtzSetting(const QUuid& recorder);
    // The sets give the command's result; 0 where the class has nothing to send.
    virtual int setPtzSetting(const QUuid& recorder);
    virtual int setPtzConnection(const QUuid& recorder);
    virtual int setPtzPresets(const QUuid& recorder);
    virtual void resetRecord();
    virtual void clearRecord();

    void setCamera(int cameraIndex, int value);
    const PtzCameraRecord& cameraRecord() const { return camera; }
    // The PTZ setting record of the setting classes; null in this class.
    void* getSettingRecord() const { return settingRecord; }

    void focusIn(const QUuid& recorder = QUuid());
    void focusOut(const QUuid& recorder = QUuid());
    void zoomIn(const QUuid& recorder = QUuid());
    void zoomOut(const QUuid& recorder = QUuid());
    void moveUpperLeft(const QUuid& recorder = QUuid());
    void moveLowerLeft(const QUuid& recorder = QUuid());
    void moveUpperRight(const QUuid& recorder = QUuid());
    void moveLowerRight(const QUuid& recorder = QUuid());
    void moveUp(const QUuid& recorder = QUuid());
    void moveDown(const QUuid& recorder = QUuid());
    void moveLeft(const QUuid& recorder = QUuid());
    void moveRight(const QUuid& recorder = QUuid());
    void stop(const QUuid& recorder = QUuid());
    void gotoPreset(int presetNumber, const QUuid& recorder = QUuid());
    int setPreset(int presetNumber, const QUuid& recorder = QUuid());
    void setSpeed(int speed, const QUuid& recorder = QUuid());

protected:
    // One request on the camera service with the camera record as first parameter.
    int settingRequest(const QUuid& recorder, int op, int id, void* second);

    void* settingRecord = nullptr;

private:
    // Runs one control request on the PTZ service with the camera record as first parameter.
    int action(const QUuid& recorder, int id, void* second, int mode);

    PtzCameraRecord camera;
    int32_t actionValue = 0;
};
