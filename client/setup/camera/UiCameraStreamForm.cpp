/*
 * Shows and edits the stream settings of a camera in two rows of controls, one per stream. refresh
 * binds the capability, reads the record, empties the rows, fills the codec boxes and then selects
 * the record's values. Selecting a codec sends a signal that leads to resolveRow, which works out
 * the capability view for that row and refills the boxes that depend on it, so values must be
 * selected in the order codec, bitrate mode, resolution, then frame rate and quality. Applying
 * collects the rows back into the record and sends it, while cancelling shows the record again.
 * Both rows share one record and one view, and the view holds the result for the row resolved
 * last.
 */
#include "setup/camera/UiCameraStreamForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <memory>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupSliderEditForm.h"
#include "ui_UiCameraStreamForm.h"
#include "widgets/CapabilityControls.h"

namespace {

// These numbers serve twice: as the capability's BitrateMode, where 2 offers both modes, and, for
// 0 and 1, as the item data that is stored in the record's bitRateMode.
constexpr int kStreamTabCbr = 0;
constexpr int kStreamTabVbr = 1;
constexpr int kStreamTabCbrAndVbr = 2;
constexpr int kStreamViewNtsc = 2;
constexpr int kStreamViewPal = 1;
// Stands in for the row index in the view when the camera has a single stream and is not ONVIF.
constexpr int kStreamViewOfTheOnlyStream = -1;

// A codec entry that names no real codec. While it is selected, the codec name in the record is
// used for the view and is left unchanged on apply.
const QString& streamTabAutoCodec() {
    static const QString text = QStringLiteral("AUTO");
    return text;
}

void refillStreamCombo(QComboBox* box, const CapabilityListItem& item, bool oneBased) {
    box->clear();
    applyCapabilityToComboBox(box, &item, oneBased);
}

// A disabled capability item that offers nothing.
void emptyStreamSliderEditor(UiSetupSliderEditForm* editor) {
    const CapabilityNumberItem nothing{};
    applyCapabilityToSpinBox(editor, &nothing);
}

} // namespace

UiCameraStreamForm::UiCameraStreamForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraStreamForm) {
    form_->setupUi(this);
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    // The rows hold pointers to widgets made by setupUi, and connectRows walks the rows, so these
    // calls must keep this order.
    buildRows();
    connectRows();
}

UiCameraStreamForm::~UiCameraStreamForm() {
    delete form_;
}

void UiCameraStreamForm::buildRows() {
    rows = {StreamRow{form_->stream1Check, form_->stream1CodecCombo, form_->stream1ResolutionCombo,
                      form_->stream1FpsCombo, form_->stream1FpsSEWidget, form_->stream1BitrateCombo,
                      form_->stream1QualityCombo, form_->stream1QualitySEWidget},
            StreamRow{form_->stream2Check, form_->stream2CodecCombo, form_->stream2ResolutionCombo,
                      form_->stream2FpsCombo, form_->stream2FpsSEWidget, form_->stream2BitrateCombo,
                      form_->stream2QualityCombo, form_->stream2QualitySEWidget}};
    for (StreamRow& row : rows) {
        row.frameRate->show();
        row.qualityEditor->show();
        row.frameRateEditor->hide();
        row.quality->hide();
    }
    // The second row's editors are locked once here; its combo boxes are locked by lockSecondRow
    // as they are filled.
    for (UiSetupSliderEditForm* editor : {rows[1].frameRateEditor, rows[1].qualityEditor}) {
        editor->getSlider()->setEnabled(false);
        editor->getEditWidget()->setEnabled(false);
    }
}

void UiCameraStreamForm::connectRows() {
    for (const StreamRow& row : rows) {
        connect(row.enable, &QCheckBox::clicked, this, &UiCameraStreamForm::onContentModified);
        for (QComboBox* box : {row.codec, row.resolution, row.frameRate, row.bitrateMode, row.quality}) {
            connect(box, &QComboBox::currentIndexChanged, this, &UiCameraStreamForm::onContentModified);
        }
        for (UiSetupSliderEditForm* editor : {row.frameRateEditor, row.qualityEditor}) {
            connect(editor, &UiSetupSliderEditForm::valueChanged, this, &UiCameraStreamForm::onContentModified);
        }
        // These three boxes are the inputs of the capability view, so they also start resolveRow.
        // Frame rate and quality are only filled from it, and refilling them therefore can't start
        // another round.
        for (QComboBox* box : {row.codec, row.resolution, row.bitrateMode}) {
            connect(box, &QComboBox::currentIndexChanged, this, &UiCameraStreamForm::onIpCamStreamComboChanged);
        }
    }
}

void UiCameraStreamForm::refresh() {
    // Must come before readRecord, which asks the binding whether the camera is advanced.
    streamCapability.bind(capability);
    readRecord();
    if (record == nullptr) {
        setModified(false);
        return;
    }
    // capability needs no check of its own: readRecord leaves record null when capability is null.
    const bool analog = capability->analogModel;
    if (analog) {
        takeRecorderVideoStandard();
    }
    resetRow(rows[0]);
    if (analog) {
        // The hidden row also acts as a flag: rowsOfStreams sees it and limits an analog camera to
        // one row.
        hideRow(rows[1]);
    } else {
        resetRow(rows[1]);
    }
    for (int row = 0; row < rowsOfStreams(streamCapability.streamCount()); ++row) {
        fillCodecs(row);
    }
    showRecord();
    // Filling the controls ran onContentModified, so the mark is taken back last.
    setModified(false);
}

void UiCameraStreamForm::readRecord() {
    record = nullptr;
    if (cameraRecord == nullptr || capability == nullptr) {
        return;
    }
    if (streamCapability.isAdvanced()) {
        // The record belongs to advancedStream and is reused, so it is cleared to drop earlier
        // values. The selector is set after the clearing, which would otherwise wipe it.
        record = advancedStream.record();
        *record = CameraStreamBlock{};
        record->selector = 1;
        advancedStream.getStream(record, cameraNumber());
        return;
    }
    // Points into cameraRecord, so whatever collectRow writes is already in place when sendRecord
    // passes cameraRecord on.
    record = &cameraRecord->ip.streams;
    cameraSetting->getIpCamStream(cameraRecord);
}

void UiCameraStreamForm::takeRecorderVideoStandard() {
    auto configuration = std::make_unique<IfSystemConfiguration>();
    configuration->getConfiguration();
    // Has to be in the record before showRecord, because setViewInputs derives the view's video
    // standard from it.
    record->videoStandard = configuration->getConfigurationRecord()->languageVideo.videoFormat;
}

// Also brings back a second row that hideRow hid for an earlier analog camera. The combo signals
// are blocked, since clearing would otherwise run resolveRow on a half-emptied row. The check box
// needs no blocker: setChecked doesn't emit clicked, the signal connected here.
void UiCameraStreamForm::resetRow(StreamRow& row) {
    row.enable->setChecked(false);
    row.enable->show();
    for (QComboBox* box : {row.codec, row.resolution, row.bitrateMode, row.frameRate, row.quality}) {
        const QSignalBlocker blocker(box);
        box->clear();
        box->show();
    }
    for (UiSetupSliderEditForm* editor : {row.frameRateEditor, row.qualityEditor}) {
        emptyStreamSliderEditor(editor);
        editor->hide();
    }
}

void UiCameraStreamForm::hideRow(StreamRow& row) {
    for (QWidget* widget : std::initializer_list<QWidget*>{row.enable, row.codec, row.resolution, row.frameRate,
                                                          row.frameRateEditor, row.bitrateMode, row.quality,
                                                          row.qualityEditor}) {
        widget->hide();
    }
}

bool UiCameraStreamForm::rowShown(int row) const {
    // isHidden tells whether the widget itself was hidden. isVisible would also be false while the
    // whole page is not on show, and the row would be skipped.
    return !rows.at(row).enable->isHidden();
}

// Limits a stream count to the rows in use: 4 gives 2, a negative count gives 0, and 2 gives 1
// when the second row is hidden.
int UiCameraStreamForm::rowsOfStreams(int streamCount) const {
    const int count = std::clamp(streamCount, 0, kRows);
    return count == kRows && !rowShown(1) ? 1 : count;
}

void UiCameraStreamForm::fillCodecs(int row) {
    QComboBox* box = rows.at(row).codec;
    // No signal may leave here, because the codec that counts is selected later by showRow.
    const QSignalBlocker blocker(box);
    box->clear();
    if (const CapabilityListItem* codecs = streamCapability.readCodecList(row)) {
        applyCapabilityToComboBox(box, codecs, false);
        lockSecondRow(row, box);
    } else {
        box->addItems(streamCapability.readCodecNames(row));
    }
    adjustComboBoxMinimumWidth(box);
}

// An advanced record carries its own stream count, which may differ from the capability's. Needs a
// record that is not null.
int UiCameraStreamForm::shownStreamCount() const {
    return streamCapability.isAdvanced() ? record->streamCount : streamCapability.streamCount();
}

void UiCameraStreamForm::showRecord() {
    if (record == nullptr) {
        return;
    }
    for (int row = 0; row < rowsOfStreams(shownStreamCount()); ++row) {
        showRow(row);
    }
}

void UiCameraStreamForm::showRow(int index) {
    const StreamRow& row = rows.at(index);
    const bool advanced = streamCapability.isAdvanced();
    row.enable->setChecked(true);
    {
        // The index is silently set to -1 so that the selection below is a change even when the
        // codec is the same as before. Its signal refills the dependent boxes; without it,
        // cancelling would select values in outdated lists.
        const QSignalBlocker blocker(row.codec);
        row.codec->setCurrentIndex(-1);
    }
    const int codec = row.codec->findText(FixedTextField::read(record->codecName[index]), Qt::MatchExactly);
    // A codec missing from the list falls back to the first entry.
    row.codec->setCurrentIndex(std::max(codec, 0));
    form_->ipStreamSettingGroup->setEnabled(IfCameraSetting::isStreamSettingValid(record, streamCapability.view()));
    // Selected before the quality, because a change of mode refills the quality box or swaps it
    // for the editor.
    if (const int mode = row.bitrateMode->findData(record->bitRateMode[index]); mode >= 0) {
        row.bitrateMode->setCurrentIndex(mode);
    }
    // Advanced records store a number that is matched against the item data from fillResolutions;
    // others store the position itself. A change here refills the frame rates, so the frame rate
    // is set afterwards.
    row.resolution->setCurrentIndex(advanced ? row.resolution->findData(record->resolutionNumber[index])
                                             : record->roiOrResolution[index]);
    // Advanced records count combo entries from 1: a stored 3 selects index 2, and index 3 on
    // other cameras. The slider editors hold the plain value and need no shift.
    const int comboBase = advanced ? 1 : 0;
    if (!row.frameRate->isHidden()) {
        row.frameRate->setCurrentIndex(record->frameRate[index] - comboBase);
    } else if (!row.frameRateEditor->isHidden()) {
        row.frameRateEditor->setValue(record->frameRate[index]);
    }
    if (!row.quality->isHidden()) {
        row.quality->setCurrentIndex(record->quality[index] - comboBase);
    } else if (!row.qualityEditor->isHidden()) {
        row.qualityEditor->setValue(record->quality[index]);
    }
}

void UiCameraStreamForm::onIpCamStreamComboChanged(int) {
    for (int row = 0; row < kRows; ++row) {
        const StreamRow& controls = rows.at(row);
        if (sender() == controls.codec) {
            resolveRow(row, Change::Codec);
            return;
        }
        if (sender() == controls.resolution) {
            resolveRow(row, Change::Resolution);
            return;
        }
        if (sender() == controls.bitrateMode) {
            resolveRow(row, Change::BitrateMode);
            return;
        }
    }
    // Reached when the sender is none of these boxes, as in a direct call, where sender() is null.
    // Only the first row's frame rate is then refilled.
    resolveRow(0, Change::Other);
}

void UiCameraStreamForm::resolveRow(int row, Change change) {
    if (record == nullptr || streamCapability.view() == nullptr) {
        return;
    }
    // The view is cleared, given its inputs and only then resolved, so nothing from the other row
    // or an earlier choice remains. The fill methods read it directly afterwards.
    streamCapability.clearView();
    setViewInputs(row);
    streamCapability.resolveView(record->sensorNumber, record->resolutionNumber[row], record->roiOrResolution[row]);
    if (change == Change::BitrateMode) {
        fillQuality(row);
        return;
    }
    if (change == Change::Codec) {
        fillResolutions(row);
        // fillBitrateModes calls resolveRow again if there is a mode to select, which fills the
        // quality and resolves the view anew with the refilled boxes. fillFrameRate below then
        // reads that newer view.
        fillBitrateModes(row);
    }
    fillFrameRate(row);
}

void UiCameraStreamForm::setViewInputs(int index) {
    const StreamRow& row = rows.at(index);
    StreamProfileCapability* view = streamCapability.view();
    const bool severalStreams = streamCapability.streamCount() > 1 || streamCapability.isOnvif();
    view->streamIndex = severalStreams ? index : kStreamViewOfTheOnlyStream;
    view->videoStandard = record->videoStandard != 0 ? kStreamViewPal : kStreamViewNtsc;
    QString codec = row.codec->currentText();
    if (codec == streamTabAutoCodec()) {
        codec = FixedTextField::read(record->codecName[index]);
    }
    FixedTextField::write(view->codecName, codec);
    // With nothing selected the view keeps the index it had after clearView, rather than taking
    // -1.
    if (row.resolution->currentIndex() >= 0) {
        view->resolutionIndex = row.resolution->currentIndex();
    }
    // Before the mode box has been filled, the mode stored in the record decides.
    view->bitrateControl = row.bitrateMode->currentText().isEmpty() ? record->bitRateMode[index]
                                                                    : row.bitrateMode->currentData().toInt();
}

void UiCameraStreamForm::fillResolutions(int row) {
    QComboBox* box = rows.at(row).resolution;
    const StreamProfileCapability* view = streamCapability.view();
    const QSignalBlocker blocker(box);
    refillStreamCombo(box, view->ResolutionType, !streamCapability.isOnvif());
    for (int position = 0; position < box->count(); ++position) {
        // The data is the position shifted by the view's index: with resolutionIndex 4 the entries
        // carry 4, 5 and 6. showRow and collectRow use it for advanced records.
        box->setItemData(position, position + view->resolutionIndex);
    }
    adjustComboBoxMinimumWidth(box);
    lockSecondRow(row, box);
}

void UiCameraStreamForm::fillBitrateModes(int row) {
    QComboBox* box = rows.at(row).bitrateMode;
    {
        const QSignalBlocker blocker(box);
        box->clear();
        const int offered = streamCapability.view()->BitrateMode;
        if (offered == kStreamTabCbr || offered == kStreamTabCbrAndVbr) {
            box->addItem(tr("CBR"), kStreamTabCbr);
        }
        if (offered == kStreamTabVbr || offered == kStreamTabCbrAndVbr) {
            box->addItem(tr("VBR"), kStreamTabVbr);
        }
        lockSecondRow(row, box);
    }
    if (box->count() > 0) {
        // Called by hand because the blocker held back the signals of clear and addItem. This
        // gives one refill of the quality instead of one per change.
        resolveRow(row, Change::BitrateMode);
    }
}

// CBR lists bitrates, VBR lists qualities if the capability has such a list, and otherwise VBR
// shows the slider editor with a range. showRow and collectRow tell which control holds the value
// by which one is hidden, so exactly one must be left showing.
void UiCameraStreamForm::fillQuality(int index) {
    const StreamRow& row = rows.at(index);
    if (row.bitrateMode->currentText().isEmpty()) {
        return;
    }
    const StreamProfileCapability* view = streamCapability.view();
    const int mode = row.bitrateMode->currentData().toInt();
    const bool qualityList = mode == kStreamTabVbr && view->QualityType.status == 1;
    if (mode == kStreamTabCbr || qualityList) {
        refillStreamCombo(row.quality, qualityList ? view->QualityType : view->BitrateType, true);
        adjustComboBoxMinimumWidth(row.quality);
        lockSecondRow(index, row.quality);
        row.quality->show();
        row.qualityEditor->hide();
    } else if (mode == kStreamTabVbr) {
        row.quality->hide();
        applyCapabilityToSpinBox(row.qualityEditor, &view->Quality);
        row.qualityEditor->show();
    }
}

void UiCameraStreamForm::fillFrameRate(int index) {
    const StreamRow& row = rows.at(index);
    const StreamProfileCapability* view = streamCapability.view();
    refillStreamCombo(row.frameRate, view->frameRateList, !streamCapability.isOnvif());
    lockSecondRow(index, row.frameRate);
    const bool listOffered = view->frameRateList.status == 1;
    // A list wins over a range. If neither is offered, the combo box stays visible and the editor
    // hidden.
    const bool rangeOffered = !listOffered && view->frameRateNumber.status == 1;
    if (listOffered) {
        adjustComboBoxMinimumWidth(row.frameRate);
    } else {
        applyCapabilityToSpinBox(row.frameRateEditor, &view->frameRateNumber);
    }
    row.frameRate->setHidden(rangeOffered);
    row.frameRateEditor->setVisible(rangeOffered);
}

// Locks the box against the user only: showRow still selects in it and collectRow still reads it.
void UiCameraStreamForm::lockSecondRow(int row, QComboBox* box) {
    if (row == 1) {
        box->setEnabled(false);
    }
}

void UiCameraStreamForm::onApplyButtonClicked() {
    if (record == nullptr) {
        setModified(false);
        return;
    }
    for (int row = 0; row < rowsOfStreams(shownStreamCount()); ++row) {
        collectRow(row);
    }
    // After a failed send the page stays marked as modified, so the change can be applied again.
    if (cautionUnlessApplied(sendRecord(), this)) {
        setModified(false);
    }
}

// The reverse of showRow, with the same base: on an advanced camera index 2 is stored as 3. A box
// without a selection leaves the record's value as it was, except the bitrate mode, which becomes
// 0.
void UiCameraStreamForm::collectRow(int index) {
    const StreamRow& row = rows.at(index);
    const bool advanced = streamCapability.isAdvanced();
    record->streamOn[index] = row.enable->isChecked() ? 1 : 0;
    record->bitRateMode[index] = row.bitrateMode->currentIndex() >= 0 ? row.bitrateMode->currentData().toInt() : 0;
    const QString codec = row.codec->currentText();
    if (!codec.isEmpty() && codec != streamTabAutoCodec()) {
        FixedTextField::write(record->codecName[index], codec);
    }
    if (const int resolution = row.resolution->currentIndex(); resolution >= 0) {
        if (advanced) {
            record->resolutionNumber[index] = row.resolution->currentData().toInt();
        } else {
            record->roiOrResolution[index] = resolution;
        }
    }
    const int comboBase = advanced ? 1 : 0;
    if (!row.frameRate->isHidden()) {
        if (row.frameRate->currentIndex() >= 0) {
            record->frameRate[index] = row.frameRate->currentIndex() + comboBase;
        }
    } else if (!row.frameRateEditor->isHidden()) {
        record->frameRate[index] = row.frameRateEditor->getValue();
    }
    if (!row.quality->isHidden()) {
        if (row.quality->currentIndex() >= 0) {
            record->quality[index] = row.quality->currentIndex() + comboBase;
        }
    } else if (!row.qualityEditor->isHidden()) {
        record->quality[index] = row.qualityEditor->getValue();
    }
}

int UiCameraStreamForm::sendRecord() {
    if (streamCapability.isAdvanced()) {
        return advancedStream.setStream(record, cameraNumber());
    }
    return cameraSetting->setIpCamStream(cameraRecord);
}

void UiCameraStreamForm::onCancelButtonClicked() {
    // Only collectRow copies edits into the record, so those not yet collected are lost here.
    showRecord();
    setModified(false);
}

void UiCameraStreamForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
