/*
 * Turns the cursor's current node into one flat record. parse clears the record, leaves it so
 * unless the node is an Item with attributes, and then fills it through two helpers for bounded
 * text and integers. The element text comes last, because fetching it moves the cursor off the
 * Item whose attributes are being read.
 */
#include "ParsedCapabilityItem.h"

#include "CapabilityCursor.h"
#include "CapabilityText.h"

namespace Quor {

namespace {

// Above this many attributes an Item carries no element text that the reader takes.
constexpr int kMostAttributesWithText = 3;

template <size_t width>
void copyAttribute(const CapabilityCursor& cursor, const char* attributeName, char (&field)[width]) {
    copyCapabilityText(field, width, cursor.attribute(attributeName).get());
}

int32_t integerAttribute(const CapabilityCursor& cursor, const char* attributeName) {
    return capabilityInteger(cursor.attribute(attributeName).get());
}

} // namespace

void ParsedCapabilityItem::parse(CapabilityCursor& cursor) {
    *this = {};
    if (!cursor.nodeIs("Item")) {
        return;
    }
    const int attributes = cursor.attributeCount();
    if (attributes < 1) {
        return;
    }
    copyAttribute(cursor, "name", name);
    if (attributes > 1) {
        copyAttribute(cursor, "uitype", uitype);
        status = integerAttribute(cursor, "status");
        max = integerAttribute(cursor, "max");
        min = integerAttribute(cursor, "min");
        length = integerAttribute(cursor, "length");
        copyAttribute(cursor, "listvalue", listName);
        copyAttribute(cursor, "default", defaultText);
    }
    // The count is tested first, so with four or more attributes next() is not called and the
    // cursor stays on the Item.
    if (attributes <= kMostAttributesWithText && cursor.next() && cursor.nodeIs("#text")) {
        copyCapabilityText(text, sizeof text, cursor.value());
    }
}

} // namespace Quor
