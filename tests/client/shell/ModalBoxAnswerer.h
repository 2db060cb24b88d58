#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

// Watches for modal message boxes while it lives; notes each one's title, text and buttons and presses the
// chosen button, or its first one when the box has no such button or none was chosen.
class ModalBoxAnswerer {
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
    };

    explicit ModalBoxAnswerer(QMessageBox::StandardButton press = QMessageBox::NoButton);

    QList<Box> boxes() const {
        return boxes_;
    }

private:
    void answer();

    QMessageBox::StandardButton press_;
    QTimer poll_;
    QList<Box> boxes_;
};
