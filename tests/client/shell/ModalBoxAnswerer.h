#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

// Watches for modal message boxes while it lives; notes each one's title, text and buttons and presses its
// first button.
class ModalBoxAnswerer {
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
    };

    ModalBoxAnswerer();

    QList<Box> boxes() const {
        return boxes_;
    }

private:
    void answer();

    QTimer poll_;
    QList<Box> boxes_;
};
