#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>

class QTimer;

// A label that steps through its frames on each timer tick. GUI thread only.
class UiAnimatedLabel : public QLabel {
    Q_OBJECT
public:
    explicit UiAnimatedLabel(QWidget* parent);

    // Appends the picture of that file (an empty frame when it cannot be read).
    void addFrame(const QString& imageFile);
    QTimer* timer() const { return timer_; }
    int frameCount() const { return frames_.size(); }
    // The index the next change shows.
    int nextIndex() const { return nextIndex_; }

public slots:
    // Shows the frame at `index` (or at the next index for -1) and moves on to the one after it.
    void changeImage(int index);
    void changeImage();

private:
    QList<QPixmap> frames_;
    int nextIndex_ = 0;
    QTimer* timer_;
};
