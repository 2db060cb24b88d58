/*
 * Reads capability records from a recorder's file and carries their items into Qt controls. Each
 * read method resets its record, points the record's lists at tables owned by this object, and
 * then lets the library fill it through read. The returned pointers lead into the object's own
 * members, so they are never null but die with it, and a copy of the object would have lists
 * pointing at the tables of the first. The appliers are static and keep nothing; they set the
 * enabled state and then the value.
 */
#include "setup/system/IfSystemCapability.h"

#include "core/FixedTextField.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

#include <cstring>

namespace {

// Applies the enabling rule; true when the status is one the rule knows (0, 1 or 2).
bool applyKnownStatus(QWidget* control, int status) {
    if (status == 1) {
        control->setEnabled(true);
    } else if (status == 0 || status == 2) {
        control->setEnabled(false);
    } else {
        return false;
    }
    return true;
}

// The entries that the table holds: never more than its slots, whatever count the record gives.
int entryCount(const CapabilityListItem& item) {
    if (item.listValue.entries == nullptr) {
        return 0;
    }
    // A count of -1 becomes 0, and a count above KYVCST_LIST_SLOTS is cut to it, so a loop over
    // the result stays inside the table.
    return qBound(0, item.listValue.count, static_cast<int>(KYVCST_LIST_SLOTS));
}

// The index is not checked here; callers keep it below entryCount.
QString listEntryText(const CapabilityListItem& item, int index) {
    return FixedTextField::read(item.listValue.entries[index]);
}

} // namespace

SystemBasicCapability* IfSystemCapability::readSystemBasic(const QString& path) {
    // The reset also wipes the list pointers, so clearList has to come after it and before the
    // read.
    systemBasic_ = {};
    clearList(systemBasic_.Language, languageTable_);
    clearList(systemBasic_.TimeZone, timeZoneTable_);
    clearList(systemBasic_.TimeSyncAt, timeSyncAtTable_);
    read(KYVCST_SESSION_SYSTEM_BASIC, &systemBasic_, path);
    return &systemBasic_;
}

SystemAdvanceCapability* IfSystemCapability::readSystemAdvance(const QString& path) {
    systemAdvance_ = {};
    clearList(systemAdvance_.PlaybackMode, playbackModeTable_);
    clearList(systemAdvance_.DateFormat, dateFormatTable_);
    read(KYVCST_SESSION_SYSTEM_ADVANCE, &systemAdvance_, path);
    return &systemAdvance_;
}

HardwareDeviceCapability* IfSystemCapability::readHardwareDevice(const QString& path) {
    hardwareDevice_ = {};
    clearList(hardwareDevice_.POSProtocol, posProtocolTable_);
    clearList(hardwareDevice_.POSLocal, posLocalTable_);
    clearList(hardwareDevice_.POSBaudRate, posBaudRateTable_);
    clearList(hardwareDevice_.POSRemote, posRemoteTable_);
    read(KYVCST_SESSION_HARDWARE_DEVICE, &hardwareDevice_, path);
    return &hardwareDevice_;
}

DdnsServerListCapability* IfSystemCapability::readDdnsServerList(const QString& path, QComboBox* serverBox) {
    ddnsServerList_ = {};
    ddnsServer_ = {};
    clearList(ddnsServerList_.DDNS_Server_Name, ddnsServerNameTable_);
    read(KYVCST_SESSION_DDNS_SERVER_LIST, &ddnsServerList_, path);
    // The box is refilled even when nothing could be read, so names of an earlier recorder do not
    // stay in it.
    applyToComboBox(serverBox, &ddnsServerList_.DDNS_Server_Name);
    return &ddnsServerList_;
}

DdnsServerCapability* IfSystemCapability::readDdnsServer(const QString& path, int serverIndex) {
    ddnsServer_ = {};
    // Set after the reset, which would wipe it, and before the read, which passes it along inside
    // the record.
    ddnsServer_.serverIndex = serverIndex;
    read(KYVCST_SESSION_DDNS_SERVER, &ddnsServer_, path);
    return &ddnsServer_;
}

QString IfSystemCapability::getListValue(int index, const CapabilityListItem& item) {
    if (index < 0 || index >= entryCount(item)) {
        return {};
    }
    return listEntryText(item, index);
}

void IfSystemCapability::applyToSpinBox(QSpinBox* spinBox, const CapabilityNumberItem* item) {
    if (spinBox == nullptr || item == nullptr) {
        return;
    }
    // A known status also makes the box writable; an unknown one leaves its read-only flag alone.
    if (applyKnownStatus(spinBox, item->status)) {
        spinBox->setReadOnly(false);
    }
    // The range goes in before the value, because a spin box clamps to its range: with Qt's
    // default of 0 to 99, a value of 8000 would end as 99.
    spinBox->setMinimum(item->min);
    spinBox->setMaximum(item->max);
    spinBox->setSingleStep(1);
    spinBox->setValue(item->defaultValue);
}

void IfSystemCapability::applyToLineEdit(const CapabilityTextItem* item, QLineEdit* lineEdit) {
    if (item == nullptr || lineEdit == nullptr) {
        return;
    }
    applyKnownStatus(lineEdit, item->status);
    if (item->length > 0) {
        lineEdit->setText(FixedTextField::read(item->defaultText));
    } else {
        lineEdit->clear();
    }
}

void IfSystemCapability::applyNumberToLineEdit(const CapabilityNumberItem* item, QLineEdit* lineEdit) {
    if (item == nullptr || lineEdit == nullptr) {
        return;
    }
    applyKnownStatus(lineEdit, item->status);
    lineEdit->setText(QString::number(item->defaultValue));
}

void IfSystemCapability::applyToComboBox(QComboBox* comboBox, const CapabilityListItem* item) {
    if (comboBox == nullptr || item == nullptr) {
        return;
    }
    // Clearing, inserting and selecting can each emit the box's index signals, so connected slots
    // run during this call.
    comboBox->clear();
    if (applyKnownStatus(comboBox, item->status)) {
        comboBox->setEditable(false);
    }
    QStringList texts;
    const int count = entryCount(*item);
    for (int index = 0; index < count; ++index) {
        const QByteArray source = listEntryText(*item, index).toUtf8();
        // The list's own text is the translation key; without a translation Qt returns that text
        // unchanged.
        texts.append(QCoreApplication::translate("IfSystemCapability", source.constData()));
    }
    comboBox->insertItems(0, texts);
    // An index outside the list leaves the box with no selection.
    comboBox->setCurrentIndex(item->defaultIndex);
}

void IfSystemCapability::clearList(CapabilityListItem& item, EntryTable& table) {
    // The table is a reference to an array, so sizeof covers all its slots; a pointer parameter
    // would clear only a few bytes.
    std::memset(table, 0, sizeof table);
    item.listValue.entries = table;
}

// "0" is the setup tree's answer when the recorder has no capability file: like the empty path, no file.
bool IfSystemCapability::canRead(const QString& path) {
    if (path.isEmpty() || path == QLatin1String("0")) {
        return false;
    }
    const QFileInfo file(path);
    return file.isFile() && file.isReadable();
}

void IfSystemCapability::read(int typeId, void* record, const QString& path) {
    // An unreadable path leaves the record as its caller reset it, and the caller is not told.
    if (!canRead(path)) {
        return;
    }
    // The record goes in as void*, so the compiler cannot check that typeId belongs to its type;
    // each caller must pair them correctly.
    kyvReadCapabilityFromFile(typeId, record, path.toUtf8().constData());
}
