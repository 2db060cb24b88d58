#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "QuorCapability.h"

namespace Quor {

// How a record field is filled from the Item of its name.
enum class CapabilityForm : uint8_t {
    Value,     // int32 from the element text
    TextValue, // char[n] copied from the element text
    Number,    // CapabilityNumberItem
    Text,      // CapabilityTextItem
    List,      // CapabilityListItem; its list is read after the Session
    Maximum,   // int32 from the Item's max attribute
    Minimum,   // int32 from the Item's min attribute
};

struct ParsedCapabilityItem;

// A wanted Session or Item name built from a record's input fields; nothing when the inputs want none.
using CapabilityNamer = std::optional<std::string> (*)(const void* record);

// Whether an Item whose name a field wants fills that field (one Item may fill one of two fields by its
// form).
using CapabilityItemTest = bool (*)(const ParsedCapabilityItem& item);

// Whether a list item's list is read after the Session, by the record's inputs and whether its Item was seen.
using CapabilityListTest = bool (*)(const void* record, bool itemSeen);

// Takes every Item of the Session, for records whose Items are not fixed fields (the model columns).
using CapabilityItemSink = void (*)(void* record, const ParsedCapabilityItem& item);

// One row of a record's table: the Item that fills the field, the field's form, place and width, and for the
// few fields that need them, a name built from the inputs and the conditions of the Item and of its list.
struct CapabilityField {
    const char* itemName;
    CapabilityForm form;
    size_t offset;
    size_t width;
    CapabilityNamer nameItem = nullptr;     // replaces itemName
    CapabilityItemTest takes = nullptr;     // all Items of the name, when null
    CapabilityListTest readsList = nullptr; // read whenever the list is named, when null
};

template <typename Field> constexpr CapabilityForm capabilityFormOf() {
    if constexpr (std::is_same_v<Field, int32_t>) {
        return CapabilityForm::Value;
    } else if constexpr (std::is_same_v<Field, CapabilityNumberItem>) {
        return CapabilityForm::Number;
    } else if constexpr (std::is_same_v<Field, CapabilityTextItem>) {
        return CapabilityForm::Text;
    } else if constexpr (std::is_same_v<Field, CapabilityListItem>) {
        return CapabilityForm::List;
    } else {
        static_assert(std::is_array_v<Field> && std::is_same_v<std::remove_extent_t<Field>, char>,
                      "a record field is an int32, a char array or an item form");
        return CapabilityForm::TextValue;
    }
}

// The table row of a record field whose name is its Item's name; the form follows from the field's type.
template <typename Field> constexpr CapabilityField capabilityField(const char* itemName, size_t offset) {
    return {itemName, capabilityFormOf<Field>(), offset, sizeof(Field)};
}

#define CAPABILITY_FIELD(Record, Field)                                                                      \
    ::Quor::capabilityField<decltype(Record::Field)>(#Field, offsetof(Record, Field))

// A field whose Item name is no C name ("Flicker1.MaxShutter").
#define CAPABILITY_NAMED_FIELD(Record, Field, itemName)                                                      \
    ::Quor::capabilityField<decltype(Record::Field)>(itemName, offsetof(Record, Field))

// A field filled from the Item that `namer` names by the record's inputs.
#define CAPABILITY_INPUT_NAMED_FIELD(Record, Field, namer)                                                   \
    ::Quor::withItemNamer(::Quor::capabilityField<decltype(Record::Field)>("", offsetof(Record, Field)),     \
                          namer)

constexpr CapabilityField withItemNamer(CapabilityField field, CapabilityNamer namer) {
    field.nameItem = namer;
    return field;
}

constexpr CapabilityField withForm(CapabilityField field, CapabilityForm form) {
    field.form = form;
    return field;
}

constexpr CapabilityField withItemTest(CapabilityField field, CapabilityItemTest takes) {
    field.takes = takes;
    return field;
}

constexpr CapabilityField withListTest(CapabilityField field, CapabilityListTest readsList) {
    field.readsList = readsList;
    return field;
}

// Everything the one Session reader needs to fill a record: where to find its Session, the record's fields in
// their order, and the capacity of the entry tables that the caller links to its list items.
struct CapabilityRecordReader {
    const char* sessionName = nullptr;      // the wanted Session, unless built by `nameSession`
    const char* otherSessionName = nullptr; // a second accepted name: the first Session with either is read
    CapabilityNamer nameSession = nullptr;  // builds the wanted name from the record's inputs
    std::span<const CapabilityField> fields = {};
    int32_t listSlots = KYVCST_LIST_SLOTS;
    bool listsAlways = false;   // read every list, also those whose item named none (the empty name)
    bool firstItemOnly = false; // leave the Session at the first Item that fills a field
    CapabilityItemSink takeItem = nullptr; // given every Item of the Session besides the fields
};

} // namespace Quor
