#pragma once

#include <QRect>
#include <QWidget>

#include <cstdint>

#include "QuorSDK.h"
#include "QuorSetting.h"

class IfCameraIpCamBaseCapability;
class IfCameraSetting;
class QAbstractButton;
class QEvent;
class UiCameraPreviewScene;

// The base of the camera setting page's tab forms and the contract they keep with it. The page gives every
// form its scene and camera request object once; each time the form's tab becomes current it gives the
// shown camera and that camera's capability reader (setContext) and refreshes the form. The page asks,
// applies, cancels and deactivates the form through the virtual operations and shows the camera's still
// picture (the region image) when the form emits showImage(true); that emission returns only after the
// page has fetched the picture and set regionImageData, or cleared it. Regions move between the camera's
// picture and the 400 x 300 scene with setRegionRect and getRegionRectInImage. GUI thread.
//
// The operations a tab form implements, and what each one is for:
//   setContext(index, reader)   the camera to show (cameraRecord, cameraIndex) and its capability reader
//                               (capability: profileKind 0 ONVIF, 1 advanced, 2 multi-stream, 3 standard,
//                               4 none; analogModel); sends nothing.
//   refresh()                   reads and shows the camera's settings, ends not modified.
//   onApplyButtonClicked()      the form's apply: collects the controls and sends one set; the set's result
//                               goes through cautionUnlessApplied, and only a taken change clears the mark.
//   onCancelButtonClicked()     the form's cancel: shows what was read last and clears the mark.
//   updateRegionImage()         the form's activate: asks for the region image, enables the form with it.
//   deactivate()                the tab is left without changes.
//   setModified(bool)           stores the mark and enables the form's Apply and Cancel with it.
//   setRegionRect, getRegionRectInImage   a region between the camera's visual range and the scene.
// A form with Apply and Cancel hands them to connectApplyButtons, has a keyboard button
// (connectKeyboardButton) and connects every edit to onContentModified.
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
    // Writes the form's settings to the recorder; clears the modified mark when the recorder took them.
    virtual void onApplyButtonClicked() = 0;
    // Drops the edits and clears the modified mark.
    virtual void onCancelButtonClicked() = 0;
    // Asks for the region image and enables the form only when it came.
    virtual void updateRegionImage();
    // An edit: marks the form modified.
    void onContentModified();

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
    // Gives the button the keyboard picture; a click shows or hides the on-screen keyboard of the main window
    // registered in UiGlobalHolder (none registered: the button does nothing).
    void connectKeyboardButton(QAbstractButton* button);
    // Clicks run onApplyButtonClicked and onCancelButtonClicked; setModified enables both with the mark.
    void connectApplyButtons(QAbstractButton* apply, QAbstractButton* cancel);
    // The camera number of the shown camera's record (the first word), -1 without a record.
    int32_t cameraNumber() const;

    UiCameraPreviewScene* scene = nullptr;
    IfCameraSetting* cameraSetting = nullptr;
    IfCameraIpCamBaseCapability* capability = nullptr;
    CameraSettingList* cameraList = nullptr;
    CameraSettingRecord* cameraRecord = nullptr;
    RegionImageRecord* regionImageData = nullptr;
    bool modified = false;
    int cameraIndex = -1;

private:
    QAbstractButton* applyButton = nullptr;
    QAbstractButton* cancelButton = nullptr;
};
