#pragma once

#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

namespace Ui {
class UiCameraIvaForm;
}

class IfCameraIpCamAdvIva;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class UiSetupSliderEditForm;

// The video analytics tab of an advanced IP camera (tab 9). The camera runs one mode of the capability's
// IVAMode list at a time; the tab reads the active mode, shows the chosen mode's block in its group box and
// its regions or lines on the preview (missing object on overlay 1, suspicious object's zone on 6 and size on
// 7, cross lines on 21 and 22) and on Apply writes only that mode's block, or the whole record with the mode
// for "Disable". A cross line goes out with the macroblock cells it crosses (rasterizeCrossLine); a line
// whose cells do not fit its field is refused with a caution box and nothing is sent. Choosing another mode
// with unapplied edits asks first. The mode texts are translated once, at construction. Disabled for any
// other reader, a camera without analytics or without a visual range. GUI thread.
class UiCameraIvaForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    // Size of a cross line's cell list text in the record, terminator included.
    static constexpr int kCellListSize = 512;
    // The most cells a walk takes; a longer line stops there.
    static constexpr int kStepGuard = 2000;
    static constexpr int kNoCells = -1;
    static constexpr int kCrossLines = 2;

    explicit UiCameraIvaForm(QWidget* parent);
    ~UiCameraIvaForm() override;
    UiCameraIvaForm(const UiCameraIvaForm&) = delete;
    UiCameraIvaForm& operator=(const UiCameraIvaForm&) = delete;

    // Apply and Cancel also stay enabled while the chosen mode is not the camera's.
    void setModified(bool modified) override;
    void refresh() override;

    // The macroblock cells that the line from (x0, y0) to (x1, y1) (visual-range pixels) crosses on a grid of
    // blockSize, as the text "[[c,r],[c,r],...]" in walking order; returns the number of cells. Cells are
    // the coordinates divided by the block size truncated toward zero, walked with the integer line
    // algorithm of Bresenham from the first point's cell to the second's. A block size of 0 returns kNoCells
    // and a walk stopped at kStepGuard cells returns kStepGuard, both with a line on standard output and the
    // field untouched; a text that does not fit the field returns kNoCells and writes nothing.
    static int rasterizeCrossLine(int x0, int y0, int x1, int y1, int blockSize,
                                  char (&cellList)[kCellListSize]);

public slots:
    void onApplyButtonClicked() override;
    // Shows the chosen mode's block as read or applied last; asks the camera nothing.
    void onCancelButtonClicked() override;
    void on_ivaTypeCombo_currentIndexChanged(int index);
    void on_crossDetectionDisplayCheck_clicked(bool checked);
    void on_crossDetectionCrossLine1Check_clicked(bool checked);
    void on_crossDetectionCrossLine2Check_clicked(bool checked);
    // The box always stays checked.
    void on_tamperDetectionCheckBox_toggled(bool checked);

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class IvaType { Disable, CrossDetection, Tampering, MissingObject, SuspiciousObject, Unknown };

    // The controls of an object mode and the words of its block that they show and set.
    struct ObjectControls {
        QAbstractButton* display;
        UiSetupSliderEditForm* sensitivity;
        QComboBox* detectionDuration;
        QComboBox* alertDuration;
    };
    struct ObjectWords {
        int32_t& display;
        int32_t& detectionOn;
        int32_t& sensitivity;
        int32_t& detectionDuration;
        int32_t& alertDuration;
    };
    static ObjectWords wordsOf(IvaMissingObjectBlock& block);
    static ObjectWords wordsOf(IvaSuspiciousObjectBlock& block);

    IvaType currentType() const;
    // The combo entry of the record's mode: -1 for none.
    int storedTypeIndex() const;
    // Fills the controls from the capability; false when the tab is unusable (and disabled).
    bool applyCapability();
    void fillTypeCombo();
    void readActiveMode();
    void selectStoredMode();
    // The mode change itself, after any question.
    void switchMode(int index);
    void readSelectedBlock();
    void showSelectedBlock();
    void showCrossLines();
    static void showObject(const ObjectControls& controls, const ObjectWords& words);
    // The words from the controls, the detection switched on.
    static void collectObject(const ObjectControls& controls, const ObjectWords& words);
    // The overlay's rectangle from an area's left, top, width and height slots, or `fallback` when its width
    // or height is 0; then shown.
    void showArea(int overlay, const NumberSlot64 (&area)[5], QRect fallback);
    void collectCrossLines(IvaCrossLineBlock& lines, int& tooLongLine);
    void collectCrossLine(IvaCrossLineBlock& lines, int line, int& tooLongLine);
    void collectArea(int overlay, NumberSlot64 (&area)[5]);
    int sendSelectedBlock();
    void showOverlay(int overlay, bool shown);

    Ui::UiCameraIvaForm* form_ = nullptr;
    std::unique_ptr<IfCameraIpCamAdvIva> iva;
    IvaSettingRecord* ivaSetting = nullptr;
    AdvIvaCapability* ivaCapability = nullptr;
    int currentTypeIndex = -1;
    QString currentTypeName;
    // Mode name to its settings box; "Disable" has none.
    QMap<QString, QGroupBox*> typeGroups;
    QMap<QString, QString> typeTexts;
    std::array<QAbstractButton*, kCrossLines> lineChecks{};
    ObjectControls missingObjectControls{};
    ObjectControls suspiciousObjectControls{};
    int32_t blockSize = 0;
    int32_t lineCount = 0;
    int32_t visualWidth = 0;
    int32_t visualHeight = 0;
};
