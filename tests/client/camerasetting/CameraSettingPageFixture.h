#pragma once

// The camera setting page on a recorder connected through the connection manager, selected in the setup tree,
// whose camera list and cameras' protocols and models the settings library's stand-in answers and whose
// capability cache holds the model list of protocol "P" and its models' files: "AD" advanced with a sensor
// and a relay, "AN" advanced and analog, "MS" multi-stream with two sensors and no relay, "PL" standard. The
// emulator offers no live video, so only the frames a test hands to the callback are drawn. The page is
// shown in a setup area of the test and draws with a recording renderer; its tab forms record their calls.

#include <QGraphicsView>
#include <QRect>
#include <QStringList>
#include <QTabWidget>

#include <map>
#include <memory>
#include <string>

#include "CameraCapabilityFixture.h"
#include "PreviewSetupArea.h"
#include "RecordingPreviewRenderer.h"
#include "setup/camera/UiCameraSettingForm.h"

namespace camerasettingtest {

// The camera number the page tests show, unlike its place in the recorder's list.
constexpr int kCamera = 5;

struct ListedCamera {
    std::string protocol;
    std::string model;
};

class CameraSettingPageFixture : public cameracaptest::CameraCapabilityFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The recorder's camera list: these camera numbers in this order, with their protocols and models.
    void listCameras(const std::map<int, ListedCamera>& cameras, const std::vector<int>& order);
    // Whether the recorder's device information names an IP-camera module.
    void giveIpCameraText(bool given);
    // The page with recording tab forms, drawing with the recording renderer, shown in the setup area.
    void makePage();
    void enter(int camera);
    // The recorder lists only that camera; the page is made and entered for it.
    void enterListedCamera(int camera, const ListedCamera& listedCamera);

    QTabWidget* tabs() const;
    QGraphicsView* previewWidget() const;
    // (1, 1) of the preview widget in the setup base frame, 400 x 300 from there.
    QRect expectedPreviewRect() const;

    std::unique_ptr<PreviewSetupArea> area;
    RecordingPreviewRenderer drawing;
    QStringList journal;
    std::unique_ptr<UiCameraSettingForm> page;

private:
    std::map<int, ListedCamera> listed;
};

// A file of the camera setting page's test data.
std::string settingData(const std::string& name);

} // namespace camerasettingtest
