/*
 * Copies the state, choices and defaults of capability items into widgets. The functions for
 * slider cells and combo boxes set the range or entries before the default, because a value or
 * index can only be selected once the control holds it. The list helpers append without clearing,
 * so a caller that refills a box has to empty it first.
 */
#include "widgets/CapabilityControls.h"

#include "core/FixedTextField.h"
#include "setup/UiSetupSliderEditForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

void applyStatus(QWidget* control, int status) {
    if (status == 0 || status == 2) {
        control->setEnabled(false);
    } else if (status == 1) {
        control->setEnabled(true);
    }
}

} // namespace

// Entries come from capability files: each is read within its 256-byte slot, zero or not, and only the
// count of entries the list states.
void appendCapabilityEntries(QComboBox* box, const CapabilityListValue& list) {
    if (list.entries == nullptr) {
        return;
    }
    for (int32_t index = 0; index < list.count; ++index) {
        box->addItem(QIcon(), FixedTextField::read(list.entries[index]), QVariant());
    }
}

void appendNumberEntries(QComboBox* box, int count) {
    // A count of 3 appends "1", "2" and "3"; 0 or less appends nothing.
    for (int number = 1; number <= count; ++number) {
        box->addItem(QString::number(number));
    }
}

void applyCapabilityToSpinBox(UiSetupSliderEditForm* form, const CapabilityNumberItem* item) {
    if (form == nullptr || item == nullptr) {
        return;
    }
    applyStatus(form, item->status);
    form->setRange(item->min, item->max);
    form->setValue(item->defaultValue);
}

void applyCapabilityToComboBox(QComboBox* box, const CapabilityListItem* item, bool oneBased) {
    if (box == nullptr || item == nullptr) {
        return;
    }
    applyStatus(box, item->status);
    appendCapabilityEntries(box, item->listValue);
    // The index counts from the first entry of the box, including entries that were there before
    // this call. With oneBased, a default of 1 selects entry 0, and a default of 0 becomes -1,
    // which leaves nothing selected.
    box->setCurrentIndex(oneBased ? item->defaultIndex - 1 : item->defaultIndex);
}

void applyCapabilityToCheckBox(QAbstractButton* box, const CapabilityNumberItem* item) {
    if (box == nullptr || item == nullptr) {
        return;
    }
    box->setEnabled(item->status != 0);
    box->setChecked(item->defaultValue != 0);
}

// Call it after the box is filled, since entries added later are not measured. The box must not be
// null.
void adjustComboBoxMinimumWidth(QComboBox* box) {
    const QFontMetrics metrics = box->fontMetrics();
    int textWidth = 0;
    for (int index = 0; index < box->count(); ++index) {
        textWidth = std::max(textWidth, metrics.boundingRect(box->itemText(index)).width());
    }
    if (box->count() == 0) {
        textWidth = 7 * metrics.horizontalAdvance(QLatin1Char('x'));
    }
    const QStyleOptionComboBox option;
    // The style adds the room for frame and arrow to the bare text width.
    const QSize size =
        box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, box->height()), box);
    box->setMinimumWidth(size.width());
}
