#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include "QuorCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvPreference.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class IfCameraIpCamAdvCapability;
class QButtonGroup;
class QComboBox;

namespace Ui {
class UiCameraPreferenceForm;
}

// The picture preference tab of an advanced IP camera: colour or black and white (also at night), white
// balance (automatic, or manual with red and blue gains), and the advanced picture settings (wide dynamic
// range, flicker, night mode priority, exposure profile, denoise, IR-cut filter with its night schedule, flip
// and mirror). Three records, colour, white balance and advanced picture, read and sent in that order; what
// each control offers comes from the preference section of the camera's capability file, read by the tab's
// own reader. Lists travel as positions from 1, gains from their range's minimum. Fields that a control does
// not show (a gain in automatic mode, the night times unless the IR-cut filter is "Schedule") go back as
// read. GUI thread.
class UiCameraPreferenceForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraPreferenceForm(QWidget* parent);
    ~UiCameraPreferenceForm() override;
    UiCameraPreferenceForm(const UiCameraPreferenceForm&) = delete;
    UiCameraPreferenceForm& operator=(const UiCameraPreferenceForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    // The gain editors follow the white balance mode: enabled unless it is automatic.
    void onModeGroupClicked(int id);
    void on_advancedDenoiseCombo_currentTextChanged(const QString& text);
    // The night schedule shows only for the IR-cut entry "Schedule".
    void on_advancedIRCFCombo_currentTextChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setIds();
    void connectEdits();
    void applyCapability();
    void showRecords();
    void collectRecords();
    // The first refused set's result, or 1 when all three were taken.
    int sendRecords();
    // Runs onModeGroupClicked when a white balance button has that id.
    void followWhiteBalanceMode(int id);

    // A control, the capability item that fills it and its word in a record.
    struct RadioPair {
        QButtonGroup* group;
        const CapabilityListItem* item;
        int32_t* word;
    };
    struct ComboField {
        QComboBox* box;
        const CapabilityListItem* item;
        int32_t* word;
    };
    std::array<RadioPair, 4> radioPairs() const;
    std::array<ComboField, 5> comboFields() const;

    Ui::UiCameraPreferenceForm* form_ = nullptr;
    IfCameraIpCamAdvPreference preference;
    IpCamColourBlock* colourRecord = nullptr;
    IpCamWhiteBalanceBlock* balanceRecord = nullptr;
    IpCamAdvancedPictureBlock* pictureRecord = nullptr;
    // Holds every capability record of the file: kept on the heap.
    std::unique_ptr<IfCameraIpCamAdvCapability> reader;
    AdvPreferenceCapability* preferenceRecord = nullptr;
};
