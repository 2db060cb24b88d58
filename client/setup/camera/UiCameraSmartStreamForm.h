#pragma once

#include <QString>

#include <array>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "interface/setup/camera/IfCameraIpCamAdvSmartStream.h"
#include "interface/setup/camera/IfCameraIpCamAdvStream.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class IfCameraIpCamAdvCapability;
class QCheckBox;
class QComboBox;

namespace Ui {
class UiCameraSmartStreamForm;
}

// The smart stream tab of an advanced IP camera: per video stream up to five picture regions, each on or off,
// with a quality from the region's capability list and a rectangle drawn on regions 1 to 5 of the preview
// scene. The camera's record holds the regions of all streams (at most 15 entries); choosing another stream
// keeps the shown stream's regions in the record first, so Apply sends the edits of every stream at once.
// Regions travel in the pixels of the stream's first resolution ("704X480"). Offered only by an advanced
// reader whose file supports smart stream; otherwise the form is disabled and asks nothing. GUI thread.
class UiCameraSmartStreamForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    static constexpr int kRegions = 5;
    static constexpr int kEntries = 15;

    explicit UiCameraSmartStreamForm(QWidget* parent);
    ~UiCameraSmartStreamForm() override;
    UiCameraSmartStreamForm(const UiCameraSmartStreamForm&) = delete;
    UiCameraSmartStreamForm& operator=(const UiCameraSmartStreamForm&) = delete;

    void refresh() override;

    // The room for region entries offered to the camera at the last read.
    int getEntryTotal() const { return entryTotal; }

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    void on_region1Check_clicked(bool checked);
    void on_region2Check_clicked(bool checked);
    void on_region3Check_clicked(bool checked);
    void on_region4Check_clicked(bool checked);
    void on_region5Check_clicked(bool checked);
    void on_streamCombo_currentIndexChanged(int position);

signals:
    // The stream (chooser position from 0) whose regions the form shows; the page previews it.
    void currentStreamModified(int position);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool bound() const { return smartCapability != nullptr && regionCapability != nullptr; }
    // The region count of the stream at that chooser position, at most 5.
    int regionCount(int position) const;
    // The stream number that the chooser's entry names.
    int streamNumber(int position) const;
    void readSettings();
    void fillStreamChooser();
    void prepareStream();
    void readPictureSize(const char* standard, const char* codec);
    bool codecSupported(const char* codec) const;
    void showRegions();
    void storeStream();
    // The entry of that stream and region, or a free one taken for it; null when there is no room.
    IpCamSmartStreamRegion* entryFor(int number, int region);
    void showRegion(int region, bool shown);

    Ui::UiCameraSmartStreamForm* form_ = nullptr;
    std::array<QCheckBox*, kRegions> regionChecks{};
    std::array<QComboBox*, kRegions> qualityCombos{};
    IfCameraIpCamAdvCapability* advCapability = nullptr;
    IfCameraIpCamAdvSmartStream smartStreamRequest;
    IfCameraIpCamAdvStream streamRequest;
    CameraStreamBlock* streamRecord = nullptr;
    IpCamSmartStreamBlock* smartRecord = nullptr;
    AdvSmartStreamCapability* smartCapability = nullptr;
    AdvSmartStreamRegionCapability* regionCapability = nullptr;
    int entryTotal = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int currentStream = -1;
};
