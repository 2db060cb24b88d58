#pragma once

#include <QList>
#include <QSize>
#include <QTimer>

#include <memory>

#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvRoi.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class IfCameraIpCamAdvCapability;

namespace Ui {
class UiCameraRoiForm;
}

// The region of interest tab of an advanced IP camera: per stream, the camera's sensor mode and a region of
// a size from the capability's list, placed by dragging overlay 8 over the camera's still picture, whose size
// is the camera's visual range. The tab has its own request object and capability reader. A sensor mode
// change goes to the camera at once; the tab then asks the camera for its mode after 10 s and every 2 s
// after that, and once the camera reports the chosen mode shows the new picture and lists, or disables
// itself after five other answers. Apply stays disabled while that check runs, and leaving the tab or a
// refresh stops it. GUI thread.
class UiCameraRoiForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    static constexpr int kRoiRegion = 8;
    static constexpr int kFirstCheckMs = 10000;
    static constexpr int kNextCheckMs = 2000;
    static constexpr int kChecks = 5;

    explicit UiCameraRoiForm(QWidget* parent);
    ~UiCameraRoiForm() override;
    UiCameraRoiForm(const UiCameraRoiForm&) = delete;
    UiCameraRoiForm& operator=(const UiCameraRoiForm&) = delete;

    void setModified(bool modified) override;
    void refresh() override;
    void deactivate() override;

    // The single-shot timer of the sensor mode check.
    const QTimer& verificationTimer() const { return verification; }

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    void on_regionRoiCombo_currentIndexChanged(int index);
    void on_regionStreamCombo_currentIndexChanged(int index);
    void on_regionModeCombo_currentIndexChanged(int index);
    // One check of the camera's sensor mode after a change.
    void verifySensorModeSetting();
    // Marks the tab modified unless the chosen region entry has no size.
    void onRegionContentModified();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Asks for the picture; the visual range and the stream count; enables the tab with a visual range.
    void showPicture();
    void readRecord();
    void fillStreams();
    // The camera's sensor modes for a stream's codec; the capability section that names its region lists.
    QByteArray querySensorModes(const IpCamRoiRegion& region, int streamIndex);
    // The region sizes of that mode (from 1) in the section; sizes first when `centreOnFirst`.
    void fillRegions(const QByteArray& section, int mode, bool centreOnFirst);
    void fillModes();
    void showRegion(const IpCamRoiRegion& region);
    // The regions that the record holds, at most five.
    int regionCount() const;
    void stopVerification();
    void endVerification();

    Ui::UiCameraRoiForm* form_ = nullptr;
    IfCameraIpCamAdvRoi roi;
    IpCamRoiBlock* record = nullptr;
    // Holds every capability record of the file: kept on the heap.
    std::unique_ptr<IfCameraIpCamAdvCapability> reader;
    QList<QSize> regionSizes;
    QList<int> sizelessEntries;
    int visualWidth = 0;
    int visualHeight = 0;
    int streamCount = 0;
    int checksDone = 0;
    // From a sensor mode change until its check ends or stops.
    bool verifying = false;
    bool refillingModes = false;
    QTimer verification;
};
