#pragma once

#include <QDateTime>
#include <QString>

// One bookmark as the bookmark store keeps it: the recorder it was taken on and the moment with the
// operator's text. The recorder's uuid stays the text that was stored, so a malformed one is written back
// as it was read.
struct StoredBookmark {
    QString address;
    int port = 0;
    QString userName;
    QString recorder;
    // Local date and time, whole seconds.
    QDateTime time;
    QString mark;
};
