/*
 * Decodes the byte stream of a drop into one record and encodes a port's own drag in the same
 * format. The reader collects strings until one names a known record, then hands the stream,
 * placed just behind that word, to the matching helper, so whatever follows the record is left
 * unread. Helpers return a default record, whose kind is Ignored, when the stream fails or a
 * number is out of range.
 */
#include "interface/preview_playback/ViewPortDrop.h"

#include "interface/preview_playback/ViewPortChannelTable.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// The drag data's stream format, as the camera tree writes it.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_4_8;

// The list has exactly count entries even if the stream ends early, since a failed read appends an
// empty string. Callers can index it at once and check the stream status afterwards.
QStringList readStrings(QDataStream& stream, int count) {
    QStringList strings;
    for (int k = 0; k < count; ++k) {
        QString text;
        stream >> text;
        strings.append(text);
    }
    return strings;
}

// A decimal number of at least zero, else -1.
int recorderIndexOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && value >= 0 ? value : -1;
}

// The source port of a "ViewChannel" record.
ViewPortDrop readViewChannel(QDataStream& stream) {
    ViewPortDrop drop;
    qint32 port = -1;
    stream >> port;
    // A truncated number sets the stream status, and a complete one must still lie between 0 and
    // 35 before it may index a channel table.
    if (stream.status() == QDataStream::Ok && isViewPort(port)) {
        drop.kind = ViewPortDrop::ViewChannel;
        drop.sourcePort = port;
    }
    return drop;
}

// Name and state (skipped), recorder index, camera count and uuid text.
ViewPortDrop readRecorder(QDataStream& stream) {
    const QStringList fields = readStrings(stream, 5);
    ViewPortDrop drop;
    drop.recorderIndex = recorderIndexOf(fields[2]);
    if (stream.status() != QDataStream::Ok || drop.recorderIndex < 0) {
        // A fresh object is returned because the recorder index may already be filled in.
        return ViewPortDrop();
    }
    drop.kind = ViewPortDrop::Recorder;
    // Text that is no number gives 0 cameras and does not reject the record; a negative count is
    // passed on as it is.
    drop.cameraCount = fields[3].toInt(nullptr, 10);
    drop.recorder = QUuid(fields[4]);
    return drop;
}

// Camera name, state (skipped), recorder index, camera number, one skipped string and the uuid text.
ViewPortDrop readCamera(QDataStream& stream) {
    const QStringList fields = readStrings(stream, 6);
    ViewPortDrop drop;
    drop.recorderIndex = recorderIndexOf(fields[2]);
    bool cameraIsNumber = false;
    drop.cameraId = fields[3].toInt(&cameraIsNumber, 10);
    // The camera number needs its own flag, because a failed conversion yields 0, which is also a
    // valid camera.
    if (stream.status() != QDataStream::Ok || drop.recorderIndex < 0 || !cameraIsNumber ||
        !isViewPort(drop.cameraId)) {
        return ViewPortDrop();
    }
    drop.kind = ViewPortDrop::Camera;
    drop.cameraName = fields[0];
    drop.recorder = QUuid(fields[5]);
    return drop;
}

} // namespace

ViewPortDrop ViewPortDrop::read(const QByteArray& data) {
    QDataStream stream(data);
    stream.setVersion(kStreamVersion);
    QStringList words;
    while (!stream.atEnd()) {
        QString word;
        stream >> word;
        // Bytes that form no whole string end the scan; the words gathered before them are still
        // reported.
        if (stream.status() != QDataStream::Ok) {
            break;
        }
        if (word == QLatin1String("ViewChannel")) {
            return readViewChannel(stream);
        }
        if (word == QLatin1String("NVR")) {
            return readRecorder(stream);
        }
        if (word == QLatin1String("IpCamera") || word == QLatin1String("AnalogCamera")) {
            return readCamera(stream);
        }
        words.append(word);
    }
    // Empty data ends here as well, as UnknownWords with an empty list.
    ViewPortDrop drop;
    drop.kind = UnknownWords;
    drop.words = words;
    return drop;
}

QByteArray ViewPortDrop::viewChannelData(int port) {
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    // The cast fixes the port at 32 bits, the width readViewChannel takes from the stream.
    stream << QStringLiteral("ViewChannel") << static_cast<qint32>(port);
    return data;
}
