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
};

// One row of a record's table: the Item that fills the field, the field's form, place and width.
struct CapabilityField {
    const char* itemName;
    CapabilityForm form;
    size_t offset;
    size_t width;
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

// The Session name built from a record's input fields; nothing when the inputs allow no read.
using CapabilitySessionNamer = std::optional<std::string> (*)(const void* record);

// Everything the one Session reader needs to fill a record: where to find its Session, the record's fields in
// their order, and the capacity of the entry tables that the caller links to its list items.
struct CapabilityRecordReader {
    const char* sessionName = nullptr;            // the wanted Session, unless built by `nameSession`
    CapabilitySessionNamer nameSession = nullptr; // builds the wanted name from the record's inputs
    std::span<const CapabilityField> fields;
    int32_t listSlots = KYVCST_LIST_SLOTS;
    bool listsAlways = false; // read every list, also those whose item named none (the empty name)
};

} // namespace Quor
