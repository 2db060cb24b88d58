/*
 * Parents a combo box to the cell and passes it to frameCentredCellControl.
 */
#include "setup/UiSetupComboBoxWidget.h"

#include "setup/SetupCellFrame.h"

#include <QComboBox>

UiSetupComboBoxWidget::UiSetupComboBoxWidget(QWidget* parent) : QWidget(parent) {
    comboBox = new QComboBox(this);
    frameCentredCellControl(this, comboBox, 2);
}
