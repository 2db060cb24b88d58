#pragma once

#include <QByteArray>
#include <QPoint>

#include "interface/emap/EmapItemData.h"

// The bytes of an e-map drag ("application/emapdata"): Type, ID, ServerID, ServerUID, SubID, Name and the
// cursor's offset inside the dragged thing, written by QDataStream in Qt's default version, big-endian.
class EmapDragPayload {
public:
    static constexpr char kMimeType[] = "application/emapdata";

    static QByteArray write(const EmapItemData& item, const QPoint& offset);
    // The item (X and Y 0) and the offset; false for bytes that end early.
    static bool read(const QByteArray& bytes, EmapItemData* item, QPoint* offset);
};
