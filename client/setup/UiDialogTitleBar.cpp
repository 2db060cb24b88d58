/*
 * Draws a title strip and acts on its parent widget: a press stores where the dialog was grabbed,
 * and each move places the window from that point. Minimising, maximising and dragging need a
 * parent, though the constructor accepts none.
 */
#include "setup/UiDialogTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

UiDialogTitleBar::UiDialogTitleBar(QWidget* parent, QString title) : QWidget(parent) {
    titleLabel_ = new QLabel(title, this);
    if (parent != nullptr) {
        parent->setWindowTitle(title);
    }
    setStyleSheet("font:bold 14px;background-image: url(./images/BaseWidget/background.png);padding-left: 3px;");
    titleLabel_->setFixedHeight(labelHeight_);
    setFixedHeight(barHeight_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(titleLabel_);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(1, 1, 1, 0);
    setAttribute(Qt::WA_DeleteOnClose);
}

void UiDialogTitleBar::setTitle(QString title) {
    titleLabel_->setText(title);
}

void UiDialogTitleBar::showSmall() {
    parentWidget()->showMinimized();
}

void UiDialogTitleBar::showMaxRestore() {
    if (maximised_) {
        parentWidget()->showNormal();
    } else {
        parentWidget()->showMaximized();
    }
    // Follows this slot's own toggles; mouseMoveEvent reads it to keep a maximised dialog in
    // place.
    maximised_ = !maximised_;
}

void UiDialogTitleBar::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    pressGlobalX_ = global.x();
    pressGlobalY_ = global.y();
    const QPoint inParent = mapToParent(event->position().toPoint());
    pressParentX_ = inParent.x();
    pressParentY_ = inParent.y();
}

void UiDialogTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (maximised_) {
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // Keeps the grabbed point under the cursor: grabbed at (30, 10) in the parent, a cursor at
    // (530, 310) puts the window at (500, 300).
    parentWidget()->window()->move(global.x() - pressParentX_, global.y() - pressParentY_);
}
