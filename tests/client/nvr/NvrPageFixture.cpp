#include "NvrPageFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace nvrtest {

MessageBoxAnswerer::MessageBoxAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(10);
}

void MessageBoxAnswerer::answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    boxes_.append({box->windowTitle(), box->text()});
    box->buttons().first()->click();
}

QStringList MessageBoxAnswerer::texts() const {
    QStringList all;
    for (const auto& box : boxes_) {
        all << box.second;
    }
    return all;
}

QAbstractButton* buttonWithText(QWidget* parent, const QString& text) {
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace nvrtest
