#pragma once

#include <QString>

#include <cstdint>

#include "QuorSetting.h"

// The texts that the storage tables show for a disk record. Texts are read no further than their fields.
// GUI thread only (the error and status texts are translated).
namespace StorageDiskTexts {

// The free-space column of the used-disk table names a missing unit differently from the other columns.
enum class NoUnitWord { Capacity, FreeSpace };

QString id(const DiskEntry& disk);
QString name(const DiskEntry& disk);
QString model(const DiskEntry& disk);
QString type(const DiskEntry& disk);
// "<value> KB", "MB", "GB" or "TB" by the unit code 1 to 4; any other code gives the no-unit word. The value
// is wide enough for a difference of two fields.
QString capacity(int32_t unit, int64_t value, NoUnitWord noUnit = NoUnitWord::Capacity);
// The error text of the disk's S.M.A.R.T. code; empty for a USB drive, which reports none.
QString smart(const DiskEntry& disk);
// The error text of the disk's status code, as the free-disk table shows it.
QString statusErrorText(const DiskEntry& disk);
// The storage status of a disk in use; an unknown code reads "Undefined" and is written to standard output.
QString usedStatus(int32_t status);

} // namespace StorageDiskTexts
