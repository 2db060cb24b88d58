#pragma once

#include <QToolButton>

// The image tool button of the tool bars: 52 x 39 pixels, and no menu arrow even when it has a menu, for
// its picture comes whole from the style sheet.
class BaseToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit BaseToolButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
