/*
 * Polls every 10 ms for a visible modal message box, notes what it shows and clicks a button; this
 * works while the box blocks its caller, because the timer also fires in the box's own event loop.
 */
#include "ModalBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

ModalBoxAnswerer::ModalBoxAnswerer(QMessageBox::StandardButton press) : press_(press) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(10);
}

void ModalBoxAnswerer::answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The cast gives null both when no modal widget is active and when the active one is no
    // message box.
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    Box seen{box->windowTitle(), box->text(), {}, box->textFormat()};
    for (QAbstractButton* button : box->buttons()) {
        seen.buttons << button->text();
    }
    boxes_ << seen;
    QAbstractButton* chosen = box->button(press_);
    (chosen != nullptr ? chosen : box->buttons().first())->click();
}
