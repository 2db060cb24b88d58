/*
 * Loads a camera's smart stream regions into the form, lets the user edit one stream at a time and
 * sends them back as one record. A refresh finds the capability records, reads the camera's
 * settings and fills the stream chooser, whose index change then prepares the controls and shows
 * that stream's regions. Edits live in the check boxes, combo boxes and preview scene until
 * storeStream copies them into smartRecord, which happens on a stream change and on Apply.
 * currentStream is -1 while no stream is shown, and must be so before the settings are read again.
 */
#include "setup/camera/UiCameraSmartStreamForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/NumberSlotField.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "ui_UiCameraSmartStreamForm.h"
#include "widgets/CapabilityControls.h"

namespace {

constexpr int kSmartStreams = 3;
constexpr int32_t kSmartSelector = 1;

// The region entry's slots.
enum SmartRegionSlot { SmartRegionNumber = 0, SmartLeft, SmartTop, SmartWidth, SmartHeight };

// A list's entry count as far as its table reaches.
int smartListCount(const CapabilityListItem& item) {
    return item.listValue.entries != nullptr ? std::clamp<int>(item.listValue.count, 0, KYVCST_LIST_SLOTS)
                                             : 0;
}

// A zero-terminated copy of a fixed text field.
template <size_t N> std::array<char, N + 1> smartTerminated(const char (&field)[N]) {
    // The array is one longer than the field and starts zeroed, so a field with all N characters
    // used still ends in a zero.
    std::array<char, N + 1> copy{};
    std::memcpy(copy.data(), field, strnlen(field, N));
    return copy;
}

} // namespace

// The record pointers come from the request members, which the class declares earlier and which
// therefore already exist here. Both arrays are in region order, so region n sits at index n - 1.
UiCameraSmartStreamForm::UiCameraSmartStreamForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraSmartStreamForm),
      streamRecord(streamRequest.record()), smartRecord(smartStreamRequest.record()) {
    form_->setupUi(this);
    regionChecks = {form_->region1Check, form_->region2Check, form_->region3Check, form_->region4Check,
                    form_->region5Check};
    qualityCombos = {form_->region1Combo, form_->region2Combo, form_->region3Combo, form_->region4Combo,
                     form_->region5Combo};
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    for (QCheckBox* check : regionChecks) {
        // clicked comes only from the user, not from setChecked, so loading a stream does not mark
        // the form as modified. The combo signal below has no such distinction and is blocked
        // during loading instead.
        connect(check, &QCheckBox::clicked, this, &UiCameraSmartStreamForm::onContentModified);
    }
    for (QComboBox* combo : qualityCombos) {
        connect(combo, &QComboBox::currentIndexChanged, this, &UiCameraSmartStreamForm::onContentModified);
    }
}

UiCameraSmartStreamForm::~UiCameraSmartStreamForm() {
    // The Ui object only holds pointers; the widgets are children of this form and are deleted by
    // QWidget.
    delete form_;
}

int UiCameraSmartStreamForm::regionCount(int position) const {
    if (smartCapability == nullptr) {
        return 0;
    }
    const std::array<int32_t, kSmartStreams> counts = {smartCapability->SmartStream1_RegionNum,
                                                       smartCapability->SmartStream2_RegionNum,
                                                       smartCapability->SmartStream3_RegionNum};
    if (position < 0 || position >= kSmartStreams) {
        return 0;
    }
    // The result indexes the five check boxes and combo boxes, so a capability value of 8 becomes
    // 5 and -1 becomes 0.
    return std::clamp(counts.at(static_cast<size_t>(position)), 0, kRegions);
}

int UiCameraSmartStreamForm::streamNumber(int position) const {
    return form_->streamCombo->itemText(position).toInt();
}

void UiCameraSmartStreamForm::refresh() {
    entryTotal = 0;
    // With no current stream, filling the chooser cannot trigger storeStream, which would write
    // the old controls into the newly read record.
    currentStream = -1;
    // The cast gives null for a reader of another kind, so both capability pointers stay null and
    // the form is disabled.
    advCapability = dynamic_cast<IfCameraIpCamAdvCapability*>(capability);
    smartCapability = nullptr;
    regionCapability = nullptr;
    if (advCapability != nullptr) {
        advCapability->readSmartStream();
        if (advCapability->smartStreamRecord()->SmartStreamSupport != 0) {
            smartCapability = advCapability->smartStreamRecord();
            regionCapability = advCapability->smartStreamQualityRecord();
        }
    }
    setEnabled(bound());
    if (bound()) {
        readSettings();
        fillStreamChooser();
    }
    setModified(false);
}

void UiCameraSmartStreamForm::readSettings() {
    *streamRecord = CameraStreamBlock{};
    streamRecord->selector = kSmartSelector;
    streamRequest.getStream(streamRecord, cameraNumber());
    *smartRecord = IpCamSmartStreamBlock{};
    const std::array<int32_t, kSmartStreams> counts = {smartCapability->SmartStream1_RegionNum,
                                                       smartCapability->SmartStream2_RegionNum,
                                                       smartCapability->SmartStream3_RegionNum};
    const int streams = std::min(smartListCount(smartCapability->SmartStream), kSmartStreams);
    int64_t room = 0;
    for (int stream = 0; stream < streams; ++stream) {
        // The sum is 64 bits wide so that large counts from the capability cannot overflow it
        // before the cap below. Two listed streams with 5 and 3 regions give room for 8 entries.
        room += std::max(counts.at(static_cast<size_t>(stream)), 0);
    }
    entryTotal = static_cast<int>(std::min<int64_t>(room, kEntries));
    smartRecord->regionCount = entryTotal;
    smartRecord->selector = kSmartSelector;
    smartStreamRequest.getSmartStream(smartRecord, cameraNumber());
    // The camera's count is walked as entries: never beyond the record's room.
    smartRecord->regionCount = std::clamp(smartRecord->regionCount, 0, kEntries);
}

void UiCameraSmartStreamForm::fillStreamChooser() {
    CapabilityListItem& streams = smartCapability->SmartStream;
    const int listed = smartListCount(streams);
    int inUse = streamRecord->streamCount;
    // A count of zero or less, or one beyond the list, falls back to the whole list. With 3 listed
    // streams, 2 in use offers 2, while 0 or 4 offers 3.
    if (inUse <= 0 || inUse >= listed) {
        inUse = listed;
    }
    streams.listValue.count = inUse;
    form_->streamCombo->clear();
    applyCapabilityToComboBox(form_->streamCombo, &streams, true);
    // A default beyond the streams in use shows the first one rather than none.
    if (form_->streamCombo->currentIndex() == -1 && form_->streamCombo->count() > 0) {
        form_->streamCombo->setCurrentIndex(0);
    }
    adjustComboBoxMinimumWidth(form_->streamCombo);
}

void UiCameraSmartStreamForm::on_streamCombo_currentIndexChanged(int position) {
    // Clearing the chooser reports position -1, for which there is nothing to store or show.
    if (position == -1) {
        return;
    }
    // This must come first: the check boxes, the scene and the image size still belong to the old
    // stream, and prepareStream replaces them.
    if (currentStream != -1) {
        storeStream();
    }
    // Refilling the quality boxes changes their index, which would mark the form as modified. The
    // blockers last until this method returns and so cover both prepareStream and showRegions.
    std::array<std::optional<QSignalBlocker>, kRegions> muted;
    for (size_t region = 0; region < muted.size(); ++region) {
        muted.at(region).emplace(qualityCombos.at(region));
    }
    emit currentStreamModified(position);
    currentStream = position;
    prepareStream();
    showRegions();
}

void UiCameraSmartStreamForm::prepareStream() {
    if (scene != nullptr) {
        scene->resetRegions(true);
    }
    const char* standard = streamRecord->videoStandard != 0 ? "PAL" : "NTSC";
    std::array<char, sizeof streamRecord->codecName[0] + 1> codec{};
    // The chooser may offer more positions than codecName is read for, so a later position keeps
    // the zeroed name.
    if (currentStream < kSmartStreams) {
        codec = smartTerminated(streamRecord->codecName[currentStream]);
    }
    readPictureSize(standard, codec.data());
    const bool supported = codecSupported(codec.data());
    for (int region = 1; region <= regionCount(currentStream); ++region) {
        // Each call refills the one regionCapability record, so its list must reach the combo box
        // before the next region is read.
        advCapability->readSmartStreamQuality(currentStream + 1, region);
        QComboBox* combo = qualityCombos.at(static_cast<size_t>(region - 1));
        combo->clear();
        applyCapabilityToComboBox(combo, &regionCapability->regionQuality, true);
        adjustComboBoxMinimumWidth(combo);
    }
    for (size_t region = 0; region < regionChecks.size(); ++region) {
        // Every box starts unchecked because showRegions only touches regions that have an entry
        // in the record.
        regionChecks.at(region)->setChecked(false);
        regionChecks.at(region)->setEnabled(supported);
        qualityCombos.at(region)->setEnabled(supported);
    }
}

// Works in two steps: the stream's references name a section, and the list read from that section
// gives the sizes, of which the first is used.
void UiCameraSmartStreamForm::readPictureSize(const char* standard, const char* codec) {
    advCapability->readStreamReferences(standard, codec, currentStream);
    const auto section = smartTerminated(advCapability->streamReferenceRecord()->CameraAbilityRef);
    const int roi = currentStream < kSmartStreams ? streamRecord->roiOrResolution[currentStream] : 0;
    advCapability->readReferencedList(section.data(), streamRecord->sensorNumber, roi, 0);
    const CapabilityListItem& sizes = advCapability->referencedListRecord()->namedList;
    const QString size =
        smartListCount(sizes) > 0 ? FixedTextField::read(sizes.listValue.entries[0]) : QString();
    const QStringList parts = size.split(QLatin1Char('X'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // "704X480" gives 704 and 480. An empty text, or one without exactly one capital X, gives 0
    // for both.
    const bool split = parts.size() == 2;
    imageWidth = split ? parts.at(0).toInt() : 0;
    imageHeight = split ? parts.at(1).toInt() : 0;
}

// The codec must match a listed entry exactly, including case. prepareStream uses the answer to
// enable or disable all region controls.
bool UiCameraSmartStreamForm::codecSupported(const char* codec) const {
    const CapabilityListItem& codecs = smartCapability->SmartStream_Codec;
    const QString wanted = QString::fromUtf8(codec);
    for (int entry = 0; entry < smartListCount(codecs); ++entry) {
        if (FixedTextField::read(codecs.listValue.entries[entry]) == wanted) {
            return smartCapability->SmartStreamSupport != 0;
        }
    }
    return false;
}

void UiCameraSmartStreamForm::showRegions() {
    const int number = streamNumber(currentStream);
    const int count = regionCount(currentStream);
    for (int index = 0; index < smartRecord->regionCount; ++index) {
        const IpCamSmartStreamRegion& entry = smartRecord->regions[index];
        const int64_t region = NumberSlotField::read(entry.area[SmartRegionNumber]);
        // The range test must precede the array access below, where at() would throw for region 0
        // or 6. Entries of other streams are skipped but stay in the record.
        if (entry.streamNumber != number || region < 1 || region > count) {
            continue;
        }
        const int id = static_cast<int>(region);
        const auto place = static_cast<size_t>(id - 1);
        regionChecks.at(place)->setChecked(entry.regionOn != 0);
        // Qualities count from 1 and combo positions from 0, so quality 3 selects position 2, and
        // quality 0 selects nothing.
        qualityCombos.at(place)->setCurrentIndex(entry.quality - 1);
        const int left = NumberSlotField::coordinate(NumberSlotField::read(entry.area[SmartLeft]));
        const int top = NumberSlotField::coordinate(NumberSlotField::read(entry.area[SmartTop]));
        const int width = NumberSlotField::coordinate(NumberSlotField::read(entry.area[SmartWidth]));
        const int height = NumberSlotField::coordinate(NumberSlotField::read(entry.area[SmartHeight]));
        // The right and bottom edges are inclusive: left 100 with width 200 ends at 299.
        setRegionRect(id, left, top, left + width - 1, top + height - 1, imageWidth, imageHeight);
        showRegion(id, entry.regionOn != 0);
    }
}

void UiCameraSmartStreamForm::storeStream() {
    if (currentStream == -1) {
        return;
    }
    const int number = streamNumber(currentStream);
    for (int region = 1; region <= regionCount(currentStream); ++region) {
        IpCamSmartStreamRegion* entry = entryFor(number, region);
        // Without room for an entry, this region's edits are left out of the record.
        if (entry == nullptr) {
            continue;
        }
        const auto place = static_cast<size_t>(region - 1);
        entry->regionOn = regionChecks.at(place)->isChecked() ? 1 : 0;
        // With nothing selected, the index -1 is stored as 0, the reverse of what showRegions
        // does.
        entry->quality = qualityCombos.at(place)->currentIndex() + 1;
        const QRect rect = getRegionRectInImage(region, imageWidth, imageHeight);
        NumberSlotField::write(entry->area[SmartLeft], rect.left());
        NumberSlotField::write(entry->area[SmartTop], rect.top());
        // This undoes the inclusive edge: 299 - 100 + 1 gives the width 200 again. The 64-bit
        // operand keeps the subtraction from overflowing an int.
        NumberSlotField::write(entry->area[SmartWidth], int64_t{rect.right()} - rect.left() + 1);
        NumberSlotField::write(entry->area[SmartHeight], int64_t{rect.bottom()} - rect.top() + 1);
        NumberSlotField::write(entry->area[SmartRegionNumber], region);
    }
}

// storeStream asks for every region of the stream, checked or not, so a region that is switched
// off takes an entry as well. The pointer leads into smartRecord, whose contents the next
// readSettings replaces.
IpCamSmartStreamRegion* UiCameraSmartStreamForm::entryFor(int number, int region) {
    for (int index = 0; index < smartRecord->regionCount; ++index) {
        IpCamSmartStreamRegion& entry = smartRecord->regions[index];
        if (entry.streamNumber == number && NumberSlotField::read(entry.area[SmartRegionNumber]) == region) {
            return &entry;
        }
    }
    // Candidates run from the record's current count up to the room offered to the camera: with
    // count 3 and entryTotal 8, indexes 3 to 7. An entry is free only if both its stream and
    // region numbers are 0.
    for (int index = smartRecord->regionCount; index < std::min(entryTotal, kEntries); ++index) {
        IpCamSmartStreamRegion& entry = smartRecord->regions[index];
        if (entry.streamNumber == 0 && NumberSlotField::read(entry.area[SmartRegionNumber]) == 0) {
            entry.streamNumber = number;
            NumberSlotField::write(entry.area[SmartRegionNumber], region);
            ++smartRecord->regionCount;
            return &entry;
        }
    }
    return nullptr;
}

void UiCameraSmartStreamForm::showRegion(int region, bool shown) {
    // The form can work without a preview scene; then only the controls show the state.
    if (scene != nullptr) {
        scene->setRegionEnable(region, shown);
    }
}

// This and the four slots below only switch the rectangle in the preview. The record learns of the
// click later, when storeStream reads the check box.
void UiCameraSmartStreamForm::on_region1Check_clicked(bool checked) {
    showRegion(1, checked);
}

void UiCameraSmartStreamForm::on_region2Check_clicked(bool checked) {
    showRegion(2, checked);
}

void UiCameraSmartStreamForm::on_region3Check_clicked(bool checked) {
    showRegion(3, checked);
}

void UiCameraSmartStreamForm::on_region4Check_clicked(bool checked) {
    showRegion(4, checked);
}

void UiCameraSmartStreamForm::on_region5Check_clicked(bool checked) {
    showRegion(5, checked);
}

void UiCameraSmartStreamForm::onApplyButtonClicked() {
    // The shown stream's edits exist only in the controls until now; those of other streams were
    // stored when the user left them.
    storeStream();
    smartRecord->selector = kSmartSelector;
    // If the settings are not applied, the form stays modified, so leaving the tab asks again.
    if (cautionUnlessApplied(smartStreamRequest.setSmartStream(smartRecord, cameraNumber()), this)) {
        setModified(false);
    }
}

void UiCameraSmartStreamForm::onCancelButtonClicked() {
    entryTotal = 0;
    // The edits are dropped by reading the camera again. Resetting the stream first keeps the
    // refilled chooser from storing them into the new record.
    currentStream = -1;
    if (bound()) {
        readSettings();
        fillStreamChooser();
    }
    setModified(false);
}

void UiCameraSmartStreamForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Texts set by setupUi do not follow a language change by themselves.
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
