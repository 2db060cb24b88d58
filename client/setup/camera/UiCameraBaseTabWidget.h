#pragma once

#include <QRect>
#include <QWidget>

#include "QuorSDK.h"
#include "QuorSetting.h"

class IfCameraIpCamBaseCapability;
class IfCameraSetting;
class QEvent;
class UiCameraPreviewScene;

// The base of the camera setting page's tab forms and the contract they keep with it. The page gives every
// form its scene and camera request object once; each time the form's tab becomes current it gives the
// shown camera and that camera's capability reader (setContext) and refreshes the form. The page asks,
// applies, cancels and deactivates the form through the virtual operations and shows the camera's still
// picture (the region image) when the form emits showImage(true); that emission returns only after the
// page has fetched the picture and set regionImageData, or cleared it. Regions move between the camera's
// picture and the 400 x 300 scene with setRegionRect and getRegionRectInImage. GUI thread.
class UiCameraBaseTabWidget : public QWidget {
    Q_OBJECT

public:
    explicit UiCameraBaseTabWidget(QWidget* parent);

    virtual void setModified(bool modified);
    virtual bool isModified();
    // Reads what the form shows for cameraRecord, fills and enables its controls and clears the modified
    // mark.
    virtual void refresh() = 0;
    // The form's tab is left; never called for tab 0.
    virtual void deactivate();

public slots:
    // Writes the form's settings to the recorder and clears the modified mark.
    virtual void onApplyButtonClicked() = 0;
    // Drops the edits and clears the modified mark.
    virtual void onCancelButtonClicked() = 0;
    // Asks for the region image and enables the form only when it came.
    virtual void updateRegionImage();

public:
    // A null scene keeps the one given before.
    void setScene(UiCameraPreviewScene* scene);
    void setCameraSetting(IfCameraSetting* setting);
    // A negative index shows record 0.
    void setContext(int index, IfCameraIpCamBaseCapability* reader);
    // Region `id` of the scene from a rectangle of a picture of that size; nothing without a scene or for a
    // picture without width or height.
    void setRegionRect(int id, int left, int top, int right, int bottom, int imageWidth, int imageHeight);
    // Region `id` in the coordinates of a picture of that size; empty without a scene.
    QRect getRegionRectInImage(int id, int imageWidth, int imageHeight);
    // Written by the page for the active form: the fetched picture, or null.
    void setRegionImageData(RegionImageRecord* record) { regionImageData = record; }

    UiCameraPreviewScene* getScene() const { return scene; }
    IfCameraIpCamBaseCapability* getCapability() const { return capability; }
    CameraSettingRecord* getCameraRecord() const { return cameraRecord; }
    RegionImageRecord* getRegionImageData() const { return regionImageData; }
    int getCameraIndex() const { return cameraIndex; }

signals:
    // True: fetch and show the region image; false: back to the live video.
    void showImage(bool shown);

protected:
    // On a language change a form sets its texts again, then hands the event to QWidget.
    void changeEvent(QEvent* event) override = 0;

    UiCameraPreviewScene* scene = nullptr;
    IfCameraSetting* cameraSetting = nullptr;
    IfCameraIpCamBaseCapability* capability = nullptr;
    CameraSettingList* cameraList = nullptr;
    CameraSettingRecord* cameraRecord = nullptr;
    RegionImageRecord* regionImageData = nullptr;
    bool modified = false;
    int cameraIndex = -1;
};
