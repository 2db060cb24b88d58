#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rapidxml {
template <class Ch> class xml_document;
template <class Ch> class xml_node;
} // namespace rapidxml

namespace emulator {

// A received request document: `Action` name, its first section and the items in it.
class XmlMessage {
public:
    XmlMessage();
    ~XmlMessage();
    XmlMessage(const XmlMessage&) = delete;
    XmlMessage& operator=(const XmlMessage&) = delete;

    // False for empty or malformed text, or text without an `Action` element.
    bool parse(const std::string& text);
    // Decimal attribute values, -1 when absent or not a number.
    int actionName() const;
    int sectionName() const;
    // The text of the first `Item` of that name in the first section, nested items included.
    std::optional<std::string> itemText(int itemName) const;

private:
    static int numberAttribute(const rapidxml::xml_node<char>* node, const char* name);
    static const rapidxml::xml_node<char>* findItem(const rapidxml::xml_node<char>* parent, int itemName);

    std::vector<char> text_;
    std::unique_ptr<rapidxml::xml_document<char>> document_;
    rapidxml::xml_node<char>* action_ = nullptr;
    rapidxml::xml_node<char>* section_ = nullptr;
};

} // namespace emulator
