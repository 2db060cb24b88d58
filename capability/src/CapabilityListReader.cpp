/*
 * Fills a caller's list block in a single forward pass over the cursor's nodes. A matching
 * ListValue sets the count and opens the list, an Item's index is remembered, and the next text
 * node is stored under that index. The entry numbered as the count ends the pass.
 */
#include "CapabilityListReader.h"

#include <algorithm>
#include <cstring>

#include "CapabilityCursor.h"
#include "CapabilityText.h"

namespace Quor {

namespace {

// One list read in progress. `count` is the list's count as the file gives it; the block keeps it bounded.
class ListRead {
public:
    ListRead(CapabilityCursor& cursor, const char* listName, CapabilityListValue& block, int32_t slots)
        : cursor_(cursor), listName_(listName), block_(block), slots_(slots), count_(block.count) {}

    void run() {
        while (!done_ && cursor_.next()) {
            // End tags report no attributes, so a closing ListValue or Item is not taken for an
            // opening one.
            if (cursor_.attributeCount() > 0) {
                if (cursor_.nodeIs("ListValue")) {
                    takeListValue();
                } else if (inList_ && cursor_.nodeIs("Item")) {
                    takeIndex();
                }
            } else if (cursor_.nodeIs("#text")) {
                takeEntry();
            }
        }
    }

private:
    void takeListValue() {
        const XmlString name = cursor_.attribute("name");
        if (!name.present() || std::strcmp(name.get(), listName_) != 0) {
            return;
        }
        const XmlString number = cursor_.attribute("number");
        if (number.present()) {
            count_ = capabilityInteger(number.get());
            // count_ keeps the file's number while the block gets the bounded one. With number 10
            // and 4 slots the block says 4, entries 5 to 10 are passed over, and entry 10 still
            // ends the read.
            block_.count = std::clamp(count_, 0, slots_);
        }
        const XmlString length = cursor_.attribute("length");
        if (length.present()) {
            block_.length = capabilityInteger(length.get());
        }
        inList_ = true;
    }

    void takeIndex() {
        const XmlString index = cursor_.attribute("index");
        if (index.present()) {
            index_ = capabilityInteger(index.get());
        }
    }

    // An index outside 1..count is kept, so the text that follows it is ignored too.
    void takeEntry() {
        if (index_ < 1 || index_ > count_) {
            return;
        }
        if (index_ <= slots_ && block_.entries) {
            copyCapabilityText(block_.entries[index_ - 1], KYVCST_LIST_ENTRY_SIZE, cursor_.value());
        }
        if (index_ == count_) {
            done_ = true;
            inList_ = false;
        }
        // One index serves one text: without the reset, the whitespace between this Item and the
        // next would be copied over the entry.
        index_ = -1;
    }

    CapabilityCursor& cursor_;
    const char* listName_;
    CapabilityListValue& block_;
    const int32_t slots_;
    int32_t count_;
    int32_t index_ = -1;
    bool inList_ = false;
    bool done_ = false;
};

} // namespace

int readCapabilityList(CapabilityCursor& cursor, const char* listName, CapabilityListValue* block,
                       int32_t slots) {
    if (!cursor.isOpen() || !listName || !block) {
        return 0;
    }
    ListRead(cursor, listName, *block, slots).run();
    return 1;
}

} // namespace Quor
