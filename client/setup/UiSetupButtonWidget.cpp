/*
 * Parents a "Setting" button to the cell and passes it to frameCentredCellControl.
 */
#include "setup/UiSetupButtonWidget.h"

#include "setup/SetupCellFrame.h"

#include <QPushButton>

UiSetupButtonWidget::UiSetupButtonWidget(QWidget* parent) : QWidget(parent) {
    button_ = new QPushButton(tr("Setting"), this);
    frameCentredCellControl(this, button_, 2);
}
