#pragma once

#include <cstdint>

namespace Quor {

class CapabilityCursor;

// The working record of a Session reader: one Item element of a capability file, its attributes converted
// and its element text. Cleared for every node; a node that is no Item leaves it all zero, with the empty
// name, which no reader wants.
struct ParsedCapabilityItem {
    char name[32];
    char uitype[32];
    int32_t status;
    int32_t max;
    int32_t min;
    int32_t length;
    char listName[128];
    char defaultText[32];
    char text[128];

    // Parses the cursor's node. An Item with at most three attributes takes its element text from the node
    // after it, so the cursor moves on by one node; the next node is then skipped by the caller even when it
    // is no text (an adjacent Item, or the Session's end tag).
    void parse(CapabilityCursor& cursor);
};

} // namespace Quor
