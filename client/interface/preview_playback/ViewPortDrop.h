#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

// What a drop on a view port carries: data of the type "application/vnd.text.list", a stream of strings in
// which the first known word names one record (a view port, a recorder node or a camera node of the camera
// tree) and words before it are unknown. The data may come from any program on the desktop, so a record
// whose numbers do not name a port, a recorder or a camera is ignored. Also writes a port's own drag data.
struct ViewPortDrop {
    enum Kind {
        Ignored,
        ViewChannel,
        Recorder,
        Camera,
        UnknownWords,
    };

    static constexpr const char* kMimeType = "application/vnd.text.list";

    static ViewPortDrop read(const QByteArray& data);
    // "ViewChannel" followed by the port as a 32-bit integer.
    static QByteArray viewChannelData(int port);

    Kind kind = Ignored;
    int sourcePort = -1;
    int recorderIndex = -1;
    int cameraCount = 0;
    int cameraId = -1;
    QString cameraName;
    QUuid recorder;
    QStringList words;
};
