/*
 * Supplies the capability tests with XML documents and with the memory that list blocks point to.
 * The text builders make Items and lists, and document() wraps them in a root element and writes
 * the file. EntryTables owns the tables it links, so it must outlive the use of the blocks.
 */
#include "CapabilityTestFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace captest {

namespace {

// Differs from zero, so a stray terminator or zero fill shows up too.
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
    // The extra entry behind the last slot is the guard; make_unique zeroes the rest.
    auto table = std::make_unique<CapabilityListEntry[]>(static_cast<size_t>(slots_) + 1);
    std::memset(table[slots_], kGuardByte, sizeof(CapabilityListEntry));
    block.entries = table.get();
    // Moving the pointer leaves the array where it is, so block.entries stays valid.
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
    // Stops at the entry's size even if no terminator was written.
    return std::string(text, strnlen(text, sizeof(CapabilityListEntry)));
}

std::string listItemXml(const std::string& item, const std::string& list) {
    return "<Item name=\"" + item + "\" uitype=\"ComboBox\" status=\"1\" listvalue=\"" + list +
           "\" default=\"0\"/>\n";
}

std::string listXml(const std::string& name, const std::vector<std::string>& entries) {
    std::string text = "<ListValue name=\"" + name + "\" number=\"" + std::to_string(entries.size()) +
                       "\" length=\"512\">\n";
    for (size_t index = 1; index <= entries.size(); ++index) {
        const std::string i = std::to_string(index);
        text += "  <Item name=\"" + name + i + "\" index=\"" + i + "\">" + entries[index - 1] + "</Item>\n";
    }
    return text + "</ListValue>\n";
}

std::string valueItemXml(const std::string& item, const std::string& text) {
    return "<Item name=\"" + item + "\">" + text + "</Item>\n";
}

} // namespace captest
