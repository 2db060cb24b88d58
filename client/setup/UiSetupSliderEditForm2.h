#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QSlider;

// A slider with a read-only text field the page writes itself; setValue announces a change twice.
class UiSetupSliderEditForm2 : public QWidget {
    Q_OBJECT
public:
    explicit UiSetupSliderEditForm2(QWidget* parent);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    void setText(QString text);
    QSlider* getSlider() const {
        return slider_;
    }
    QLineEdit* getEditWidget() const {
        return textField_;
    }

signals:
    void valueChanged(int value);

private:
    QSlider* slider_;
    QLineEdit* textField_;
};
