#pragma once

#include <QString>
#include <QTimer>

// Answers every modal file dialog that opens while it lives with one file name from a timer (an empty name
// cancels it) and counts them.
class FileDialogAnswerer {
public:
    explicit FileDialogAnswerer(const QString& fileName = QString());

    int opened() const { return opened_; }

private:
    void answer();

    QString fileName_;
    QTimer poll_;
    int opened_ = 0;
};
