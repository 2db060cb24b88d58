/*
 * Loads a protocol's models into four parallel tables, one for the names and three for per-model
 * columns, and looks a model up in them. The record handed to the library only points at these
 * tables, so read clears both and links them again before the four file reads. A row number means
 * the same model in each table.
 */
#include "interface/setup/camera/IfCameraIpCamModelList.h"

#include <algorithm>
#include <cstring>

IfCameraIpCamModelList::IfCameraIpCamModelList() : record(&capability) {}

// Comparing the lengths first rules out prefixes: an entry "AB" has length 2 and does not match
// "ABC" with 3. strnlen stops at the entry's width, so an entry without a zero byte is not
// overrun.
bool IfCameraIpCamModelList::entryEquals(const CapabilityListEntry& entry, const QByteArray& text) {
    const size_t length = strnlen(entry, sizeof(CapabilityListEntry));
    return length == static_cast<size_t>(text.size()) && std::memcmp(entry, text.constData(), length) == 0;
}

void IfCameraIpCamModelList::setFilePath(const QString& path) {
    filePath.set(path);
}

void IfCameraIpCamModelList::read() {
    if (record == nullptr) {
        return;
    }
    *record = IpCamModelListCapability{};
    for (Table* table : {&models, &multiStream, &advSetting, &analog}) {
        std::memset(table->data(), 0, sizeof(Table));
    }
    record->MODEL.listValue.entries = models.data();
    record->multiStreamColumn = multiStream.data();
    record->advSettingColumn = advSetting.data();
    record->analogColumn = analog.data();
    if (filePath.namesNoFile()) {
        return;
    }
    for (int typeId : {KYVCST_SESSION_IPCAM_MODEL_LIST, KYVCST_SESSION_IPCAM_MULTI_STREAM,
                       KYVCST_SESSION_IPCAM_ADV_SETTING, KYVCST_SESSION_IPCAM_ANALOG}) {
        kyvReadCapabilityFromFile(typeId, record, filePath.text());
    }
}

bool IfCameraIpCamModelList::isAnalogModel(const QString& name) const {
    const QByteArray model = name.toUtf8();
    // The count comes from the file, so it is held to the table size; -1 gives no rows.
    const int count = std::clamp<int>(capability.MODEL.listValue.count, 0, kRows);
    for (int row = 0; row < count; ++row) {
        if (entryEquals(models[static_cast<size_t>(row)], model) &&
            entryEquals(analog[static_cast<size_t>(row)], QByteArrayLiteral("YES"))) {
            return true;
        }
    }
    return false;
}
