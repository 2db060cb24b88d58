#pragma once

#include <QList>
#include <QString>
#include <QTimer>

// Answers every modal file dialog that opens while it lives with one file name from a timer (an empty name
// cancels it) and notes each one's title and the folder it opened in.
class FileDialogAnswerer {
public:
    struct Opened {
        QString title;
        QString folder;
    };

    explicit FileDialogAnswerer(const QString& fileName = QString());

    int opened() const { return static_cast<int>(opened_.size()); }
    QList<Opened> dialogs() const { return opened_; }

private:
    void answer();

    QString fileName_;
    QTimer poll_;
    QList<Opened> opened_;
};
