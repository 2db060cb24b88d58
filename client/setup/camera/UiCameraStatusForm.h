#pragma once

#include <QHash>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "QuorSDK.h"
#include "QuorSetting.h"
#include "interface/preview_playback/common/IfCameraPreview.h"
#include "interface/setup/camera/IfCameraIpCamList.h"
#include "interface/setup/camera/IfCameraIpCamModelList.h"
#include "interface/setup/camera/IfCameraIpCamSearch.h"
#include "interface/setup/camera/IfCameraIpCamStatus.h"
#include "interface/setup/camera/IfCameraStatus.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/UiFormObject.h"
#include "setup/camera/D3DPreviewRenderer.h"
#include "setup/camera/IpCamSearchState.h"

class CameraPreviewRenderer;
class QComboBox;
class QEvent;
class UiCameraActiveIpDialog;
class UiCameraAutoSearchDialog;
class UiCameraConnectionDialog;

namespace Ui {
class UiCameraStatusForm;
}

// The setup page of a recorder's camera branch: the camera channels with their connection state, frame rate
// and bit rate, the recorder's IP-camera capacity, the panel that assigns an IP camera (or an analog input)
// to a channel, a 240 x 180 preview of the selected channel and, on the right, the recorder's own search for
// IP cameras. One page object serves every recorder; requests go to the recorder selected in the setup tree.
//
// The preview is drawn by the main window's renderer into its setup area from the preview stream's callback
// thread. That thread reaches the page through `instance` and reads only atomics, the previewed recorder and
// the preview rectangle under previewMutex; leavePage and the destructor stop the stream, let the renderer go
// and wait until no frame callback runs. Everything else runs on the GUI thread.
class UiCameraStatusForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr int kStatusIntervalMilliseconds = 10000;
    static constexpr int kPreviewWidth = 240;
    static constexpr int kPreviewHeight = 180;
    // The protocol listed first, and written for an analog input.
    static constexpr const char* kQuorProtocol = "Quor";
    // The renderer to draw with, or null; asked each time the page takes the renderer again.
    using RendererSource = std::function<CameraPreviewRenderer*()>;

    // Draws with the renderer of the main window's setup area.
    UiCameraStatusForm();
    explicit UiCameraStatusForm(RendererSource rendererSource);
    ~UiCameraStatusForm() override;
    UiCameraStatusForm(const UiCameraStatusForm&) = delete;
    UiCameraStatusForm& operator=(const UiCameraStatusForm&) = delete;

    // The live page; null once it is destroyed.
    static UiCameraStatusForm* getInstance();
    // The preview stream's video callback; any thread.
    static void previewFrameCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);

    void refreshSetting() override;
    void leavePage() override;

    int getSelectedCamera() const { return selectedCamera; }
    bool isPreviewRunning() const { return previewRunning; }
    bool isStatusTimerActive() const { return statusTimer.isActive(); }
    int statusTimerInterval() const { return statusTimer.interval(); }
    // Where the preview is drawn, in the setup base frame's coordinates; empty without a setup area.
    QRect getPreviewRect() const;
    IpCamSearchState* getSearchState() const { return searchState; }
    const IfCameraPreview& getPreview() const { return preview; }
    UiCameraConnectionDialog* getConnectionDialog() const { return connectionDialog; }
    UiCameraAutoSearchDialog* getAutoSearchDialog() const { return autoSearchDialog; }
    UiCameraActiveIpDialog* getActiveIpDialog() const { return activeIpDialog; }

signals:
    void cameraConnectCompleted(int code);
    void cameraSearchCompleted();

public slots:
    void updateCameraStatus();
    void onNotifciationReceived(QUuid device, int type, KyvCode code, void* data, void* extra);
    void onSettingButtonClicked();
    void onTypeComboCurrentIndexChanged(int index);
    void on_autoSearchButton_clicked();
    void on_autoCancelButton_clicked();
    void on_autoCameraView_clicked(const QModelIndex& index);
    void onSearchHeaderClicked(int column, Qt::SortOrder order);
    void on_autoActiveIpButton_clicked();
    void on_infoApplyButton_clicked();
    void on_infoCancelButton_clicked();
    void onInfoPreviewButtonClicked();
    void on_statusCameraView_itemSelectionChanged();
    // Follows the combo's currentTextChanged (a name setupUi does not connect by, as Qt 6 has no
    // currentIndexChanged(QString)).
    void onInfoProtocolComboTextChanged(const QString& protocol);
    void onConnectionCanceled();
    void onDeviceDisconnected(QUuid device);
    void onDeviceConnected(QUuid device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A type combo's item data, and the camera kind of the connection record.
    static constexpr int kIpType = 1;
    static constexpr int kAnalogType = 0;
    // Capability files that are the same on every channel.
    static constexpr int kAnyChannel = 0;
    static constexpr int kOverResolution = 1000004;
    // The search's end notices: completed, and 4140003 aborted.
    static constexpr int kSearchCompleted = 4140001;
    static constexpr int kSearchAborted = 4140003;

    // construction
    void setUpWidgets();
    void connectSignals();
    void retranslateTexts();

    // the camera table and the information panel
    void reloadPage();
    void readCameraList();
    void readRecorderDetails();
    void showCapacity();
    void warnOverResolution();
    void fillCameraTable();
    void fillTableRow(int row);
    QComboBox* makeTypeCombo(int row);
    void fillCameraNumberCombo();
    void fillProtocolCombo();
    void fillModelCombo();
    void chooseShownModel();
    void updateInformationGroup();
    void setInformationEnabled(bool on);
    void showAddressColumns(int row, bool shown);
    QComboBox* typeCombo(int row) const;
    bool rowIsIp(int row) const;
    bool cameraIsAnalog(int camera);
    bool analogModelEmpty() const;
    // The camera list's rows, held within the list's records.
    int cameraRows() const;
    // The camera of the table's current row; -1 for none.
    int currentRowCamera() const;
    void fitToMainWindow();

    // Apply
    void storeIpCamera(CameraConnectionBlock& block);
    void storeAnalogCamera(CameraConnectionBlock& block, int camera);
    bool modelIsMultiStream(int modelRow) const;
    // The manager's notifications on the thread that relays them, handed to the live page on the GUI thread.
    // A connection status points into the relaying thread's stack: its value goes along.
    static void forwardNotification(QUuid device, int type, KyvCode code, void* data, void* extra);
    void onCameraConnectStatus(const QUuid& device, int status);

    // preview
    void takeRenderer();
    void stopPreview();
    void updatePreviewRect();
    void drawFrame(const KyvFrameData* frame);
    bool previewsCurrentRecorder() const;

    // search panel
    void attachSearchState();
    void showSearchState();
    void ipCamSearchCallback(const QUuid& device, int code, void* data, void* extra);
    void fitSearchTable();
    void stopIpCamSearch();
    void deleteSearchStates();

    Ui::UiCameraStatusForm* ui = nullptr;
    IpCamSearchState* searchState = nullptr;
    QHash<QUuid, IpCamSearchState*> searchStates;
    QTimer statusTimer;
    int selectedCamera = -1;
    UiCameraConnectionDialog* connectionDialog = nullptr;
    UiCameraAutoSearchDialog* autoSearchDialog = nullptr;
    UiCameraActiveIpDialog* activeIpDialog = nullptr;
    IfCameraIpCamModelList modelList;
    IfCameraIpCamList protocolList;
    IfCameraIpCamSearch ipCamSearch;
    IfCameraIpCamStatus capacity;
    IfCameraPreview preview;
    IfCameraStatus cameraStatus;
    IfCameraSetting cameraSetting;
    CameraSettingList* cameraList = nullptr;
    CameraStatusList* statusList = nullptr;
    CameraCapacityRecord* capacityRecord = nullptr;
    DeviceInformationRecord deviceInfo{};
    std::array<int32_t, IfCameraSetting::kCapacity> cameraAllowed{};
    D3DPreviewRenderer setupAreaRenderer;
    RendererSource rendererSource;

    // written on the GUI thread, read by the frame callback
    std::atomic<CameraPreviewRenderer*> renderer{nullptr};
    std::atomic<bool> previewRunning{false};
    // under previewMutex
    mutable std::mutex previewMutex;
    QUuid previewDevice;
    QRect previewRect{QPoint(0, 0), QPoint(-1, -1)};

    static std::atomic<UiCameraStatusForm*> instance;
    // The frame callbacks and notification forwards that run and may reach `instance`.
    static std::atomic<int> runningFrameCallbacks;
};
