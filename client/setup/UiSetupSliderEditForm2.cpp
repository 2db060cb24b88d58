/*
 * Pairs a slider with a text field that does not follow it: the owner listens to valueChanged and
 * writes the matching text through setText.
 */
#include "setup/UiSetupSliderEditForm2.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>

UiSetupSliderEditForm2::UiSetupSliderEditForm2(QWidget* parent) : QWidget(parent) {
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    slider_ = new QSlider(Qt::Horizontal, this);
    // Qt's default page step is 10; with 1, a click in the groove or a page key moves by a single
    // value.
    slider_->setPageStep(1);
    slider_->setAttribute(Qt::WA_TranslucentBackground);
    textField_ = new QLineEdit(this);
    textField_->setReadOnly(true);
    textField_->setMaximumWidth(40);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_, 0, Qt::AlignCenter);
    layout->addWidget(textField_, 0, Qt::AlignCenter);
    setStyleSheet(".UiSetupSliderEditForm2{background-color: transparent;} QLineEdit{ border: 1px solid rgb(124, "
                  "124, 124); background-color: rgb(255, 255, 255);}");
    connect(slider_, &QSlider::valueChanged, this, &UiSetupSliderEditForm2::valueChanged);
}

void UiSetupSliderEditForm2::setRange(int minimum, int maximum) {
    slider_->setRange(minimum, maximum);
}

// Takes the absolute value, not an offset. The slider stays silent when it already holds the
// value, so the explicit emit still gives listeners one announcement from which to write the text.
void UiSetupSliderEditForm2::setValue(int value) {
    slider_->setValue(value);
    emit valueChanged(value);
}

void UiSetupSliderEditForm2::setText(QString text) {
    textField_->setText(text);
}
