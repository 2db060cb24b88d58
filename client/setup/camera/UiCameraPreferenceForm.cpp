/*
 * Moves picture settings between three records and the controls, with two tables, radioPairs and
 * comboFields, tying a control to its capability item and its record word. A refresh reads the
 * records and the capability, lets applyCapability set ranges, lists and defaults, then lets
 * showRecords put the camera's values over them. Apply runs the other way: collectRecords writes
 * the controls into the records and sendRecords sends all three. Filling the controls fires some
 * of the same change signals as an edit, so refresh clears the modified mark last.
 */
#include "setup/camera/UiCameraPreferenceForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>
#include <iterator>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupSliderEditForm.h"
#include "ui_UiCameraPreferenceForm.h"
#include "widgets/CapabilityControls.h"

namespace {

// The result of a set that was taken; sendRecords treats a different value as a refusal.
constexpr int kPreferenceApplied = 1;
constexpr int kMinutesPerHour = 60;

// Compared with combo texts that come from the capability's list, so it must match the entry
// exactly, including case, and must not be translated.
const QString& preferenceScheduleEntry() {
    static const QString text = QStringLiteral("Schedule");
    return text;
}

// The list's entries; an entry's data is the index of the first entry of the same text.
void fillPreferenceCombo(QComboBox* box, const CapabilityListItem& item) {
    // Clearing first makes combo positions equal list positions, on which the conversion to and
    // from record words relies. A null list leaves the combo empty.
    box->clear();
    box->setEnabled(item.status != 0);
    const CapabilityListValue& list = item.listValue;
    // The count is cut to the size of the entries array, so a larger count cannot lead the loop
    // past its end.
    const int count = list.entries != nullptr ? std::min<int>(list.count, KYVCST_LIST_SLOTS) : 0;
    for (int index = 0; index < count; ++index) {
        const QString text = FixedTextField::read(list.entries[index]);
        // The search runs before the entry is added, so an entry cannot find itself. For the texts
        // A, B, A the data become 0, 1, 0.
        const int first = box->findText(text);
        box->addItem(text, first >= 0 ? first : index);
    }
    // The default counts from 1: a default of 2 selects index 1, and 0 gives -1, which selects
    // nothing.
    box->setCurrentIndex(item.defaultIndex - 1);
}

// An id without a button changes nothing, so in showRecords an unknown word from the camera leaves
// the capability's default checked.
void checkPreferenceButton(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
    }
}

// Counts from midnight: 22:30 becomes 60 * 22 + 30 = 1350.
int32_t minutesOf(const QTime& time) {
    return kMinutesPerHour * time.hour() + time.minute();
}

// The reverse of minutesOf: 1350 gives hour 22 and minute 30.
QTime timeOfMinutes(int32_t minutes) {
    return QTime(minutes / kMinutesPerHour, minutes % kMinutesPerHour);
}

} // namespace

// The record pointers come from preference and reader, so both must stay declared before them in
// the class. The ids are set in the body before refresh can look a button up by its number.
UiCameraPreferenceForm::UiCameraPreferenceForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraPreferenceForm), colourRecord(preference.record()),
      balanceRecord(preference.whiteBalanceRecord()), pictureRecord(preference.advancedRecord()),
      reader(std::make_unique<IfCameraIpCamAdvCapability>()), preferenceRecord(reader->preferenceRecord()) {
    form_->setupUi(this);
    setIds();
    // Nothing here shows these two again, but the hidden spin box still carries the sensitivity
    // from the record to the next Apply.
    for (QWidget* widget : {static_cast<QWidget*>(form_->denoiseSensitivityLabel),
                            static_cast<QWidget*>(form_->denoiseSensitivitySpin)}) {
        widget->hide();
    }
    // Runs the slot once by hand, so the night times start out hidden before a refresh fills the
    // combo.
    on_advancedIRCFCombo_currentTextChanged(QString());
    connectKeyboardButton(form_->keyboardButton);
    connectApplyButtons(form_->applyButton, form_->cancelButton);
    connectEdits();
}

UiCameraPreferenceForm::~UiCameraPreferenceForm() {
    delete form_;
}

// The ids 1 and 2 are the numbers used by the capability's defaults and the record words. Without
// them Qt hands out negative ids, and neither lookup by id nor checkedId would match the records.
void UiCameraPreferenceForm::setIds() {
    const std::array<std::array<QAbstractButton*, 2>, 4> pairs = {{
        {form_->colorColorRadio, form_->colorBWRadio},
        {form_->nightBWYesRadio, form_->nightBWNoRadio},
        {form_->modeAutoRadio, form_->modeManualRadio},
        {form_->flickerSixtyHertzRadio, form_->flickerFiftyHertzRadio},
    }};
    for (const std::array<QAbstractButton*, 2>& pair : pairs) {
        pair[0]->group()->setId(pair[0], 1);
        pair[1]->group()->setId(pair[1], 2);
    }
}

void UiCameraPreferenceForm::connectEdits() {
    // idClicked fires for the operator's clicks but not for setChecked, so filling the radios
    // marks nothing as modified. For the same reason the gain editors do not follow a mode set by
    // code, and followWhiteBalanceMode has to be called.
    connect(form_->modeGroup, &QButtonGroup::idClicked, this, &UiCameraPreferenceForm::onContentModified);
    connect(form_->modeGroup, &QButtonGroup::idClicked, this, &UiCameraPreferenceForm::onModeGroupClicked);
    for (QButtonGroup* group : {form_->colorGroup, form_->nightBWGroup, form_->flickerGroup}) {
        connect(group, &QButtonGroup::idClicked, this, &UiCameraPreferenceForm::onContentModified);
    }
    for (QAbstractButton* box : {form_->orientationFlipCheck, form_->orientationMirrorCheck}) {
        connect(box, &QAbstractButton::clicked, this, &UiCameraPreferenceForm::onContentModified);
    }
    for (UiSetupSliderEditForm* editor : {form_->whiteBalanceRedSEWidget, form_->whiteBalanceBlueSEWidget}) {
        connect(editor, &UiSetupSliderEditForm::valueChanged, this,
                &UiCameraPreferenceForm::onContentModified);
    }
    connect(form_->denoiseSensitivitySpin, &QSpinBox::valueChanged, this,
            &UiCameraPreferenceForm::onContentModified);
    // Unlike the radio groups, the combos, the spin box and the time edits also signal changes
    // made by code.
    for (const ComboField& field : comboFields()) {
        connect(field.box, &QComboBox::currentIndexChanged, this, &UiCameraPreferenceForm::onContentModified);
    }
    for (QTimeEdit* edit : {form_->filterFromTimeEdit, form_->filterToTimeEdit}) {
        connect(edit, &QTimeEdit::timeChanged, this, &UiCameraPreferenceForm::onContentModified);
    }
}

// A pair added here is filled, shown and collected by the loops over this table, but its button
// ids still have to be set in setIds and its group connected in connectEdits.
std::array<UiCameraPreferenceForm::RadioPair, 4> UiCameraPreferenceForm::radioPairs() const {
    return {{{form_->colorGroup, &preferenceRecord->CSColor, &colourRecord->colourMode},
             {form_->nightBWGroup, &preferenceRecord->CSBWNight, &colourRecord->nightBlackWhite},
             {form_->modeGroup, &preferenceRecord->WBMode, &balanceRecord->whiteBalanceMode},
             {form_->flickerGroup, &preferenceRecord->ADVFlicker, &pictureRecord->flickerFrequency}}};
}

// Also used by connectEdits during construction, so the form and the record pointers must be ready
// by then. A combo added here needs no other change to be filled, shown, collected and watched for
// edits.
std::array<UiCameraPreferenceForm::ComboField, 5> UiCameraPreferenceForm::comboFields() const {
    return {{{form_->advancedWDRCombo, &preferenceRecord->ADVWDR, &pictureRecord->wideDynamicRange},
             {form_->advancedAeProfileCombo, &preferenceRecord->ADVAEProfile, &pictureRecord->aeProfile},
             {form_->advancedNightModePriorityCombo, &preferenceRecord->ADVNightModePriority,
              &pictureRecord->nightModePriority},
             {form_->advancedDenoiseCombo, &preferenceRecord->ADVDenoise, &pictureRecord->denoise},
             {form_->advancedIRCFCombo, &preferenceRecord->ADVIRCutFilter, &pictureRecord->irCutFilter}}};
}

void UiCameraPreferenceForm::refresh() {
    const int32_t camera = cameraNumber();
    preference.getColor(colourRecord, camera);
    preference.getWhiteBalance(balanceRecord, camera);
    preference.getAdvanced(pictureRecord, camera);
    // The tab's own reader is pointed at the current camera's file before it reads; without a
    // capability the path is "0".
    reader->setFilePath(capability != nullptr ? capability->getFilePath() : QStringLiteral("0"));
    reader->readPreference();
    // Defaults go in first and the records over them, so a word that fits no control leaves the
    // default visible. The reverse order would overwrite the camera's values.
    applyCapability();
    showRecords();
    setModified(false);
}

void UiCameraPreferenceForm::applyCapability() {
    form_->groupBox->setEnabled(preferenceRecord->ADVAbility != 0);
    form_->groupBox_3->setEnabled(preferenceRecord->CSAbility != 0);
    form_->whiteBalanceGroupBox->setEnabled(preferenceRecord->WBAbility != 0);
    for (const RadioPair& pair : radioPairs()) {
        for (QAbstractButton* button : pair.group->buttons()) {
            // The status belongs to the whole item, so both buttons of a pair are enabled or
            // disabled together.
            button->setEnabled(pair.item->status != 0);
        }
        checkPreferenceButton(pair.group, pair.item->defaultIndex);
    }
    applyCapabilityToSpinBox(form_->whiteBalanceRedSEWidget, &preferenceRecord->WBRedGain);
    applyCapabilityToSpinBox(form_->whiteBalanceBlueSEWidget, &preferenceRecord->WBBlueGain);
    for (const ComboField& field : comboFields()) {
        fillPreferenceCombo(field.box, *field.item);
    }
    const CapabilityNumberItem& sensitivity = preferenceRecord->ADVDenoiseSensitivity;
    // The range is set before the value because QSpinBox clamps a value to the range it has at
    // that moment.
    form_->denoiseSensitivitySpin->setRange(sensitivity.min, sensitivity.max);
    form_->denoiseSensitivitySpin->setValue(sensitivity.defaultValue);
    // Runs after applyCapabilityToSpinBox has set up the gain editors, so that the mode has the
    // last word on whether they are enabled.
    followWhiteBalanceMode(preferenceRecord->WBMode.defaultIndex);
}

void UiCameraPreferenceForm::showRecords() {
    for (const RadioPair& pair : radioPairs()) {
        checkPreferenceButton(pair.group, *pair.word);
    }
    form_->whiteBalanceRedSEWidget->setValue(balanceRecord->redGain);
    form_->whiteBalanceBlueSEWidget->setValue(balanceRecord->blueGain);
    form_->orientationFlipCheck->setChecked(pictureRecord->flip != 0);
    form_->orientationMirrorCheck->setChecked(pictureRecord->mirror != 0);
    for (const ComboField& field : comboFields()) {
        // Words count from 1. With three entries, word 3 selects index 2, while 0 or 4 leaves the
        // default chosen by fillPreferenceCombo.
        if (*field.word >= 1 && *field.word <= field.box->count()) {
            field.box->setCurrentIndex(*field.word - 1);
        }
    }
    form_->denoiseSensitivitySpin->setValue(pictureRecord->denoiseSensitivity);
    form_->filterFromTimeEdit->setTime(timeOfMinutes(pictureRecord->nightStart));
    form_->filterToTimeEdit->setTime(timeOfMinutes(pictureRecord->nightEnd));
    // The camera's mode can differ from the default applied earlier, so the gain editors are
    // adjusted again.
    followWhiteBalanceMode(balanceRecord->whiteBalanceMode);
}

// Without this check an unknown id would give a null button, which differs from the automatic one,
// and onModeGroupClicked would enable the gains as if the mode were manual.
void UiCameraPreferenceForm::followWhiteBalanceMode(int id) {
    if (form_->modeGroup->button(id) != nullptr) {
        onModeGroupClicked(id);
    }
}

void UiCameraPreferenceForm::onModeGroupClicked(int id) {
    const bool manual = form_->modeGroup->button(id) != form_->modeAutoRadio;
    form_->whiteBalanceRedSEWidget->setEnabled(manual);
    form_->whiteBalanceBlueSEWidget->setEnabled(manual);
}

// The sensitivity is read, filled and sent, yet no denoise entry shows it.
void UiCameraPreferenceForm::on_advancedDenoiseCombo_currentTextChanged(const QString&) {}

// setupUi connects this slot by its name, so renaming the slot or the combo breaks the link. It
// also runs when a refresh changes the combo's text, which keeps the time fields in step with the
// entry shown.
void UiCameraPreferenceForm::on_advancedIRCFCombo_currentTextChanged(const QString& text) {
    const bool schedule = text == preferenceScheduleEntry();
    for (QWidget* widget :
         {static_cast<QWidget*>(form_->filterFromLabel), static_cast<QWidget*>(form_->filterFromTimeEdit),
          static_cast<QWidget*>(form_->filterToLabel), static_cast<QWidget*>(form_->filterToTimeEdit),
          static_cast<QWidget*>(form_->filterEndLabel)}) {
        widget->setVisible(schedule);
    }
}

void UiCameraPreferenceForm::onApplyButtonClicked() {
    collectRecords();
    if (cautionUnlessApplied(sendRecords(), this)) {
        setModified(false);
    }
}

void UiCameraPreferenceForm::collectRecords() {
    for (const RadioPair& pair : radioPairs()) {
        *pair.word = pair.group->checkedId();
    }
    // In automatic mode, or with the white balance group disabled, the editor is not enabled and
    // the gain read from the camera stays in the record. The tab's own enabled state does not
    // count.
    if (form_->whiteBalanceRedSEWidget->isEnabledTo(this)) {
        balanceRecord->redGain = form_->whiteBalanceRedSEWidget->getValue();
    }
    if (form_->whiteBalanceBlueSEWidget->isEnabledTo(this)) {
        balanceRecord->blueGain = form_->whiteBalanceBlueSEWidget->getValue();
    }
    pictureRecord->flip = form_->orientationFlipCheck->isChecked() ? 1 : 0;
    pictureRecord->mirror = form_->orientationMirrorCheck->isChecked() ? 1 : 0;
    // The reverse of showRecords: index 2 goes out as 3, and a combo without a selection as 0.
    for (const ComboField& field : comboFields()) {
        *field.word = field.box->currentIndex() + 1;
    }
    pictureRecord->denoiseSensitivity = form_->denoiseSensitivitySpin->value();
    // With another entry the time fields are hidden, so the record keeps the night times it was
    // read with.
    if (form_->advancedIRCFCombo->currentText() == preferenceScheduleEntry()) {
        pictureRecord->nightStart = minutesOf(form_->filterFromTimeEdit->time());
        pictureRecord->nightEnd = minutesOf(form_->filterToTimeEdit->time());
    }
}

int UiCameraPreferenceForm::sendRecords() {
    const int32_t camera = cameraNumber();
    colourRecord->selector = 1;
    balanceRecord->selector = 1;
    pictureRecord->selector = 1;
    // A braced list is evaluated from left to right, so the sets run in this order, and all three
    // run even if an earlier one is refused. With results 1, 5, 7 the function returns 5, and the
    // first and third sets have still been sent.
    const int results[] = {preference.setColor(colourRecord, camera),
                           preference.setWhiteBalance(balanceRecord, camera),
                           preference.setAdvanced(pictureRecord, camera)};
    const auto* refused = std::find_if(std::begin(results), std::end(results),
                                       [](int result) { return result != kPreferenceApplied; });
    return refused != std::end(results) ? *refused : kPreferenceApplied;
}

// Reads the camera again instead of showing the old records, since a refused Apply has already
// written the edits into them.
void UiCameraPreferenceForm::onCancelButtonClicked() {
    refresh();
    setModified(false);
}

void UiCameraPreferenceForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
