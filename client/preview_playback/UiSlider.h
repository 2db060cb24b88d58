#pragma once

#include <QImage>
#include <QSlider>

// The time slider of an instant playback bar: horizontal, 0 to 1000, tracking off, so that only a release
// at a new position emits valueChanged. The part left of the handle is drawn with a fill image, and a press
// anywhere on the groove moves the handle there and starts a drag. GUI thread only.
class UiSlider : public QSlider {
    Q_OBJECT
public:
    // The groove's margin on each side, where the handle's travel begins and ends.
    static constexpr int kGrooveMargin = 4;

    explicit UiSlider(QWidget* parent = nullptr);

    void setBackgroundImage(const QString& path);
    int getRange() const { return maximum() - minimum(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int fillWidth() const;

    QImage fill;
};
