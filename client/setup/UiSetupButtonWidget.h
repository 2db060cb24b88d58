#pragma once

#include <QWidget>

class QPushButton;

// A table cell with a centred "Setting" button that takes the focus only from a click.
class UiSetupButtonWidget : public QWidget {
    Q_OBJECT
public:
    explicit UiSetupButtonWidget(QWidget* parent);

    QPushButton* getButton() const {
        return button_;
    }

private:
    QPushButton* button_;
};
