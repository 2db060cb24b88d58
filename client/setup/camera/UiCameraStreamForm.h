#pragma once

#include <array>

#include "QuorSetting.h"
#include "interface/setup/camera/CameraStreamCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvStream.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class QCheckBox;
class QComboBox;
class UiSetupSliderEditForm;

namespace Ui {
class UiCameraStreamForm;
}

// The camera tab of the first two video streams: per row the stream's check box, codec, resolution, frame
// rate (a combo or a slider editor), bitrate mode and quality or bitrate (a combo or a slider editor). What
// each control offers comes from the camera's capability through one stream view, resolved again whenever a
// row's codec, resolution or bitrate mode changes. The values live in one stream record: the tab's own
// advanced stream request's for an advanced camera (profile kind 1), else the IP-camera stream block of the
// camera's setting record. An analog model hides the second row and takes its video standard from the
// recorder's configuration. Apply collects only the rows shown, and a control without an entry, or a codec
// of "AUTO", leaves its value as read; the other slots go back as read. GUI thread.
class UiCameraStreamForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraStreamForm(QWidget* parent);
    ~UiCameraStreamForm() override;
    UiCameraStreamForm(const UiCameraStreamForm&) = delete;
    UiCameraStreamForm& operator=(const UiCameraStreamForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    // A codec, resolution or bitrate-mode combo of a row changed: that row's view is resolved again.
    void onIpCamStreamComboChanged(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kRows = 2;

    struct StreamRow {
        QCheckBox* enable = nullptr;
        QComboBox* codec = nullptr;
        QComboBox* resolution = nullptr;
        QComboBox* frameRate = nullptr;
        UiSetupSliderEditForm* frameRateEditor = nullptr;
        QComboBox* bitrateMode = nullptr;
        QComboBox* quality = nullptr;
        UiSetupSliderEditForm* qualityEditor = nullptr;
    };
    // What changed in a row; the numbers are the controls' places in the row.
    enum class Change { Other = 0, Codec = 1, Resolution = 2, BitrateMode = 5 };

    void buildRows();
    void connectRows();
    void readRecord();
    void takeRecorderVideoStandard();
    void resetRow(StreamRow& row);
    void hideRow(StreamRow& row);
    bool rowShown(int row) const;
    // The rows that stand for a stream: below the stream count and 2, not hidden.
    int rowsOfStreams(int streamCount) const;
    // The streams whose values the record shows: the record's count for an advanced camera, else the
    // capability's.
    int shownStreamCount() const;
    void fillCodecs(int row);
    void showRecord();
    void showRow(int row);

    void resolveRow(int row, Change change);
    void setViewInputs(int row);
    void fillResolutions(int row);
    void fillBitrateModes(int row);
    void fillQuality(int row);
    void fillFrameRate(int row);
    // A combo refilled in the second row is disabled.
    void lockSecondRow(int row, QComboBox* box);

    void collectRow(int row);
    int sendRecord();

    Ui::UiCameraStreamForm* form_ = nullptr;
    std::array<StreamRow, kRows> rows{};
    IfCameraIpCamAdvStream advancedStream;
    CameraStreamCapability streamCapability;
    CameraStreamBlock* record = nullptr;
};
