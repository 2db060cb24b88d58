/*
 * Fills a caller's record from one Session of a capability XML document, steered by a table whose
 * fields give a byte offset, a form and an Item name. The Session's name comes from the table or
 * from the record's own inputs; the cursor then moves forward to that Session, its Items are
 * written into the matching fields, and the lists that the list fields name are read. All steps
 * share the one cursor, so each starts where the step before it stopped. Lists come last because
 * they need the names and the filled flags that the Item step leaves behind.
 */
#include "CapabilitySessionReader.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CapabilityCursor.h"
#include "CapabilityListReader.h"
#include "CapabilityText.h"
#include "ParsedCapabilityItem.h"

namespace Quor {

namespace {

// The record is untyped here, so a table entry's form and the member at its offset must agree; the
// cast checks neither.
template <typename Form> Form& fieldOf(void* record, const CapabilityField& field) {
    return *reinterpret_cast<Form*>(static_cast<char*>(record) + field.offset);
}

void writeField(void* record, const CapabilityField& field, const ParsedCapabilityItem& item) {
    switch (field.form) {
    case CapabilityForm::Value:
        fieldOf<int32_t>(record, field) = capabilityInteger(item.text);
        break;
    case CapabilityForm::TextValue:
        // The width has to come from the table, as the size of the char array is lost behind a
        // reference to one char.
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
        // Only the list's name is stored; `listValue` stays untouched until readLists follows that
        // name.
        copyCapabilityText(list.listName, sizeof list.listName, item.listName);
        list.defaultIndex = capabilityInteger(item.defaultText);
        break;
    }
    // Maximum and Minimum keep one bound of an Item as a bare integer, so two fields that want the
    // same Item can take one each.
    case CapabilityForm::Maximum:
        fieldOf<int32_t>(record, field) = item.max;
        break;
    case CapabilityForm::Minimum:
        fieldOf<int32_t>(record, field) = item.min;
        break;
    }
}

// The Session names that a read accepts: one, or two alternatives.
struct WantedSession {
    std::string name;
    const char* otherName;

    bool matches(const char* candidate) const {
        return name == candidate || (otherName && std::strcmp(otherName, candidate) == 0);
    }
};

std::optional<WantedSession> wantedSession(const CapabilityRecordReader& reader, const void* record) {
    // A name made from the record's inputs goes before the table's fixed names and has no
    // alternative. No name ends the read before the cursor has moved.
    if (reader.nameSession) {
        std::optional<std::string> name = reader.nameSession(record);
        if (!name) {
            return std::nullopt;
        }
        return WantedSession{std::move(*name), nullptr};
    }
    return WantedSession{reader.sessionName, reader.otherSessionName};
}

bool findSession(CapabilityCursor& cursor, const WantedSession& wanted) {
    while (cursor.next()) {
        // An end tag has no attributes, so the count keeps it from being tried as the start of a
        // Session. On success the cursor stays on the Session node, and readItems begins with the
        // node after it.
        if (cursor.nodeIs("Session") && cursor.attributeCount() > 0) {
            const XmlString name = cursor.attribute("name");
            if (name.present() && wanted.matches(name.get())) {
                return true;
            }
        }
    }
    return false;
}

// The Item names that the fields want for this record's inputs; a field that wants none has no name.
std::vector<std::optional<std::string>> wantedItems(const CapabilityRecordReader& reader,
                                                    const void* record) {
    std::vector<std::optional<std::string>> names;
    names.reserve(reader.fields.size());
    for (const CapabilityField& field : reader.fields) {
        names.push_back(field.nameItem ? field.nameItem(record) : std::optional<std::string>(field.itemName));
    }
    return names;
}

// Fills the fields from the Session's Items; returns which fields were filled.
std::vector<bool> readItems(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record) {
    // Worked out once before the first write, so filling a field cannot change which Items the
    // other fields want.
    const std::vector<std::optional<std::string>> names = wantedItems(reader, record);
    std::vector<bool> seen(reader.fields.size(), false);
    ParsedCapabilityItem item;
    while (cursor.next() && cursor.name() && !cursor.nodeIs("Session")) {
        item.parse(cursor);
        if (item.name[0] == '\0') {
            continue;
        }
        // Called even for an Item that no field wants, and before any field is written from it.
        if (reader.takeItem) {
            reader.takeItem(record, item);
        }
        bool filled = false;
        for (size_t i = 0; i < reader.fields.size(); ++i) {
            const CapabilityField& field = reader.fields[i];
            if (names[i] && *names[i] == item.name && (!field.takes || field.takes(item))) {
                writeField(record, field, item);
                seen[i] = true;
                filled = true;
            }
        }
        // An Item that only `takeItem` saw does not end the walk; it takes one that filled a
        // field.
        if (filled && reader.firstItemOnly) {
            break;
        }
    }
    return seen;
}

void readLists(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record,
               const std::vector<bool>& seen) {
    for (size_t i = 0; i < reader.fields.size(); ++i) {
        const CapabilityField& field = reader.fields[i];
        if (field.form != CapabilityForm::List) {
            continue;
        }
        auto& list = fieldOf<CapabilityListItem>(record, field);
        // When the Item was missing, `listName` still holds what the caller put there, so a name
        // alone does not show that the Item was read; `seen[i]` tells `readsList` that.
        const bool named = reader.listsAlways || list.listName[0] != '\0';
        if (named && (!field.readsList || field.readsList(record, seen[i]))) {
            readCapabilityList(cursor, list.listName, &list.listValue, reader.listSlots);
        }
    }
}

} // namespace

int readCapabilitySession(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record) {
    if (!cursor.isOpen() || !record) {
        return 0;
    }
    const std::optional<WantedSession> session = wantedSession(reader, record);
    if (!session || !findSession(cursor, *session)) {
        return 0;
    }
    const std::vector<bool> seen = readItems(cursor, reader, record);
    readLists(cursor, reader, record, seen);
    // Finding the Session is enough for 1, even when none of its Items filled a field.
    return 1;
}

} // namespace Quor
