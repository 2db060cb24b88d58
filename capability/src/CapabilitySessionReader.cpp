#include "CapabilitySessionReader.h"

#include <cstring>

#include "CapabilityCursor.h"
#include "CapabilityListReader.h"
#include "CapabilityText.h"
#include "ParsedCapabilityItem.h"

namespace Quor {

namespace {

template <typename Form> Form& fieldOf(void* record, const CapabilityField& field) {
    return *reinterpret_cast<Form*>(static_cast<char*>(record) + field.offset);
}

void writeField(void* record, const CapabilityField& field, const ParsedCapabilityItem& item) {
    switch (field.form) {
    case CapabilityForm::Value:
        fieldOf<int32_t>(record, field) = capabilityInteger(item.text);
        break;
    case CapabilityForm::TextValue:
        copyCapabilityText(&fieldOf<char>(record, field), field.width, item.text);
        break;
    case CapabilityForm::Number: {
        auto& number = fieldOf<CapabilityNumberItem>(record, field);
        copyCapabilityText(number.uitype, sizeof number.uitype, item.uitype);
        number.status = item.status;
        number.max = item.max;
        number.min = item.min;
        number.defaultValue = capabilityInteger(item.defaultText);
        break;
    }
    case CapabilityForm::Text: {
        auto& text = fieldOf<CapabilityTextItem>(record, field);
        copyCapabilityText(text.uitype, sizeof text.uitype, item.uitype);
        text.status = item.status;
        text.length = item.length;
        copyCapabilityText(text.defaultText, sizeof text.defaultText, item.defaultText);
        break;
    }
    case CapabilityForm::List: {
        auto& list = fieldOf<CapabilityListItem>(record, field);
        copyCapabilityText(list.uitype, sizeof list.uitype, item.uitype);
        list.status = item.status;
        copyCapabilityText(list.listName, sizeof list.listName, item.listName);
        list.defaultIndex = capabilityInteger(item.defaultText);
        break;
    }
    }
}

bool findSession(CapabilityCursor& cursor, const std::string& wanted) {
    while (cursor.next()) {
        if (cursor.nodeIs("Session") && cursor.attributeCount() > 0) {
            const XmlString name = cursor.attribute("name");
            if (name.present() && wanted == name.get()) {
                return true;
            }
        }
    }
    return false;
}

void readItems(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record) {
    ParsedCapabilityItem item;
    while (cursor.next() && cursor.name() && !cursor.nodeIs("Session")) {
        item.parse(cursor);
        if (item.name[0] == '\0') {
            continue;
        }
        for (const CapabilityField& field : reader.fields) {
            if (std::strcmp(item.name, field.itemName) == 0) {
                writeField(record, field, item);
            }
        }
    }
}

void readLists(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record) {
    for (const CapabilityField& field : reader.fields) {
        if (field.form != CapabilityForm::List) {
            continue;
        }
        auto& list = fieldOf<CapabilityListItem>(record, field);
        if (reader.listsAlways || list.listName[0] != '\0') {
            readCapabilityList(cursor, list.listName, &list.listValue, reader.listSlots);
        }
    }
}

} // namespace

int readCapabilitySession(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record) {
    if (!cursor.isOpen() || !record) {
        return 0;
    }
    const std::optional<std::string> sessionName =
        reader.nameSession ? reader.nameSession(record) : std::optional<std::string>(reader.sessionName);
    if (!sessionName || !findSession(cursor, *sessionName)) {
        return 0;
    }
    readItems(cursor, reader, record);
    readLists(cursor, reader, record);
    return 1;
}

} // namespace Quor
