#pragma once

#include <QString>

#include "QuorCapability.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// The system capability records of one recorder, read from its capability file ("System.xml") through the
// capability library, and the appliers that give one item's range, text or list to a control. Usually a
// member of the page that uses it; a record is valid after its read, until the next read of it. GUI thread
// only (the library serialises its own parsing).
class IfSystemCapability {
public:
    SystemBasicCapability* readSystemBasic(const QString& path);
    SystemAdvanceCapability* readSystemAdvance(const QString& path);
    HardwareDeviceCapability* readHardwareDevice(const QString& path);
    // Also clears the DDNS server record; fills serverBox with the server names.
    DdnsServerListCapability* readDdnsServerList(const QString& path, QComboBox* serverBox);
    // The Session of the server with the zero-based index.
    DdnsServerCapability* readDdnsServer(const QString& path, int serverIndex);

    // Whether the path names a capability file there is to read; a record read from any other path stays
    // empty, which is no capability of the recorder's.
    static bool canRead(const QString& path);

    // The entry at the zero-based index; empty outside the list.
    static QString getListValue(int index, const CapabilityListItem& item);

    // Status 1 enables the control, 0 and 2 disable it, any other value leaves it alone.
    static void applyToSpinBox(QSpinBox* spinBox, const CapabilityNumberItem* item);
    static void applyToLineEdit(const CapabilityTextItem* item, QLineEdit* lineEdit);
    static void applyNumberToLineEdit(const CapabilityNumberItem* item, QLineEdit* lineEdit);
    static void applyToComboBox(QComboBox* comboBox, const CapabilityListItem* item);

private:
    using EntryTable = CapabilityListEntry[KYVCST_LIST_SLOTS];

    static void clearList(CapabilityListItem& item, EntryTable& table);
    static void read(int typeId, void* record, const QString& path);

    SystemBasicCapability systemBasic_{};
    SystemAdvanceCapability systemAdvance_{};
    HardwareDeviceCapability hardwareDevice_{};
    DdnsServerListCapability ddnsServerList_{};
    DdnsServerCapability ddnsServer_{};
    EntryTable languageTable_{};
    EntryTable timeZoneTable_{};
    EntryTable timeSyncAtTable_{};
    EntryTable playbackModeTable_{};
    EntryTable dateFormatTable_{};
    EntryTable posProtocolTable_{};
    EntryTable posLocalTable_{};
    EntryTable posBaudRateTable_{};
    EntryTable posRemoteTable_{};
    EntryTable ddnsServerNameTable_{};
};
