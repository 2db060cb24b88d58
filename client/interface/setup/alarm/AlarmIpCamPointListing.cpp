/*
 * Walks a camera list once and turns each usable IP camera into an entry text with its point
 * names. read filters the slots, pointCount asks the capability reader how many points the
 * camera's protocol and model have, and listed copies the texts out of the record. The same Kind
 * has to reach both helpers, since it selects the count in one and the name array in the other.
 */
#include "interface/setup/alarm/AlarmIpCamPointListing.h"

#include <QUuid>

#include <cstddef>

#include "core/FixedTextField.h"
#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/camera/IfCameraSensorRelayNumberCapability.h"
#include "interface/setup/common/IfRequestBase.h"

// Pins the byte positions of the fields used below, so that a changed record layout stops the
// build instead of yielding texts from the wrong place.
static_assert(sizeof(CameraSettingRecord) == 104448);
static_assert(offsetof(CameraSettingRecord, connection.connection) == 4);
static_assert(offsetof(CameraSettingRecord, connection.ipAddress) == 40);
static_assert(offsetof(CameraSettingRecord, connection.protocolName) == 1080);
static_assert(offsetof(CameraSettingRecord, connection.modelName) == 1340);
static_assert(offsetof(CameraSettingRecord, ip.sensors.points.names) == 3112);
static_assert(offsetof(CameraSettingRecord, ip.relays.points.names) == 49584);

QList<AlarmIpCamPoints> AlarmIpCamPointListing::read(const CameraSettingList* cameras, Kind kind) {
    QList<AlarmIpCamPoints> found;
    if (cameras == nullptr || cameras->records == nullptr) {
        return found;
    }
    const int walked = countWithin(cameras->count, AlarmRuleBounds::kCameras);
    for (int camera = 0; camera < walked; ++camera) {
        const CameraSettingRecord& record = cameras->records[camera];
        if (record.connection.connection == 0 || record.connection.ipAddress[0] == '\0') {
            continue;
        }
        const int count = pointCount(record, kind);
        if (count > 0) {
            // The slot number goes along because skipped slots leave gaps: with slot 1 empty,
            // slots 0 and 2 are listed as cameras 0 and 2.
            found.append(listed(camera, record, kind, count));
        }
    }
    return found;
}

int AlarmIpCamPointListing::pointCount(const CameraSettingRecord& record, Kind kind) {
    const QString protocol = FixedTextField::read(record.connection.protocolName);
    const QString model = FixedTextField::read(record.connection.modelName);
    IfCameraSensorRelayNumberCapability reader;
    const int count = kind == Kind::Sensors
                          ? reader.readSensorNumber(QUuid(), protocol, model, record.cameraNumber)
                          : reader.readRelayNumber(QUuid(), protocol, model, record.cameraNumber);
    // This limit also bounds the name loop in listed: a reported 40 becomes 32, well inside the 96
    // names a points block holds.
    return countWithin(count, AlarmRuleBounds::kIpCamPoints);
}

AlarmIpCamPoints AlarmIpCamPointListing::listed(int camera, const CameraSettingRecord& record, Kind kind,
                                                int count) {
    const CameraConnectionBlock& connection = record.connection;
    AlarmIpCamPoints points;
    points.camera = camera;
    // The three texts are filled in by one call, so a "%1" or "%3" inside a model name is kept as
    // text and not taken for a placeholder.
    points.entryText =
        QStringLiteral("Camera: %1 (%2 - %3 IP: %4)")
            .arg(camera + 1)
            .arg(FixedTextField::read(connection.protocolName), FixedTextField::read(connection.modelName),
                 FixedTextField::read(connection.ipAddress));
    const AlarmIoPoints& names = kind == Kind::Sensors ? record.ip.sensors.points : record.ip.relays.points;
    for (int point = 0; point < count; ++point) {
        points.names.append(FixedTextField::read(names.names[point]));
    }
    return points;
}
