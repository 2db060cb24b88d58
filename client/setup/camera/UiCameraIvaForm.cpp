/*
 * Lets the operator choose one of the camera's analysis modes and edit that mode's block, partly
 * in editors and partly as regions drawn on the preview. A refresh reads the capability first
 * (mode list, ranges, picture size), then the stored mode, and switchMode then reads and shows
 * that mode's block. The chosen mode lives in currentTypeIndex and currentTypeName, which are set
 * together and steer reading, showing, collecting and sending. Apply collects into a copy of the
 * record and takes it over only when the drawn lines can be described; cancel shows the record
 * again.
 */
#include "setup/camera/UiCameraIvaForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvIva.h"
#include "interface/setup/camera/NumberSlotField.h"
#include "interface/setup/camera/VisualRangeRule.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiCautionBox.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraIvaForm.h"
#include "widgets/CapabilityControls.h"

namespace {

constexpr int32_t kIvaSelector = 1;
constexpr int kIvaMissingObjectOverlay = 1;
constexpr int kIvaDetectionZoneOverlay = 6;
constexpr int kIvaObjectSizeOverlay = 7;
// Line i is drawn on region 21 + i, so the second line uses 22.
constexpr int kIvaFirstLineOverlay = 21;
// What a cross line answers from the scene: start, end, angle and the two arrow switches.
constexpr int kIvaCrossLineValues = 5;

// These must match the capability's entry names letter by letter: they are compared with the
// combo's item data. Only the displayed texts are translated, through typeTexts.
const QString kIvaDisable = QStringLiteral("Disable");
const QString kIvaCrossDetection = QStringLiteral("Cross Detection");
const QString kIvaTampering = QStringLiteral("Tampering");
const QString kIvaMissingObject = QStringLiteral("Missing Object");
const QString kIvaSuspiciousObject = QStringLiteral("Suspicious Object");

enum IvaAreaSlot { IvaAreaLeft = 1, IvaAreaTop, IvaAreaWidth, IvaAreaHeight };

// A combo entry from a 1-based choice of a record; -1 (no entry) for 0 or less.
int ivaEntryIndex(int32_t oneBased) {
    return oneBased > 0 ? oneBased - 1 : -1;
}

// floor(value x numerator / denominator + 0.5), with the product taken in integers.
int ivaScaled(int64_t value, int64_t numerator, double denominator) {
    // Scene x 100 on a scene 352 wide, for a range of 1280, is 128000 / 352 = 363.6 and gives 364.
    return static_cast<int>(std::floor(static_cast<double>(value * numerator) / denominator + 0.5));
}

// Line i's points in the record's number slots: x and y of its start in slots 3i and 3i + 1, of its end six
// slots further on; the slot before each pair holds the line's number (for line 0's start, the two words
// before the slots).
constexpr int kIvaEndSlots = 6;

int ivaPointSlot(int line, bool end) {
    return 3 * line + (end ? kIvaEndSlots : 0);
}

void writeIvaLineNumber(IvaCrossLineBlock& lines, int line, bool end) {
    const int slot = ivaPointSlot(line, end) - 1;
    if (slot >= 0) {
        NumberSlotField::write(lines.lineNumbers[slot], line);
        return;
    }
    NumberSlot64 number{};
    NumberSlotField::write(number, line);
    lines.reserved[0] = number.low;
    lines.reserved[1] = number.high;
}

} // namespace

UiCameraIvaForm::UiCameraIvaForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraIvaForm),
      iva(std::make_unique<IfCameraIpCamAdvIva>()), ivaSetting(iva->record()) {
    form_->setupUi(this);
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    // The position in this list is the line's index in the record, so the order matters.
    lineChecks = {form_->crossDetectionCrossLine1Check, form_->crossDetectionCrossLine2Check};
    missingObjectControls = {form_->missingObjectDisplayCheck, form_->missingObjectSensitivitySlider,
                             form_->missingObjectDetectionDurationCombo,
                             form_->missingObjectAlertDurationCombo};
    suspiciousObjectControls = {form_->suspiciousObjectDisplayCheck, form_->suspiciousObjectSensitivitySlider,
                                form_->suspiciousObjectDetectionDurationCombo,
                                form_->suspiciousObjectAlertDurationCombo};
    // clicked is not emitted by setChecked, so showing a block doesn't mark the form through these
    // boxes. The combos below also report changes made by the program, which is why the mark is
    // cleared after a block is shown.
    for (QAbstractButton* check : {static_cast<QAbstractButton*>(form_->crossDetectionDisplayCheck),
                                   lineChecks.at(0), lineChecks.at(1)}) {
        connect(check, &QAbstractButton::clicked, this, &UiCameraIvaForm::onContentModified);
    }
    connect(form_->crossDetectionDisplayTimeCombo, &QComboBox::currentIndexChanged, this,
            &UiCameraIvaForm::onContentModified);
    for (const ObjectControls& controls : {missingObjectControls, suspiciousObjectControls}) {
        connect(controls.display, &QAbstractButton::clicked, this, &UiCameraIvaForm::onContentModified);
        connect(controls.sensitivity, &UiSetupSliderEditForm::valueChanged, this,
                &UiCameraIvaForm::onContentModified);
        for (QComboBox* box : {controls.detectionDuration, controls.alertDuration}) {
            connect(box, &QComboBox::currentIndexChanged, this, &UiCameraIvaForm::onContentModified);
        }
    }
    // Disable has no settings: its null entry makes switchMode hide the four groups and show none.
    typeGroups = {{kIvaDisable, nullptr},
                  {kIvaCrossDetection, form_->crossDetectionSettingGroupBox},
                  {kIvaTampering, form_->tamperingSettingGroupBox},
                  {kIvaMissingObject, form_->missingObjectSettingGroupBox},
                  {kIvaSuspiciousObject, form_->suspiciousObjectSettingGroupBox}};
    typeTexts = {{kIvaDisable, tr("Disable")},
                 {kIvaCrossDetection, tr("Cross Detection")},
                 {kIvaTampering, tr("Tampering")},
                 {kIvaMissingObject, tr("Missing Object")},
                 {kIvaSuspiciousObject, tr("Suspicious Object")}};
}

UiCameraIvaForm::~UiCameraIvaForm() {
    delete form_;
}

// An empty name, as when the combo has no entry at the index, gives Unknown; nothing is then read,
// shown or sent.
UiCameraIvaForm::IvaType UiCameraIvaForm::currentType() const {
    if (currentTypeName == kIvaDisable) {
        return IvaType::Disable;
    }
    if (currentTypeName == kIvaCrossDetection) {
        return IvaType::CrossDetection;
    }
    if (currentTypeName == kIvaTampering) {
        return IvaType::Tampering;
    }
    if (currentTypeName == kIvaMissingObject) {
        return IvaType::MissingObject;
    }
    if (currentTypeName == kIvaSuspiciousObject) {
        return IvaType::SuspiciousObject;
    }
    return IvaType::Unknown;
}

// The record counts modes from 1: mode 3 is entry 2, and mode 0 gives -1 for no entry.
int UiCameraIvaForm::storedTypeIndex() const {
    return ivaEntryIndex(ivaSetting->selection.mode);
}

// A newly chosen mode can be applied without any edit, so the buttons are enabled as long as it
// differs from the stored one. The base runs first; in the other order it could undo this.
void UiCameraIvaForm::setModified(bool value) {
    UiCameraBaseTabWidget::setModified(value);
    if (currentTypeIndex != storedTypeIndex()) {
        form_->applyButton->setEnabled(true);
        form_->cancelButton->setEnabled(true);
    }
}

void UiCameraIvaForm::refresh() {
    setModified(false);
    switchMode(0);
    auto* advanced = dynamic_cast<IfCameraIpCamAdvCapability*>(capability);
    ivaCapability = advanced != nullptr ? advanced->ivaRecord() : nullptr;
    // Checked before readIva, since `advanced` may be null here as well.
    if (ivaCapability == nullptr) {
        setEnabled(false);
        setModified(false);
        return;
    }
    advanced->readIva();
    setEnabled(true);
    if (!applyCapability()) {
        setModified(false);
        return;
    }
    readActiveMode();
    // No mode is stored, so there is no entry to select and no block to load; the type combo is
    // disabled.
    if (currentTypeIndex < 0) {
        form_->ivaTypeCombo->setEnabled(false);
        setModified(false);
        return;
    }
    // Undoes the disabling that an earlier refresh without a stored mode left behind.
    form_->ivaTypeCombo->setEnabled(true);
    selectStoredMode();
    setModified(false);
}

// Returns whether the form can be used. Without a visual range it is disabled, because points and
// rectangles can't be scaled, but the lists are still filled.
bool UiCameraIvaForm::applyCapability() {
    if (ivaCapability->IVAAbility == 0) {
        setEnabled(false);
        return false;
    }
    setEnabled(true);
    emit showImage(true);
    const QSize range = VisualRangeRule::of(*ivaCapability).cameraRange(cameraNumber(), regionImageData);
    visualWidth = range.isEmpty() ? 0 : range.width();
    visualHeight = range.isEmpty() ? 0 : range.height();
    const bool usable = visualWidth != 0 && visualHeight != 0;
    setEnabled(usable);
    // Case matters: "16x16" names no block size.
    blockSize = FixedTextField::read(ivaCapability->CDBlockSize).split(QLatin1Char('X')).first().toInt();
    fillTypeCombo();
    const std::array<std::pair<QComboBox*, const CapabilityListItem*>, 5> lists{{
        {form_->crossDetectionDisplayTimeCombo, &ivaCapability->CDDisplayMode},
        {form_->missingObjectDetectionDurationCombo, &ivaCapability->MODetectionDuration},
        {form_->missingObjectAlertDurationCombo, &ivaCapability->MOAlarmDuration},
        {form_->suspiciousObjectDetectionDurationCombo, &ivaCapability->SODetectionDuration},
        {form_->suspiciousObjectAlertDurationCombo, &ivaCapability->SOAlarmDuration},
    }};
    for (const auto& [box, item] : lists) {
        box->clear();
        applyCapabilityToComboBox(box, item, true);
    }
    applyCapabilityToSpinBox(form_->missingObjectSensitivitySlider, &ivaCapability->MOSensivity);
    applyCapabilityToSpinBox(form_->suspiciousObjectSensitivitySlider, &ivaCapability->SOSensivity);
    // The count indexes the two line checks and the arrays of the record, so what the camera
    // reports is cut to that room.
    lineCount = std::clamp<int32_t>(ivaCapability->CDLineNum, 0, kCrossLines);
    return usable;
}

void UiCameraIvaForm::fillTypeCombo() {
    QComboBox* box = form_->ivaTypeCombo;
    // Clearing and adding entries changes the current index; unblocked, that would switch the mode
    // and send requests while the list is half filled.
    const QSignalBlocker quiet(box);
    box->clear();
    const CapabilityListValue& modes = ivaCapability->IVAMode.listValue;
    for (int32_t index = 0; modes.entries != nullptr && index < modes.count; ++index) {
        const QString name = FixedTextField::read(modes.entries[index]);
        // The visible text is translated and the raw name goes along as item data, so the mode is
        // found in any language. A name without a translation is shown as it came.
        box->addItem(typeTexts.value(name, name), name);
    }
    box->setCurrentIndex(ivaEntryIndex(ivaCapability->IVAMode.defaultIndex));
    adjustComboBoxMinimumWidth(box);
}

// Wiping the record also drops the blocks of modes shown earlier; switchMode reads the selected
// one again. For index -1 the item data is empty, which leaves the name empty too.
void UiCameraIvaForm::readActiveMode() {
    *ivaSetting = IvaSettingRecord{};
    ivaSetting->selection.selector = kIvaSelector;
    iva->getIvaMode(ivaSetting, cameraNumber());
    currentTypeIndex = storedTypeIndex();
    currentTypeName = form_->ivaTypeCombo->itemData(currentTypeIndex).toString();
}

// The combo may already stand on this entry and would then report no change. The signal is
// therefore blocked and switchMode called directly, so the block is loaded exactly once in both
// cases.
void UiCameraIvaForm::selectStoredMode() {
    {
        const QSignalBlocker quiet(form_->ivaTypeCombo);
        form_->ivaTypeCombo->setCurrentIndex(currentTypeIndex);
    }
    setModified(false);
    switchMode(currentTypeIndex);
}

// With unapplied edits the combo first goes back to the mode they belong to, because apply and
// cancel work on that mode. Say entry 1 is edited and 3 is picked: the combo returns to 1, the
// question is asked, and after Yes or No setting 3 runs this slot again, now unmodified, so
// switchMode(3) follows.
void UiCameraIvaForm::on_ivaTypeCombo_currentIndexChanged(int index) {
    if (!modified) {
        switchMode(index);
        return;
    }
    {
        const QSignalBlocker quiet(form_->ivaTypeCombo);
        form_->ivaTypeCombo->setCurrentIndex(currentTypeIndex);
    }
    switch (askApplyModifiedConfiguration()) {
    case QMessageBox::Yes:
        onApplyButtonClicked();
        // A refused apply keeps its edits and the mode they belong to.
        if (!modified) {
            form_->ivaTypeCombo->setCurrentIndex(index);
        }
        return;
    // Cancel clears the mark; without that, setting the index below would ask the question again.
    case QMessageBox::No:
        onCancelButtonClicked();
        form_->ivaTypeCombo->setCurrentIndex(index);
        return;
    // Neither Yes nor No: the edits stay, and the combo already shows their mode.
    default:
        return;
    }
}

// Index and name come first because the calls below find the block through them. The old mode's
// regions are reset before the new ones are drawn, and the mark goes last since showing a block
// can set it.
void UiCameraIvaForm::switchMode(int index) {
    currentTypeIndex = index;
    currentTypeName = form_->ivaTypeCombo->itemData(index).toString();
    if (scene != nullptr) {
        scene->resetRegions(true);
    }
    readSelectedBlock();
    showSelectedBlock();
    for (auto entry = typeGroups.cbegin(); entry != typeGroups.cend(); ++entry) {
        if (entry.value() != nullptr) {
            entry.value()->setVisible(entry.key() == currentTypeName);
        }
    }
    setModified(false);
}

// Requests just the chosen mode's block, with the selector filled in beforehand. Disable and an
// unknown mode have no block to read.
void UiCameraIvaForm::readSelectedBlock() {
    switch (currentType()) {
    case IvaType::Tampering:
        ivaSetting->tampering.selector = kIvaSelector;
        iva->getTampering(&ivaSetting->tampering, cameraNumber());
        break;
    case IvaType::CrossDetection:
        ivaSetting->crossLine.selector = kIvaSelector;
        // The camera is asked for no more lines than its capability allows.
        ivaSetting->crossLine.lineCount = lineCount;
        iva->getCrossDetection(&ivaSetting->crossLine, cameraNumber());
        break;
    case IvaType::MissingObject:
        ivaSetting->missingObject.selector = kIvaSelector;
        iva->getMissingObject(&ivaSetting->missingObject, cameraNumber());
        break;
    case IvaType::SuspiciousObject:
        ivaSetting->suspiciousObject.selector = kIvaSelector;
        iva->getSuspiciousObject(&ivaSetting->suspiciousObject, cameraNumber());
        break;
    default:
        break;
    }
}

void UiCameraIvaForm::showSelectedBlock() {
    switch (currentType()) {
    case IvaType::CrossDetection:
        showCrossLines();
        break;
    case IvaType::Tampering:
        // The box is checked whatever the record says; on_tamperDetectionCheckBox_toggled keeps it
        // that way.
        form_->tamperDetectionCheckBox->setChecked(true);
        break;
    case IvaType::MissingObject: {
        IvaMissingObjectBlock& missing = ivaSetting->missingObject;
        showObject(missingObjectControls, wordsOf(missing));
        // Without a stored area a square of 100 x 100 camera pixels in the top left corner is
        // offered; the detection zone below starts with 320 x 160.
        showArea(kIvaMissingObjectOverlay, missing.area, QRect(QPoint(0, 0), QPoint(99, 99)));
        break;
    }
    case IvaType::SuspiciousObject: {
        IvaSuspiciousObjectBlock& suspicious = ivaSetting->suspiciousObject;
        showObject(suspiciousObjectControls, wordsOf(suspicious));
        showArea(kIvaObjectSizeOverlay, suspicious.area, QRect(QPoint(0, 0), QPoint(99, 99)));
        showArea(kIvaDetectionZoneOverlay, suspicious.detectionZone, QRect(QPoint(0, 0), QPoint(319, 159)));
        break;
    }
    default:
        break;
    }
}

// Gathers references into the block, so collectObject writes straight into it even through a const
// ObjectWords. The block must outlive the result. The two overloads bridge the different names of
// the on switch.
UiCameraIvaForm::ObjectWords UiCameraIvaForm::wordsOf(IvaMissingObjectBlock& block) {
    return {block.display, block.missingObjectOn, block.sensitivity, block.detectionDuration,
            block.alertDuration};
}

UiCameraIvaForm::ObjectWords UiCameraIvaForm::wordsOf(IvaSuspiciousObjectBlock& block) {
    return {block.display, block.suspiciousObjectOn, block.sensitivity, block.detectionDuration,
            block.alertDuration};
}

void UiCameraIvaForm::showObject(const ObjectControls& controls, const ObjectWords& words) {
    controls.display->setChecked(words.display != 0);
    // Durations count from 1, so 3 selects entry 2; 0 means none is stored and leaves the combo as
    // it stands.
    if (words.detectionDuration != 0) {
        controls.detectionDuration->setCurrentIndex(ivaEntryIndex(words.detectionDuration));
    }
    if (words.alertDuration != 0) {
        controls.alertDuration->setCurrentIndex(ivaEntryIndex(words.alertDuration));
    }
    controls.sensitivity->setValue(words.sensitivity);
}

void UiCameraIvaForm::collectObject(const ObjectControls& controls, const ObjectWords& words) {
    words.display = controls.display->isChecked() ? 1 : 0;
    words.detectionOn = 1;
    words.sensitivity = controls.sensitivity->getValue();
    // The reverse of showObject: entry 2 is stored as 3, and a combo without a choice (-1) as 0.
    words.detectionDuration = controls.detectionDuration->currentIndex() + 1;
    words.alertDuration = controls.alertDuration->currentIndex() + 1;
}

void UiCameraIvaForm::showCrossLines() {
    const IvaCrossLineBlock& lines = ivaSetting->crossLine;
    if (lines.display != 0) {
        form_->crossDetectionDisplayCheck->setChecked(true);
        form_->crossDetectionDisplayTimeCombo->setCurrentIndex(ivaEntryIndex(lines.displayTime));
    } else {
        form_->crossDetectionDisplayCheck->setChecked(false);
        form_->crossDetectionDisplayTimeCombo->setEnabled(false);
    }
    const double sceneWidth = scene != nullptr ? scene->sceneRect().width() : 0;
    const double sceneHeight = scene != nullptr ? scene->sceneRect().height() : 0;
    // A line is drawn only over a visual range: the points scale by it.
    const bool drawable = scene != nullptr && visualWidth != 0 && visualHeight != 0;
    // lineCount never exceeds the number of checks, so the index is in range; with 0 lines nothing
    // is touched.
    for (int line = 0; line < lineCount; ++line) {
        const bool on = lines.lineOn[line] != 0;
        lineChecks.at(static_cast<size_t>(line))->setChecked(on);
        if (on && drawable) {
            // Scales from camera pixels to the scene, rounding to the nearest: x 640 in a range of
            // 1280 lands at 176 on a scene 352 wide.
            auto scenePoint = [&](bool end) {
                const int slot = ivaPointSlot(line, end);
                const int x = NumberSlotField::coordinate(NumberSlotField::read(lines.lineNumbers[slot]));
                const int y = NumberSlotField::coordinate(NumberSlotField::read(lines.lineNumbers[slot + 1]));
                return QPoint(static_cast<int>(std::floor(x * sceneWidth / visualWidth + 0.5)),
                              static_cast<int>(std::floor(y * sceneHeight / visualHeight + 0.5)));
            };
            scene->setRegionCrossLine(kIvaFirstLineOverlay + line, scenePoint(false), scenePoint(true),
                                      lines.arrow1[line] != 0, lines.arrow2[line] != 0);
        }
        // Also called for lines that are off, so that a line drawn earlier disappears.
        showOverlay(kIvaFirstLineOverlay + line, on && drawable);
    }
}

void UiCameraIvaForm::showArea(int overlay, const NumberSlot64 (&area)[5], QRect fallback) {
    if (scene == nullptr) {
        return;
    }
    const int64_t width = NumberSlotField::read(area[IvaAreaWidth]);
    const int64_t height = NumberSlotField::read(area[IvaAreaHeight]);
    QRect shown = fallback;
    // Both sides must be stored; one zero side brings the fallback. Left 16 with width 64 ends at
    // the inclusive right edge 79.
    if (width != 0 && height != 0) {
        const int64_t left = NumberSlotField::read(area[IvaAreaLeft]);
        const int64_t top = NumberSlotField::read(area[IvaAreaTop]);
        shown = QRect(QPoint(NumberSlotField::coordinate(left), NumberSlotField::coordinate(top)),
                      QPoint(NumberSlotField::coordinate(left + width - 1),
                             NumberSlotField::coordinate(top + height - 1)));
    }
    setRegionRect(overlay, shown.left(), shown.top(), shown.right(), shown.bottom(), visualWidth,
                  visualHeight);
    showOverlay(overlay, true);
}

void UiCameraIvaForm::onApplyButtonClicked() {
    // Read into a copy: a refused line leaves the record as shown last.
    IvaSettingRecord pending = *ivaSetting;
    // Back to the record's count from 1: entry 2 is stored as mode 3.
    pending.selection.mode = currentTypeIndex + 1;
    // Holds the number of the first refused line, counted from 1; 0 means that each line was
    // accepted.
    int tooLongLine = 0;
    switch (currentType()) {
    case IvaType::CrossDetection:
        collectCrossLines(pending.crossLine, tooLongLine);
        break;
    case IvaType::Tampering:
        pending.tampering.tamperingOn = form_->tamperDetectionCheckBox->isChecked() ? 1 : 0;
        break;
    case IvaType::MissingObject:
        collectObject(missingObjectControls, wordsOf(pending.missingObject));
        collectArea(kIvaMissingObjectOverlay, pending.missingObject.area);
        break;
    case IvaType::SuspiciousObject:
        collectObject(suspiciousObjectControls, wordsOf(pending.suspiciousObject));
        collectArea(kIvaDetectionZoneOverlay, pending.suspiciousObject.detectionZone);
        collectArea(kIvaObjectSizeOverlay, pending.suspiciousObject.area);
        break;
    default:
        break;
    }
    // Leaving before the copy is taken over keeps the record, the drawing and the modified mark,
    // so the operator can shorten the line and apply again.
    if (tooLongLine != 0) {
        UiCautionBox::showCaution(
            tr("Cross line %1 is too long. Please draw a shorter line.").arg(tooLongLine), this);
        return;
    }
    *ivaSetting = pending;
    // sendSelectedBlock sends from *ivaSetting, so the copy has to be taken over first. By then
    // the stored mode equals the chosen one, and clearing the mark no longer forces the buttons
    // on.
    if (cautionUnlessApplied(sendSelectedBlock(), this)) {
        setModified(false);
    }
}

void UiCameraIvaForm::collectCrossLines(IvaCrossLineBlock& lines, int& tooLongLine) {
    lines.lineCount = kCrossLines;
    if (form_->crossDetectionDisplayCheck->isChecked()) {
        lines.display = 1;
        lines.displayTime = form_->crossDetectionDisplayTimeCombo->currentIndex() + 1;
    } else {
        // The display time keeps its last value while the display is off.
        lines.display = 0;
    }
    for (int line = 0; line < lineCount; ++line) {
        collectCrossLine(lines, line, tooLongLine);
    }
}

void UiCameraIvaForm::collectCrossLine(IvaCrossLineBlock& lines, int line, int& tooLongLine) {
    // Wiped up front, so a line that is off or refused carries no cells of an earlier drawing.
    std::memset(lines.cellList[line], 0, sizeof lines.cellList[line]);
    if (!lineChecks.at(static_cast<size_t>(line))->isChecked() || scene == nullptr) {
        // The line's switches and counts are zeroed, but its points stay in the record.
        lines.lineOn[line] = 0;
        lines.arrow1[line] = 0;
        lines.arrow2[line] = 0;
        lines.angle[line] = 0;
        lines.cellCount[line] = 0;
        return;
    }
    lines.lineOn[line] = 1;
    const QList<QVariant> answer = scene->getRegionCrossLine(kIvaFirstLineOverlay + line);
    // The reads up to at(4) below need all five values.
    if (answer.size() < kIvaCrossLineValues) {
        return;
    }
    const double sceneWidth = scene->sceneRect().width();
    const double sceneHeight = scene->sceneRect().height();
    std::array<QPoint, 2> points;
    // Runs twice, for the start (slot 3i) and then the end (slot 3i + 6), turning scene pixels
    // into camera pixels each time.
    for (bool end : {false, true}) {
        const QPoint onScene = answer.at(end ? 1 : 0).toPoint();
        const QPoint inRange(ivaScaled(visualWidth, onScene.x(), sceneWidth),
                             ivaScaled(visualHeight, onScene.y(), sceneHeight));
        points.at(end ? 1 : 0) = inRange;
        const int slot = ivaPointSlot(line, end);
        writeIvaLineNumber(lines, line, end);
        NumberSlotField::write(lines.lineNumbers[slot], inRange.x());
        NumberSlotField::write(lines.lineNumbers[slot + 1], inRange.y());
    }
    lines.angle[line] = answer.at(2).toInt();
    lines.arrow1[line] = answer.at(3).toBool() ? 1 : 0;
    lines.arrow2[line] = answer.at(4).toBool() ? 1 : 0;
    // Works on the camera's pixels, not the scene's, because the block size is a size in the
    // camera's picture.
    const int cells = rasterizeCrossLine(points[0].x(), points[0].y(), points[1].x(), points[1].y(),
                                         blockSize, lines.cellList[line]);
    lines.cellCount[line] = cells;
    // A line is refused when its cell text doesn't fit or when the count has reached the step
    // guard. A block size of 0 also yields kNoCells, but then the line passes without a cell list,
    // since drawing it shorter wouldn't help.
    const bool refused = (cells == kNoCells && blockSize != 0) || cells == kStepGuard;
    if (refused && tooLongLine == 0) {
        tooLongLine = line + 1;
    }
}

void UiCameraIvaForm::collectArea(int overlay, NumberSlot64 (&area)[5]) {
    if (scene == nullptr) {
        return;
    }
    // The reverse of showArea. Edges are inclusive, so left 16 and right 79 give width 64;
    // widening to 64 bits first keeps the subtraction from overflowing.
    const QRect rect = getRegionRectInImage(overlay, visualWidth, visualHeight);
    NumberSlotField::write(area[IvaAreaLeft], rect.left());
    NumberSlotField::write(area[IvaAreaTop], rect.top());
    NumberSlotField::write(area[IvaAreaWidth], int64_t{rect.right()} - rect.left() + 1);
    NumberSlotField::write(area[IvaAreaHeight], int64_t{rect.bottom()} - rect.top() + 1);
}

// Disable goes out as the mode selection alone; each of the other four modes goes out through its
// own request with its own block.
int UiCameraIvaForm::sendSelectedBlock() {
    const int32_t camera = cameraNumber();
    switch (currentType()) {
    case IvaType::Disable:
        return iva->setIvaMode(ivaSetting, camera);
    case IvaType::Tampering:
        return iva->setTampering(&ivaSetting->tampering, camera);
    case IvaType::CrossDetection:
        return iva->setCrossDetection(&ivaSetting->crossLine, camera);
    case IvaType::MissingObject:
        return iva->setMissingObject(&ivaSetting->missingObject, camera);
    case IvaType::SuspiciousObject:
        return iva->setSuspiciousObject(&ivaSetting->suspiciousObject, camera);
    default:
        // Nothing to send counts as taken.
        return 1;
    }
}

// Lists the blocks that a line crosses, using Bresenham's algorithm on block coordinates, and
// returns how many there are. With block size 16, (8,8) to (40,24) runs from cell (0,0) to (2,1)
// and gives "[[0,0],[1,1],[2,1]]" and 3. The field is written only on success.
int UiCameraIvaForm::rasterizeCrossLine(int x0, int y0, int x1, int y1, int blockSize,
                                        char (&cellList)[kCellListSize]) {
    if (blockSize == 0) {
        qDebug("<***IPCAM***> BresenhamAlgorithm Error : Input Error Resolution Size.");
        return kNoCells;
    }
    // Wide enough that no pixel value or block size overflows a step.
    const int64_t block = blockSize;
    int64_t cx = x0 / block;
    int64_t cy = y0 / block;
    const int64_t ex = x1 / block;
    const int64_t ey = y1 / block;
    // For equal coordinates the direction comes out as -1 but is not used: with dx 0 the error
    // stays at 2 * dy, below dy, so x doesn't step, and likewise for y.
    const int64_t sx = cx < ex ? 1 : -1;
    const int64_t sy = cy < ey ? 1 : -1;
    const int64_t dx = std::llabs(ex - cx);
    const int64_t dy = -std::llabs(ey - cy);
    // Twice the usual error term: no halving needed.
    int64_t error = 2 * (dx + dy);
    std::string text;
    int cells = 1;
    for (;;) {
        text += '[' + std::to_string(cx) + ',' + std::to_string(cy) + "],";
        if (cx == ex && cy == ey) {
            break;
        }
        // Both tests use the value from before the step, so one turn can move x and y together, as
        // from (0,0) to (1,1) in the example.
        const int64_t before = error;
        if (before >= dy) {
            error += 2 * dy;
            cx += sx;
        }
        if (before <= dx) {
            error += 2 * dx;
            cy += sy;
        }
        // Bounds the loop and the text. It returns before the copy below, so the caller's cell
        // list stays wiped.
        if (cells >= kStepGuard) {
            qDebug("<***IPCAM***> Bresenham Protect Code Warning : %d ", cells);
            qDebug("<***IPCAM***>Bresenham CrossedMB Size  is too Big");
            return cells;
        }
        ++cells;
    }
    // Each cell appended a comma; the last one goes before the outer brackets are added. At least
    // one cell is listed, so the text isn't empty here.
    text.pop_back();
    text = '[' + text + ']';
    // Equal is too long as well, because the terminating null needs one more byte.
    if (text.size() >= sizeof cellList) {
        qDebug() << "Cross line of" << cells << "cells refused: its cell list of" << text.size()
                 << "characters does not fit the" << sizeof cellList << "byte field";
        return kNoCells;
    }
    std::memcpy(cellList, text.c_str(), text.size() + 1);
    return cells;
}

// Shows the held record again without asking the camera. The chosen mode stays, so the buttons
// remain enabled when it isn't the stored one.
void UiCameraIvaForm::onCancelButtonClicked() {
    showSelectedBlock();
    setModified(false);
}

void UiCameraIvaForm::showOverlay(int overlay, bool shown) {
    if (scene != nullptr) {
        scene->setRegionEnable(overlay, shown);
    }
}

// The time has a meaning only while the display is on.
void UiCameraIvaForm::on_crossDetectionDisplayCheck_clicked(bool checked) {
    form_->crossDetectionDisplayTimeCombo->setEnabled(checked);
}

void UiCameraIvaForm::on_crossDetectionCrossLine1Check_clicked(bool checked) {
    showOverlay(kIvaFirstLineOverlay, checked);
}

void UiCameraIvaForm::on_crossDetectionCrossLine2Check_clicked(bool checked) {
    showOverlay(kIvaFirstLineOverlay + 1, checked);
}

// Any attempt to uncheck the box is undone, so a tampering block is sent switched on. The blocker
// keeps setChecked from calling this slot again.
void UiCameraIvaForm::on_tamperDetectionCheckBox_toggled(bool) {
    const QSignalBlocker quiet(form_->tamperDetectionCheckBox);
    form_->tamperDetectionCheckBox->setChecked(true);
}

void UiCameraIvaForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
