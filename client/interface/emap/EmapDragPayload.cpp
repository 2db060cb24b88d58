/*
 * Carries an item across a drag as a stream of bytes. The stream holds no field names, so write()
 * and read() must keep the same order and widths.
 */
#include "interface/emap/EmapDragPayload.h"

#include <QDataStream>
#include <QIODevice>

QByteArray EmapDragPayload::write(const EmapItemData& item, const QPoint& offset) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(item.Type) << qint32(item.ID) << qint32(item.ServerID) << item.ServerUID << qint32(item.SubID)
           << item.Name << offset;
    return bytes;
}

bool EmapDragPayload::read(const QByteArray& bytes, EmapItemData* item, QPoint* offset) {
    QDataStream stream(bytes);
    qint32 type = 0;
    qint32 id = 0;
    qint32 serverId = 0;
    qint32 subId = 0;
    // Everything is read into locals first, so bytes that end early leave the caller's item and
    // offset as they were.
    EmapItemData read;
    QPoint at;
    stream >> type >> id >> serverId >> read.ServerUID >> subId >> read.Name >> at;
    if (stream.status() != QDataStream::Ok) {
        return false;
    }
    read.Type = type;
    read.ID = id;
    read.ServerID = serverId;
    read.SubID = subId;
    if (item != nullptr) {
        *item = read;
    }
    if (offset != nullptr) {
        *offset = at;
    }
    return true;
}
