#include "CapabilityTestFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace captest {

namespace {

constexpr char kGuardByte = 0x5A;

} // namespace

std::string fixture(const std::string& name) {
    return std::string(QUOR_CAPABILITY_DATA) + "/" + name;
}

std::string CapabilityFiles::document(const std::string& name, const std::string& body) const {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Capability name=\"test\">\n" +
                             body + "\n</Capability>\n";
    return folder_.write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void EntryTables::link(CapabilityListValue& block) {
    auto table = std::make_unique<CapabilityListEntry[]>(static_cast<size_t>(slots_) + 1);
    std::memset(table[slots_], kGuardByte, sizeof(CapabilityListEntry));
    block.entries = table.get();
    tables_.push_back(std::move(table));
}

bool EntryTables::guardsIntact() const {
    return std::all_of(tables_.begin(), tables_.end(), [this](const auto& table) {
        const char* guard = table[slots_];
        return std::all_of(guard, guard + sizeof(CapabilityListEntry),
                           [](char byte) { return byte == kGuardByte; });
    });
}

std::string entry(const CapabilityListValue& block, int slot) {
    const char* text = block.entries[slot];
    return std::string(text, strnlen(text, sizeof(CapabilityListEntry)));
}

} // namespace captest
