#pragma once

#include <QCoreApplication>
#include <QList>
#include <QUuid>

#include <array>
#include <cstdint>

#include "interface/preview_playback/common/PreviewCameraItemInfo.h"
#include "interface/preview_playback/common/PreviewServerItemInfo.h"

class DVRConnectManager;
class IfCameraSensorRelayNumberCapability;
class IfCameraSetting;
struct CameraSettingList;
struct CameraSettingRecord;

// The logic behind the live view's camera tree: turns the connection manager's recorders and each recorder's
// camera settings into plain records, and carries out the few recorder changes the tree offers (camera
// enable and audio, alarm input and relay states). It caches nothing: every operation makes its request
// objects, runs them synchronously through the command gate and deletes them before it returns. One thread
// at a time; owners make one wherever they need it.
class IfPreviewCameraTree {
    Q_DECLARE_TR_FUNCTIONS(IfPreviewCameraTree)

public:
    IfPreviewCameraTree();

    // Empties the list, then one record per recorder of the connection manager, none while it stops.
    void getServerItems(QList<PreviewServerItemInfo>& list);
    // Appends the cameras of one recorder: all of them for position -1 (the list is emptied first), else the
    // camera at that position. A failed block read stops the scan and keeps the cameras before it.
    void getCameraItems(const PreviewServerItemInfo& server, QList<PreviewCameraItemInfo>& list, int position = -1,
                        bool withAlarmIo = false);
    // The recorder's alarm inputs and relay outputs with their states.
    void getServerAlarmIo(PreviewServerItemInfo& server);

    void setCameraEnable(const QUuid& recorder, int cameraId, int flag);
    // The result of the write; 0 when nothing was written.
    int setIPCameraAudioEnable(const QUuid& recorder, int cameraId, int flag);
    int setAnalogCameraAudioEnable(const QUuid& recorder, int cameraId, int flag);

    // One sensor state of a camera; 0 for a position outside the state record.
    int getCameraSensorValue(const QUuid& recorder, int camera, int position);
    // Append the states of the recorder's alarm inputs or relay outputs.
    bool getSensorStatus(const QUuid& recorder, QList<int>& states);
    bool getRelayStatus(const QUuid& recorder, QList<int>& states);
    // Sets as many relay outputs as the recorder has and states are given.
    void setRelayStatus(const QUuid& recorder, const QList<int>& states);

    // The number of cameras in the camera list read by the last getCameraItems: the recorder's count cut to
    // the list's capacity and to the cameras it lists.
    int cameraCount = 0;
    // That count was cut: the recorder's camera list is not to be trusted for what is stored.
    bool cameraCountCut = false;
    // Parked here by the owner; no operation of this class touches it.
    QList<PreviewCameraItemInfo> cameraItems;

private:
    static bool isListed(const CameraSettingList& cameras, int position);
    void noteCameraCount(const CameraSettingList& cameras, const QUuid& recorder);
    // The listed camera of that id after reading the list; null when there is none (or, with
    // `stopWithoutList`, when the list cannot be read).
    static CameraSettingRecord* findCamera(IfCameraSetting& setting, const QUuid& recorder, int cameraId,
                                           bool stopWithoutList);
    // False, logged, when the connection or general block cannot be read.
    static bool readCamera(IfCameraSetting& setting, IfCameraSensorRelayNumberCapability& counts,
                           const QUuid& recorder, int position, const std::array<int32_t, 36>& visible,
                           bool withAlarmIo, PreviewCameraItemInfo& item);
    static void readIpCamera(IfCameraSetting& setting, IfCameraSensorRelayNumberCapability& counts,
                             const QUuid& recorder, CameraSettingRecord& record, bool withAlarmIo,
                             PreviewCameraItemInfo& item);

    DVRConnectManager* connectManager = nullptr;
};
