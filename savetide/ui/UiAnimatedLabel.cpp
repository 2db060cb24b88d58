/*
 * Each timer tick shows the frame at nextIndex_ and advances it.
 */
#include "UiAnimatedLabel.h"

#include <QImage>
#include <QTimer>

UiAnimatedLabel::UiAnimatedLabel(QWidget* parent) : QLabel(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, qOverload<>(&UiAnimatedLabel::changeImage));
}

void UiAnimatedLabel::addFrame(const QString& imageFile) {
    frames_.append(QPixmap::fromImage(QImage(imageFile)));
}

void UiAnimatedLabel::changeImage(int index) {
    if (index != -1) {
        nextIndex_ = index;
    }
    if (frames_.isEmpty()) {
        return;
    }
    // The wrap is done here, not after the increment: with 4 frames, nextIndex_ is 4 after the
    // last one and becomes 0 on the next change.
    if (nextIndex_ < 0 || nextIndex_ >= frames_.size()) {
        nextIndex_ = 0;
    }
    setPixmap(frames_.at(nextIndex_));
    ++nextIndex_;
}

void UiAnimatedLabel::changeImage() {
    changeImage(-1);
}
