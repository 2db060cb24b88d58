#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QVariant>

// One item of the e-map: a resource-tree entry, an icon on a map or a recorder entry of the frame. Tree items
// carry it as their column-0 data under Qt::UserRole. Value type, any thread.
struct EmapItemData {
    // Item kinds (Type).
    static constexpr int kRecorderMap = 0;
    static constexpr int kLocalMap = 1;
    static constexpr int kRecorder = 2;
    static constexpr int kCamera = 3;
    static constexpr int kIpCamera = 4;
    static constexpr int kSensor = 5;
    static constexpr int kRelay = 6;
    static constexpr int kIpCameraSensor = 7;
    static constexpr int kIpCameraRelay = 8;
    static constexpr int kKindCount = 9;

    int Type = 0;
    // Camera channel (kinds 3, 4, 7, 8), map id (kinds 0, 1), entry number otherwise.
    int ID = 0;
    // The recorder's position in the connection manager's list; -1 for a local map.
    int ServerID = 0;
    QUuid ServerUID;
    // Sensor, relay or input number (kinds 5 to 8).
    int SubID = 0;
    QString Name;
    // Position of an icon on the map canvas.
    int X = 0;
    int Y = 0;

    // The record a variant holds (the item fields of a map); a default record for a variant of any other type.
    static EmapItemData fromVariant(const QVariant& value);
};

Q_DECLARE_METATYPE(EmapItemData)
