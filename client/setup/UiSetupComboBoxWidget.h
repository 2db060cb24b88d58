#pragma once

#include <QWidget>

class QComboBox;

// A table cell with a centred combo box that takes the focus only from a click.
class UiSetupComboBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit UiSetupComboBoxWidget(QWidget* parent);

    QComboBox* comboBox;
};
