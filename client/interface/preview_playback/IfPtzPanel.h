#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "KyvCode.h"
#include "QuorSetting.h"
#include "interface/preview_playback/PtzCapabilityRecords.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The logic behind the live view's PTZ panel and its PTZ settings panel: the recorder channel being steered,
// that camera's PTZ setting record, the capability files that say which controls, presets, speeds and
// auto-pan groups the camera offers, and the PTZ control requests and setting changes. Every request runs on
// the current recorder's PTZ service, synchronously on the GUI thread; a failed one is reported by
// receiveError. While no recorder is bound every request is dropped.
class IfPtzPanel : public QObject, public IfFacadeRequest {
    Q_OBJECT

public:
    static constexpr int kPtzService = 8;
    static constexpr int kNoPtz = -1;
    static constexpr int kAnalogCamera = 0;
    static constexpr int kIpCamera = 1;
    static constexpr int kDwellTimes = 256;
    static constexpr int kAutoPanGroups = 64;

    // The camera kind (0 analog, 1 IP camera, -1 no such camera) at a recorder row and camera row of the live
    // view's camera tree; called with the camera-tree lock held. The PTZ panel hands it over.
    using CameraKindReader = std::function<int(int serverIndex, int channel)>;

    explicit IfPtzPanel(QObject* parent);
    ~IfPtzPanel() override;

    // Runs the command on the current recorder's PTZ service whatever service it names.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    void setCameraKindReader(CameraKindReader reader) { cameraKindReader = std::move(reader); }

    // Binds the recorder at that position of the connection manager's list and its channel, reads the
    // camera's PTZ record and loads its capability; false when there is no such recorder or camera, the
    // camera has no PTZ or PTZ is switched off for it. The same channel again without force does nothing.
    bool changeChannel(int serverIndex, int channel, bool force);
    bool loadCapability();
    // Unbinds the recorder (removed or disconnecting): later requests are dropped.
    void clearCurrentRecorder() { currentRecorder = QUuid(); }

    void focusIn();
    void focusOut();
    void zoomIn();
    void zoomOut();
    void moveUpperLeft();
    void moveLowerLeft();
    void moveUpperRight();
    void moveLowerRight();
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void stop();
    // 1-based; a number the recorder does not take is still sent.
    void gotoPreset(int number);
    void setPreset(int number);
    // 1-based; kept in the IP record's speed block for both camera kinds.
    void setSpeed(int speed);

    void setAutoPan(bool on);
    void setAutoPanRestore(bool restore, int seconds);
    // Bit i selects auto-pan group i; no bit at all also switches auto pan off.
    void setAutoPanGroups(uint64_t mask);
    void setPresetDwellTimes(const std::array<int32_t, kDwellTimes>& dwellTimes);
    // Always the analog camera's block, whatever the camera kind.
    void setAnalogConnection(const PtzConnectionBlock& connection);

    const QUuid& getCurrentRecorder() const { return currentRecorder; }
    int getChannel() const { return channel; }
    int getCameraKind() const { return cameraKind; }
    // The PTZ control capability came from the recorder's own file (an ONVIF camera).
    bool hasRecorderCapability() const { return recorderCapability; }
    const PtzIpRecord& getIpRecord() const { return ipRecord; }
    const PtzAnalogRecord& getAnalogRecord() const { return analogRecord; }
    const PtzCapabilityRecords& getCapability() const { return *capability; }

signals:
    void receiveError(KyvCode code);

private:
    int readCameraKind(int serverIndex, int channel) const;
    bool readSettingRecord();
    void loadAnalogCapability();
    void loadIpCameraCapability();
    void readIpCameraFiles(const QString& base, const QString& folder, const QString& protocol,
                           const QString& model);
    QString recorderPtzFile() const;
    bool boundToPtzCamera() const;
    PtzAutoPanBlock* currentAutoPan();
    void sendAutoPan();
    void sendControl(int id, int32_t* value, int mode);
    void sendSetting(int op, int id, void* block);
    void run(int op, int service, int id, void* second, int mode);

    QUuid currentRecorder;
    PtzIpRecord ipRecord{};
    PtzAnalogRecord analogRecord{};
    const std::unique_ptr<PtzCapabilityRecords> capability;
    bool recorderCapability = false;
    int32_t channel = -1;
    int cameraKind = kNoPtz;
    CameraKindReader cameraKindReader;
};
