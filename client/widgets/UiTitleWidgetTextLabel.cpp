#include "widgets/UiTitleWidgetTextLabel.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

UiTitleWidgetTextLabel::UiTitleWidgetTextLabel(QWidget* parent, const QString& text)
    : QLabel(parent), text_(text) {
    installEventFilter(this);
}

void UiTitleWidgetTextLabel::setText(const QString& text) {
    text_ = text;
    update();
}

bool UiTitleWidgetTextLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Paint) {
        paintOutlinedText();
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

void UiTitleWidgetTextLabel::paintOutlinedText() {
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    font.setWeight(QFont::Light);
    font.setPixelSize(13);
    font.setStretch(140);
    QPainter painter(this);
    painter.setFont(font);
    const int flags = Qt::AlignLeft | Qt::TextSingleLine;
    painter.setPen(QColor(0, 0, 0));
    for (const QPoint offset : {QPoint(1, 2), QPoint(2, 1), QPoint(3, 2), QPoint(2, 3)}) {
        painter.drawText(rect().translated(offset), flags, text_);
    }
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(rect().translated(2, 2), flags, text_);
}
