#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <functional>
#include <mutex>

#include "QuorSDK.h"
#include "interface/preview_playback/common/IfCameraPreview.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/camera/IfCameraIpCamOnvifCapability.h"
#include "interface/setup/camera/IfCameraIpCamRegionImage.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/UiFormObject.h"
#include "setup/camera/D3DPreviewRenderer.h"

class CameraPreviewRenderer;
class QEvent;
class QShowEvent;
class UiCameraBaseTabWidget;
class UiCameraPreviewScene;

namespace Ui {
class UiCameraSettingForm;
}

// The setup page of one camera of the recorder selected in the setup tree: a 400 x 300 live preview above
// fourteen tabs, one tab form each. setCurrentChild chooses the camera and, from its protocol and model, the
// capability reader and profile kind (0 ONVIF, 1 advanced, 2 multi-stream, 3 standard, 4 none) that decide
// which tabs are enabled; refreshSetting enables them, activates tab 0 and starts the preview. The page relays
// the setup page protocol to the active tab form, asks before a tab with unapplied changes is left, and
// forwards the overlays the forms edit in the preview scene to the renderer.
//
// The preview is drawn by the main window's renderer straight into its setup area, at the preview widget's
// place, from the preview stream's callback thread. That thread reaches the page through `instance` and reads
// only atomics and the preview rectangle, which the GUI thread computes on entering and on every geometry
// change and publishes under previewRectMutex. leavePage and the destructor stop the stream, let the renderer
// go and wait until no frame callback runs, so nothing is drawn after they return. Everything else runs on
// the GUI thread. One page object serves every camera of every recorder.
class UiCameraSettingForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr int kTabCount = 14;
    // Makes the form of a tab inside its tab page.
    using TabFormMaker = std::function<UiCameraBaseTabWidget*(int index, QWidget* page)>;
    // The renderer to draw with, or null; asked each time the page takes the renderer again.
    using RendererSource = std::function<CameraPreviewRenderer*()>;

    // The argument carries no meaning. The tab forms are the fourteen of the camera tabs and the renderer is
    // the one of the main window's setup area.
    explicit UiCameraSettingForm(int unused);
    UiCameraSettingForm(const TabFormMaker& makeTabForm, RendererSource rendererSource);
    ~UiCameraSettingForm() override;
    UiCameraSettingForm(const UiCameraSettingForm&) = delete;
    UiCameraSettingForm& operator=(const UiCameraSettingForm&) = delete;

    // The page constructed last; null once it is destroyed.
    static UiCameraSettingForm* getInstance();
    // The preview stream's video callback; any thread.
    static void frameCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void refreshSetting() override;
    void leavePage() override;
    void setCurrentChild(int cameraId) override;
    void setCurrentTab(int index) override;

    UiCameraBaseTabWidget* tabForm(int index) const { return tabForms.value(index, nullptr); }
    IfCameraIpCamBaseCapability* getCurrentCapability() const { return currentCapability; }
    int getCurrentCameraIndex() const { return currentCameraIndex; }
    int getCurrentTabIndex() const { return currentTabIndex; }
    bool isPreviewRunning() const { return previewRunning; }
    const IfCameraPreview& getPreview() const { return cameraPreview; }
    // Where the preview is drawn, in the setup base frame's coordinates; empty without a setup area.
    QRect getPreviewRect() const;

public slots:
    // Redraws the status image while the stream sends status frames; every second while the preview runs.
    void updatePreview();
    // The region image, or status image 5 when it could not be fetched.
    void updateRegionImage();
    void onUpdateCrossLine(int id, bool shown, QPolygon line, QList<QVariant> values);
    void onUpdateRect(int id, QRect rect, bool shown, bool colourOnly, QList<QVariant> values);
    void onRegionModified(int id);
    void onStreamIndexModified(int streamIndex);
    // Every tab form's showImage: the region image in place of the live video, or back.
    void setImageShown(bool shown);
    void onDeviceDisconnected(QUuid recorder);
    void onDeviceConnected(QUuid recorder);
    void on_tabWidget_currentChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Geometry changes of the preview widget and the widgets that hold it move the preview rectangle.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createTabForms(const TabFormMaker& makeTabForm);
    void connectSignals();
    UiCameraBaseTabWidget* activeForm() const { return tabForm(currentTabIndex); }

    // camera and profile
    void chooseProfile(const CameraSettingRecord& record);
    void chooseModelProfile(const QString& protocol, const QString& model);
    bool tabAllowed(int index) const;
    void enableTabs();

    // tabs
    void switchTab(int index);
    // False when the operator chose to stay on the old tab.
    bool leaveTab(int oldIndex, int newIndex);
    void activateTab(int index);

    // preview
    void takeRenderer();
    void startPreview();
    void startPreviewStream();
    void retryPreviewStart();
    void stopPreview();
    void updatePreviewRect();
    void watchPreviewGeometry(bool watch);
    void drawFrame(const KyvFrameData* frame);
    void drawStatusImage();
    void fetchRegionImage();
    int currentCameraNumber() const;
    static void waitForFrameCallbacks();

    void fixPageSize();

    Ui::UiCameraSettingForm* ui = nullptr;
    QMap<int, UiCameraBaseTabWidget*> tabForms;
    UiCameraPreviewScene* previewScene = nullptr;
    QTimer previewTimer;
    // Tries a refused preview start again; the tries of the running start.
    QTimer previewStartTimer;
    int previewStartTries = 0;
    IfCameraPreview cameraPreview;
    IfCameraSetting cameraSetting;
    IfCameraIpCamRegionImage regionImage;
    IfCameraIpCamAdvCapability advancedCapability;
    IfCameraIpCamCapability standardCapability;
    IfCameraIpCamOnvifCapability onvifCapability;
    IfCameraIpCamBaseCapability* currentCapability = nullptr;
    CameraSettingList* cameraList = nullptr;
    int currentCameraIndex = -1;
    int currentTabIndex = 0;
    // Set while the page moves the tab widget itself, so that the move is no tab change.
    bool tabChangesMuted = false;
    // The smart-stream tab moved the preview to the stream it shows; the other tabs show the camera's preview
    // as entering started it.
    bool streamChosenByTab = false;
    D3DPreviewRenderer setupAreaRenderer;
    RendererSource rendererSource;
    QList<QPointer<QWidget>> watchedWidgets;

    // written on the GUI thread, read by the frame callback
    std::atomic<CameraPreviewRenderer*> renderer{nullptr};
    std::atomic<bool> previewRunning{false};
    std::atomic<bool> imageShown{false};
    std::atomic<bool> captureFailed{false};
    // written by the frame callback, read on the GUI thread
    std::atomic<int> previewStatus{-1};
    // under previewRectMutex
    mutable std::mutex previewRectMutex;
    QRect previewRect{QPoint(0, 0), QPoint(-1, -1)};
    // Held while the region image is fetched or drawn; the frame callback only tries it.
    std::mutex regionImageMutex;

    static std::atomic<UiCameraSettingForm*> instance;
    // Frame callbacks of any page that are running.
    static std::atomic<int> runningFrameCallbacks;
};
