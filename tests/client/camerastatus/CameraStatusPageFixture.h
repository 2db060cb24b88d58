#pragma once

// The camera status page on a recorder connected through the connection manager and selected in the setup
// tree. The settings library's stand-in answers its camera list (8 records of camera ids 10 to 17, each an IP
// camera "10.1.0.<row + 1>" of protocol "P" and model "MA" unless listed analog), the camera flags of the
// logged-in user (all set but camera 3's), the device information, the capacity, the camera status and the
// connection request; the capability cache holds the protocol list and protocol "P"'s model list. The page is
// shown in a setup area of the test and draws with a recording renderer.

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CameraCapabilityFixture.h"
#include "PreviewSetupArea.h"
#include "RecordingPreviewRenderer.h"
#include "setup/camera/UiCameraStatusForm.h"

namespace camerastatustest {

constexpr int kRows = 8;
constexpr int kHiddenCamera = 3;
constexpr int kFirstCameraId = 10;
constexpr int kConnectAction = 69;

class CameraStatusPageFixture : public cameracaptest::CameraCapabilityFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The page made, shown and entered.
    void enterPage();
    void selectRow(int row);
    // Chooses the "Add to Camera" entry of that camera number (1-based).
    void chooseCameraNumber(int number);
    void apply();
    // The connection requests (control 69) the stand-in saw.
    std::vector<testsupport::SettingCall> connectRequests() const;

    template <typename Widget>
    Widget* child(const char* name) const {
        return page->findChild<Widget*>(QString::fromLatin1(name));
    }
    QTableWidget* table() const { return child<QTableWidget>("statusCameraView"); }
    QComboBox* typeCombo(int row) const { return qobject_cast<QComboBox*>(table()->cellWidget(row, 1)); }
    QStringList itemTexts(const char* comboName) const;
    QRect expectedPreviewRect() const;

    // What the stand-in answers; read when the page asks.
    int analogSupport = 0;
    std::string analogModel = "AM";
    std::set<int> analogCameras;
    int32_t usedPixels = 0;
    int32_t totalPixels = 0;
    std::vector<CameraStatusEntry> statuses;
    KyvCode connectResult = KYVCODE_S_OKAY;

    std::unique_ptr<camerasettingtest::PreviewSetupArea> area;
    camerasettingtest::RecordingPreviewRenderer drawing;
    std::unique_ptr<UiCameraStatusForm> page;

private:
    void scriptRecorder();
    void scriptCameras();
};

} // namespace camerastatustest
