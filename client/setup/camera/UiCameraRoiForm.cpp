/*
 * Lets the user pick a sensor mode and, per stream, the size and place of one region of the
 * camera's picture. A refresh takes the picture size and stream count, reads the camera's record
 * and fills the stream list, whose selection in turn fills the mode and size lists and draws the
 * region. A new mode is sent at once, and a timer then asks the camera until it reports that mode;
 * Apply stays disabled meanwhile. Size and place travel only with Apply. The record and the
 * reader's last results are shared by these steps, so their order matters.
 */
#include "setup/camera/UiCameraRoiForm.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>
#include <iterator>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/NumberSlotField.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraRoiForm.h"

namespace {

// Taken from the record's own array, so the loops and limits below follow if its length changes.
constexpr int kRoiRegionCapacity = static_cast<int>(std::size(IpCamRoiBlock{}.regions));
// The region's slots in the record after the one the tab never writes.
enum RoiAreaSlot { RoiLeft = 1, RoiTop, RoiWidth, RoiHeight };

const char* roiVideoStandard(const IpCamRoiBlock& block) {
    return block.videoStandard != 0 ? "PAL" : "NTSC";
}

// "<width>X<height>" (upper-case X only, a part that is no number counts 0); anything else has no size.
bool parseRoiSize(const QString& text, QSize& size) {
    const QStringList parts = text.split(QLatin1Char('X'));
    if (parts.size() != 2) {
        size = QSize(0, 0);
        return false;
    }
    size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
    return true;
}

// The list's texts; none without a table.
QStringList roiListTexts(const CapabilityListItem& item) {
    QStringList texts;
    const CapabilityListValue& list = item.listValue;
    const int count = list.entries != nullptr ? std::clamp<int>(list.count, 0, KYVCST_LIST_SLOTS) : 0;
    for (int index = 0; index < count; ++index) {
        texts << FixedTextField::read(list.entries[index]);
    }
    return texts;
}

// Adds the text with the index of the first entry of the same text as its data.
void addRoiEntry(QComboBox* box, const QString& text, int index) {
    // The search runs before the text is added, so an entry cannot find itself: texts A, B, A get
    // the data 0, 1, 0.
    const int first = box->findText(text);
    box->addItem(text, first >= 0 ? box->itemData(first) : QVariant(index));
}

} // namespace

// Members are built in the order of their declaration, so roi has to be declared ahead of record,
// which takes its pointer from it.
UiCameraRoiForm::UiCameraRoiForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraRoiForm), record(roi.record()),
      reader(std::make_unique<IfCameraIpCamAdvCapability>()) {
    form_->setupUi(this);
    verification.setSingleShot(true);
    verification.setObjectName(QStringLiteral("sensorModeVerification"));
    connect(&verification, &QTimer::timeout, this, &UiCameraRoiForm::verifySensorModeSetting);
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    for (QComboBox* box : {form_->regionModeCombo, form_->regionStreamCombo, form_->regionRoiCombo}) {
        connect(box, &QComboBox::currentIndexChanged, this, &UiCameraRoiForm::onRegionContentModified);
    }
}

UiCameraRoiForm::~UiCameraRoiForm() {
    delete form_;
}

void UiCameraRoiForm::setModified(bool value) {
    UiCameraBaseTabWidget::setModified(value);
    // Every change of the modified state passes here, so no edit can enable Apply while a mode
    // change is being verified.
    form_->applyButton->setEnabled(value && !verifying);
}

void UiCameraRoiForm::refresh() {
    // A check still pending must not run against the newly selected camera.
    stopVerification();
    reader->setFilePath(capability != nullptr ? capability->getFilePath() : QStringLiteral("0"));
    showPicture();
    if (isEnabled()) {
        readRecord();
        fillStreams();
    }
    // Filling the lists fires the handlers that mark the tab modified, so the flag is cleared
    // last.
    setModified(false);
}

void UiCameraRoiForm::deactivate() {
    stopVerification();
}

void UiCameraRoiForm::showPicture() {
    emit showImage(true);
    visualWidth = regionImageData != nullptr ? regionImageData->visualWidth : 0;
    visualHeight = regionImageData != nullptr ? regionImageData->visualHeight : 0;
    // No image data, or a width or height of 0, disables the tab, and the callers then skip
    // reading the record.
    setEnabled(visualWidth != 0 && visualHeight != 0);
    reader->readStreamCount();
    streamCount = std::clamp<int>(reader->streamCountRecord()->NumofStream, 0, kRoiRegionCapacity);
}

void UiCameraRoiForm::readRecord() {
    *record = IpCamRoiBlock{};
    // Count and selector are set after the wipe, which would reset them, and before the request
    // that is handed this record.
    record->regionCount = streamCount;
    record->selector = 1;
    roi.getRoi(record, cameraNumber());
}

int UiCameraRoiForm::regionCount() const {
    // The count may come back from the camera, so it is limited before it is used to index the
    // regions; a negative one gives no entries.
    return std::clamp<int>(record->regionCount, 0, kRoiRegionCapacity);
}

void UiCameraRoiForm::fillStreams() {
    form_->regionStreamCombo->clear();
    // Adding the first item to an empty list makes it current and fires the stream handler, so the
    // record must already be read. The setCurrentIndex(0) below then normally finds nothing to
    // change.
    form_->regionStreamCombo->addItem(QStringLiteral("1"), 1);
    form_->regionStreamCombo->addItem(QStringLiteral("2"), 2);
    form_->regionStreamCombo->setCurrentIndex(0);
}

// Reads the sensor modes for the region's codec and returns the name of the section that
// fillRegions needs. fillModes uses the list this leaves in the reader, so it has to be called
// after this method.
QByteArray UiCameraRoiForm::querySensorModes(const IpCamRoiRegion& region, int streamIndex) {
    const QByteArray codec = FixedTextField::read(region.name).toUtf8();
    reader->readSensorList(roiVideoStandard(*record), codec.constData(), streamIndex);
    const AdvStreamRefCapability& references = *reader->streamReferenceRecord();
    return FixedTextField::read(references.CameraAbilityRef).toUtf8();
}

void UiCameraRoiForm::fillModes() {
    // The tab's own refill is no sensor mode change.
    const QScopedValueRollback<bool> refill(refillingModes, true);
    form_->regionModeCombo->clear();
    const QStringList modes = roiListTexts(reader->sensorListRecord()->Sensor);
    for (int index = 0; index < modes.size(); ++index) {
        addRoiEntry(form_->regionModeCombo, modes.at(index), index);
    }
    // Recorded modes count from 1: mode 2 selects index 1, and 0 selects nothing.
    form_->regionModeCombo->setCurrentIndex(record->sensorMode - 1);
}

// Fills the size list and regionSizes, which stay parallel, a text without a size counting as 0 by
// 0. The first item added becomes current at once, so the order of the two appends decides the
// effect. With centreOnFirst the size is already there and the overlay is centred; otherwise the
// size handler finds index 0 outside the still empty regionSizes and leaves the overlay alone.
void UiCameraRoiForm::fillRegions(const QByteArray& section, int mode, bool centreOnFirst) {
    reader->readReferencedList(section.constData(), mode, 0, 0);
    form_->regionRoiCombo->clear();
    regionSizes.clear();
    sizelessEntries.clear();
    const QStringList texts = roiListTexts(reader->referencedListRecord()->namedList);
    for (int index = 0; index < texts.size(); ++index) {
        QSize size;
        if (!parseRoiSize(texts.at(index), size)) {
            sizelessEntries << index;
        }
        if (centreOnFirst) {
            regionSizes << size;
            addRoiEntry(form_->regionRoiCombo, texts.at(index), index);
        } else {
            addRoiEntry(form_->regionRoiCombo, texts.at(index), index);
            regionSizes << size;
        }
    }
}

void UiCameraRoiForm::showRegion(const IpCamRoiRegion& region) {
    const int64_t left = NumberSlotField::read(region.area[RoiLeft]);
    const int64_t top = NumberSlotField::read(region.area[RoiTop]);
    // Corners are inclusive: left 100 with width 640 ends at 739.
    const int64_t right = left + NumberSlotField::read(region.area[RoiWidth]) - 1;
    const int64_t bottom = top + NumberSlotField::read(region.area[RoiHeight]) - 1;
    setRegionRect(kRoiRegion, NumberSlotField::coordinate(left), NumberSlotField::coordinate(top),
                  NumberSlotField::coordinate(right), NumberSlotField::coordinate(bottom), visualWidth,
                  visualHeight);
}

void UiCameraRoiForm::on_regionStreamCombo_currentIndexChanged(int index) {
    if (index < 0) {
        return;
    }
    for (int entry = 0; entry < regionCount(); ++entry) {
        const IpCamRoiRegion& region = record->regions[entry];
        // Entries are matched by their recorded stream number, which counts from 1, and not by
        // their position.
        if (region.streamNumber != index + 1) {
            continue;
        }
        if (scene != nullptr) {
            scene->setRegionEnable(kRoiRegion, true);
        }
        const QByteArray section = querySensorModes(region, entry);
        fillModes();
        fillRegions(section, record->sensorMode, true);
        form_->regionRoiCombo->setCurrentIndex(region.regionSize - 1);
        // Drawn last, because selecting a size above centres the overlay and would override the
        // recorded position.
        showRegion(region);
    }
}

void UiCameraRoiForm::on_regionRoiCombo_currentIndexChanged(int index) {
    // This also turns away the -1 sent when the list is cleared.
    if (index < 0 || index >= regionSizes.size()) {
        return;
    }
    const QSize size = regionSizes.at(index);
    // A size of 1280 by 720 in a picture of 1920 by 1080 gets left 320, top 180, right 1599 and
    // bottom 899.
    const int left = (visualWidth - size.width()) / 2;
    const int top = (visualHeight - size.height()) / 2;
    setRegionRect(kRoiRegion, left, top, left + size.width() - 1, top + size.height() - 1, visualWidth,
                  visualHeight);
    if (scene != nullptr) {
        scene->setRegionEnable(kRoiRegion, true);
    }
}

// Sends a newly chosen mode straight away, with every region moved to the top left corner and
// given a size from the new mode's list. If the request is not applied, the old record is put
// back; otherwise the record is emptied and verification begins.
void UiCameraRoiForm::on_regionModeCombo_currentIndexChanged(int index) {
    if (refillingModes) {
        return;
    }
    const int stream = form_->regionStreamCombo->currentIndex();
    const IpCamRoiRegion chosen =
        stream >= 0 && stream < kRoiRegionCapacity ? record->regions[stream] : IpCamRoiRegion{};
    const QByteArray section = querySensorModes(chosen, stream);
    fillRegions(section, index + 1, false);
    // The second size of the new list, the first of a list of one, none of an empty one.
    const int sizeIndex = std::min<int>(1, static_cast<int>(regionSizes.size()) - 1);
    const QSize size = sizeIndex >= 0 ? regionSizes.at(sizeIndex) : QSize(0, 0);
    const IpCamRoiBlock before = *record;
    record->selector = 1;
    record->sensorMode = index + 1;
    for (int entry = 0; entry < regionCount(); ++entry) {
        IpCamRoiRegion& region = record->regions[entry];
        NumberSlotField::write(region.area[RoiLeft], 0);
        NumberSlotField::write(region.area[RoiTop], 0);
        NumberSlotField::write(region.area[RoiWidth], size.width());
        NumberSlotField::write(region.area[RoiHeight], size.height());
        // Sizes count from 1 in the record: a list of three gives 2, a list of one gives 1 and an
        // empty list gives 0.
        region.regionSize = sizeIndex + 1;
    }
    if (!cautionUnlessApplied(roi.setRoi(record, cameraNumber()), this)) {
        // The camera keeps its mode: Apply sends its regions again.
        *record = before;
        return;
    }
    *record = IpCamRoiBlock{};
    checksDone = 0;
    // Set before the button is disabled, so that later setModified calls keep it disabled.
    verifying = true;
    form_->applyButton->setEnabled(false);
    verification.start(kFirstCheckMs);
}

// Runs once per timer shot and asks the camera for its current mode. A mismatch starts the timer
// again; after kChecks requests without a match, the next shot disables the tab instead of asking.
void UiCameraRoiForm::verifySensorModeSetting() {
    if (checksDone >= kChecks) {
        setEnabled(false);
        stopVerification();
        return;
    }
    ++checksDone;
    record->regionCount = 0;
    // Cleared first, so a read that brings no mode leaves 0, which matches no selected entry
    // because those count from 1.
    record->sensorMode = 0;
    record->selector = 1;
    roi.getRoi(record, cameraNumber());
    if (form_->regionModeCombo->currentIndex() + 1 != record->sensorMode) {
        verification.start(kNextCheckMs);
        return;
    }
    stopVerification();
    // The picture is switched off and asked for again, so its size is taken anew under the new
    // mode.
    emit showImage(false);
    showPicture();
    if (isEnabled()) {
        // The refill marks nothing: the mode change already did.
        const bool wasModified = modified;
        readRecord();
        fillStreams();
        setModified(wasModified);
    }
}

void UiCameraRoiForm::stopVerification() {
    verification.stop();
    endVerification();
}

void UiCameraRoiForm::endVerification() {
    checksDone = 0;
    verifying = false;
    // Looks redundant but is needed: with verifying now false, it works out the Apply button's
    // state again.
    setModified(modified);
}

void UiCameraRoiForm::onRegionContentModified() {
    setModified(true);
    // While a text without a size is selected, a change in any of the three lists leaves the tab
    // unmodified and Apply disabled.
    if (sizelessEntries.contains(form_->regionRoiCombo->currentIndex())) {
        setModified(false);
    }
}

void UiCameraRoiForm::onApplyButtonClicked() {
    if (verifying) {
        // The mode went out at its change; the record is empty until the camera reports it.
        setModified(false);
        return;
    }
    record->selector = 1;
    record->sensorMode = form_->regionModeCombo->currentIndex() + 1;
    const QRect area = scene != nullptr ? scene->getRegionRect(kRoiRegion) : QRect();
    const int sceneWidth = scene != nullptr ? static_cast<int>(scene->sceneRect().width()) : 0;
    const int sceneHeight = scene != nullptr ? static_cast<int>(scene->sceneRect().height()) : 0;
    const int sizeIndex = form_->regionRoiCombo->currentIndex();
    // With no valid size selected, the recorded width, height and size number are sent back
    // unchanged.
    const bool sized = sizeIndex >= 0 && sizeIndex < regionSizes.size();
    for (int entry = 0; entry < regionCount(); ++entry) {
        IpCamRoiRegion& region = record->regions[entry];
        if (region.streamNumber != form_->regionStreamCombo->currentIndex() + 1) {
            continue;
        }
        if (sceneWidth > 0 && sceneHeight > 0) {
            // Scales from scene to picture: left 160 in a scene 640 wide becomes 480 in a picture
            // 1920 wide. Multiplying before dividing keeps the integer result from being cut to 0.
            NumberSlotField::write(region.area[RoiLeft], visualWidth * area.left() / sceneWidth);
            NumberSlotField::write(region.area[RoiTop], visualHeight * area.top() / sceneHeight);
        }
        if (sized) {
            // Width and height come from the list and not from the overlay, so scaling cannot
            // round them away from a listed size.
            NumberSlotField::write(region.area[RoiWidth], regionSizes.at(sizeIndex).width());
            NumberSlotField::write(region.area[RoiHeight], regionSizes.at(sizeIndex).height());
            region.regionSize = sizeIndex + 1;
        }
    }
    // If the request is not applied, the tab stays modified and Apply can be pressed again.
    if (cautionUnlessApplied(roi.setRoi(record, cameraNumber()), this)) {
        setModified(false);
    }
}

void UiCameraRoiForm::onCancelButtonClicked() {
    refresh();
    setModified(false);
}

void UiCameraRoiForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The lists need no refill, as they hold numbers and texts taken from the reader, not
        // translated ones.
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
