#pragma once

#include <QWidget>

class QSlider;
class QSpinBox;

// A slider with a spin box that follow each other. setValue and getValue count from the minimum;
// valueChanged carries the absolute value, twice per change (once from each control's echo).
class UiSetupSliderEditForm : public QWidget {
    Q_OBJECT
public:
    explicit UiSetupSliderEditForm(QWidget* parent);

    void setRange(int minimum, int maximum);
    void setValue(int offset);
    int getValue() const;
    QSlider* getSlider() const {
        return slider_;
    }
    QSpinBox* getEditWidget() const {
        return spinBox_;
    }

signals:
    void valueChanged(int value);

public slots:
    void onSliderMoved(int value);
    void onEditChanged(int value);

private:
    QSlider* slider_;
    QSpinBox* spinBox_;
};
