/*
 * Turns the raw fields of a disk record into display texts for the storage tables. Fixed character
 * fields are read within their bounds, numeric codes go through the error texts of the globals
 * holder or a local table, and sizes get a unit word.
 */
#include "interface/setup/system/StorageDiskTexts.h"

#include <QObject>
#include <QtDebug>

#include <array>

#include "core/FixedTextField.h"
#include "interface/shell/UiGlobalHolder.h"

namespace StorageDiskTexts {

namespace {

// Indexed by the status code, so the order matters; codes 1 and 6 both read "Normal". The
// "QObject" context must match the QObject::tr call in usedStatus, or the translations are not
// found.
constexpr std::array<const char*, 8> kUsedStatusTexts = {
    QT_TRANSLATE_NOOP("QObject", "Error"),   QT_TRANSLATE_NOOP("QObject", "Normal"),
    QT_TRANSLATE_NOOP("QObject", "N/A"),     QT_TRANSLATE_NOOP("QObject", "Broken"),
    QT_TRANSLATE_NOOP("QObject", "Degrade"), QT_TRANSLATE_NOOP("QObject", "Rebuild"),
    QT_TRANSLATE_NOOP("QObject", "Normal"),  QT_TRANSLATE_NOOP("QObject", "Unformat"),
};

const char* unitWord(int32_t unit, NoUnitWord noUnit) {
    switch (unit) {
    case 1:
        return "KB";
    case 2:
        return "MB";
    case 3:
        return "GB";
    case 4:
        return "TB";
    default:
        return noUnit == NoUnitWord::FreeSpace ? "KYVDCU_CAPACITY_NONE" : "CAPACITY_NONE";
    }
}

} // namespace

QString id(const DiskEntry& disk) {
    return QString::asprintf("%d", disk.id);
}

QString name(const DiskEntry& disk) {
    return FixedTextField::read(disk.name);
}

QString model(const DiskEntry& disk) {
    return FixedTextField::read(disk.k66);
}

QString type(const DiskEntry& disk) {
    return FixedTextField::read(disk.k120t65);
}

// Appends the unit without converting the value: unit 3 and value 500 give "500 GB", and unit 0
// gives "500 CAPACITY_NONE".
QString capacity(int32_t unit, int64_t value, NoUnitWord noUnit) {
    return QString::number(value) + QLatin1Char(' ') + QLatin1String(unitWord(unit, noUnit));
}

QString smart(const DiskEntry& disk) {
    // Matches "usb" anywhere in the name and in any case.
    if (name(disk).contains(QStringLiteral("usb"), Qt::CaseInsensitive)) {
        return QString();
    }
    return UiGlobalHolder::getInstance()->getErrorText(disk.k108);
}

QString statusErrorText(const DiskEntry& disk) {
    return UiGlobalHolder::getInstance()->getErrorText(disk.status);
}

QString usedStatus(int32_t status) {
    // The range check guards the table lookup: 4 gives "Degrade", while 8 and -1 fall through to
    // "Undefined".
    if (status >= 0 && static_cast<size_t>(status) < kUsedStatusTexts.size()) {
        return QObject::tr(kUsedStatusTexts[static_cast<size_t>(status)]);
    }
    qDebug("============Undefined Status: %d============", status);
    return QObject::tr("Undefined");
}

} // namespace StorageDiskTexts
