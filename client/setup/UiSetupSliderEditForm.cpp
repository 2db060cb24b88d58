/*
 * Couples a slider and a spin box by letting each one's change handler set the other. Both share
 * one range, and the slider is the one that setValue and getValue work on.
 */
#include "setup/UiSetupSliderEditForm.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>

UiSetupSliderEditForm::UiSetupSliderEditForm(QWidget* parent) : QWidget(parent) {
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setAttribute(Qt::WA_TranslucentBackground);
    spinBox_ = new QSpinBox(this);
    spinBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox_->setMaximumWidth(40);
    // A typed value counts once, when it is committed; Qt would also re-announce it on Enter.
    spinBox_->setKeyboardTracking(false);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider_);
    layout->addWidget(spinBox_);
    setStyleSheet(".UiSetupSliderEditForm{background-color: transparent;} QSpinBox{ border: 1px solid rgb(124, "
                  "124, 124); background-color: rgb(255, 255, 255);}");
    connect(slider_, &QSlider::valueChanged, this, &UiSetupSliderEditForm::onSliderMoved);
    connect(spinBox_, &QSpinBox::valueChanged, this, &UiSetupSliderEditForm::onEditChanged);
}

void UiSetupSliderEditForm::setRange(int minimum, int maximum) {
    slider_->setRange(minimum, maximum);
    spinBox_->setRange(minimum, maximum);
}

// With a range of 10 to 50, setValue(5) moves the slider to 15, valueChanged carries 15 and
// getValue returns 5.
void UiSetupSliderEditForm::setValue(int offset) {
    slider_->setValue(slider_->minimum() + offset);
}

int UiSetupSliderEditForm::getValue() const {
    return slider_->value() - slider_->minimum();
}

// Moving the slider to 30 sets the spin box, whose onEditChanged sets the slider to 30 again. That
// is no change, so Qt emits nothing more and the loop ends there.
void UiSetupSliderEditForm::onSliderMoved(int value) {
    spinBox_->setValue(value);
    emit valueChanged(value);
}

void UiSetupSliderEditForm::onEditChanged(int value) {
    slider_->setValue(value);
    emit valueChanged(value);
}
