/*
 * Parents a check box to the cell and passes it to frameCentredCellControl.
 */
#include "setup/UiSetupCheckBoxWidget.h"

#include "setup/SetupCellFrame.h"

#include <QCheckBox>

UiSetupCheckBoxWidget::UiSetupCheckBoxWidget(QWidget* parent) : QWidget(parent) {
    checkBox_ = new QCheckBox(this);
    frameCentredCellControl(this, checkBox_, 0);
}
