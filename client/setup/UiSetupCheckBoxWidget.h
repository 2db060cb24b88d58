#pragma once

#include <QWidget>

class QCheckBox;

// A table cell with a centred check box that takes the focus only from a click.
class UiSetupCheckBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit UiSetupCheckBoxWidget(QWidget* parent);

    QCheckBox* getCheckBox() const {
        return checkBox_;
    }

private:
    QCheckBox* checkBox_;
};
