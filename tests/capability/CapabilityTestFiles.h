#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuorCapability.h"
#include "ScratchFolder.h"

namespace captest {

// Path of a hand-written fixture of tests/data/capability.
std::string fixture(const std::string& name);

// Capability documents written into a scratch folder for one test.
class CapabilityFiles {
public:
    // Writes <Capability name="test"> with the body; its path.
    std::string document(const std::string& name, const std::string& body) const;

private:
    testsupport::ScratchFolder folder_;
};

// Entry tables linked to list blocks, each followed by a guard block that no read may touch.
class EntryTables {
public:
    explicit EntryTables(int32_t slots) : slots_(slots) {}

    // Links a fresh, zeroed table to the block.
    void link(CapabilityListValue& block);
    bool guardsIntact() const;

private:
    int32_t slots_;
    std::vector<std::unique_ptr<CapabilityListEntry[]>> tables_;
};

// Slot i of a block's table as text.
std::string entry(const CapabilityListValue& block, int slot);

// An Item of the ComboBox form that names a list.
std::string listItemXml(const std::string& item, const std::string& list);

// A ListValue with these entries, indexed from 1.
std::string listXml(const std::string& name, const std::vector<std::string>& entries);

// A value Item: the name and the element text.
std::string valueItemXml(const std::string& item, const std::string& text);

} // namespace captest
