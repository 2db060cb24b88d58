/*
 * Turns a disk size into recording days, or days into a size, by passing text to storageSetting_
 * and showing what comes back. resetCalculator asks for the total and blanks the rest, while a
 * click on the calculate button picks one field as the input. Both paths end in showFields, which
 * copies totalDays_, hdSize_ and recordingDays_ to the edits. While the operator types, text in
 * one input field disables the other, so the enabled state tells which one is meant.
 */
#include "setup/system/UiHdCalculatorDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QIntValidator>

#include "setup/MainWindowCentring.h"
#include "setup/ReattachSoftKeyboard.h"
#include "ui_UiHdCalculatorDialog.h"

namespace {

constexpr int kCancelButton = 1;
constexpr int kMaxLength = 20;

// A number the operator typed, without thousands commas; empty when it is empty, 0 or not a number.
QString numberToSend(const QLineEdit* field) {
    QString text = field->text();
    // toLongLong rejects commas, so "1,000" must become "1000" before the check; "0" parses but
    // still gives an empty result.
    text.remove(QLatin1Char(','));
    bool isNumber = false;
    const qlonglong value = text.toLongLong(&isNumber, 10);
    return isNumber && value != 0 ? text : QString();
}

// The validator goes while a text is put in, so that the recorder's answer shows whatever its form.
void setUncheckedText(QLineEdit* field, const QString& text) {
    // setValidator does not delete the validator it replaces, so without the delete each refresh
    // would leave one more child on the field. The total's field has none, and deleting null does
    // nothing.
    const QValidator* previous = field->validator();
    field->setValidator(nullptr);
    delete previous;
    field->setText(text);
}

void setIntegerInput(QLineEdit* field) {
    field->setValidator(new QIntValidator(field));
}

} // namespace

UiHdCalculatorDialog::UiHdCalculatorDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QStringLiteral("Hard Disk Calculator")), form_(new Ui::UiHdCalculatorDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(false);
    buttonGroup->button(kCancelButton)->hide();
    connect(form_->calculatorPushButton, &QPushButton::clicked, this,
            &UiHdCalculatorDialog::on_calculatorPushButton_clicked);
    connect(form_->lineEdit_2, &QLineEdit::textChanged, this, &UiHdCalculatorDialog::on_lineEdit_2_textChanged);
    connect(form_->lineEdit_3, &QLineEdit::textChanged, this, &UiHdCalculatorDialog::on_lineEdit_3_textChanged);
    for (QLineEdit* field : {form_->lineEdit_2, form_->lineEdit_3}) {
        // The cap also cuts texts set from code, so a longer answer would show only its first 20
        // characters.
        field->setMaxLength(kMaxLength);
        setIntegerInput(field);
    }
}

UiHdCalculatorDialog::~UiHdCalculatorDialog() {
    delete form_;
}

void UiHdCalculatorDialog::resetCalculator() {
    form_->lineEdit->clear();
    form_->lineEdit_2->clear();
    form_->lineEdit_3->clear();
    storageSetting_.getTotalRecordingDays(totalDays_);
    hdSize_.clear();
    recordingDays_.clear();
    showFields();
}

// The size field goes first: after a calculation both fields are filled and enabled.
void UiHdCalculatorDialog::on_calculatorPushButton_clicked() {
    const QString size = numberToSend(form_->lineEdit_2);
    const QString days = numberToSend(form_->lineEdit_3);
    // With 500 and 30 on show after a calculation, a second click sends 500 again. Changing 30 to
    // 40 disables the size field, so the click takes the other branch and sends 40.
    if (form_->lineEdit_2->isEnabled() && !size.isEmpty()) {
        hdSize_ = size;
        recordingDays_.clear();
    } else if (form_->lineEdit_3->isEnabled() && !days.isEmpty()) {
        hdSize_.clear();
        recordingDays_ = days;
    } else {
        return;
    }
    storageSetting_.calculateRecordingCapacity(hdSize_, recordingDays_);
    showFields();
}

void UiHdCalculatorDialog::on_lineEdit_2_textChanged(const QString& text) {
    form_->lineEdit_3->setEnabled(text.isEmpty());
}

void UiHdCalculatorDialog::on_lineEdit_3_textChanged(const QString& text) {
    form_->lineEdit_2->setEnabled(text.isEmpty());
}

void UiHdCalculatorDialog::showFields() {
    setUncheckedText(form_->lineEdit, totalDays_);
    setUncheckedText(form_->lineEdit_2, hdSize_);
    setUncheckedText(form_->lineEdit_3, recordingDays_);
    // Each setText above can run a textChanged slot that disables the other input field, so the
    // enabling has to come after all three.
    form_->lineEdit->setEnabled(true);
    form_->lineEdit_2->setEnabled(true);
    form_->lineEdit_3->setEnabled(true);
    setIntegerInput(form_->lineEdit_2);
    setIntegerInput(form_->lineEdit_3);
    reattachSoftKeyboard();
}

void UiHdCalculatorDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
}

void UiHdCalculatorDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
