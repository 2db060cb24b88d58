/*
 * Parses a request into a rapidxml tree and answers lookups from it. `parse` comes first: it finds
 * the action and its section, and the accessors start from those two pointers. While a pointer is
 * null, they answer -1 or no value.
 */
#include "XmlMessage.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cstring>

namespace emulator {

using Node = rapidxml::xml_node<char>;

namespace {

bool isSection(const Node* node) {
    return std::strcmp(node->name(), "Request") == 0 || std::strcmp(node->name(), "Response") == 0 ||
           std::strcmp(node->name(), "Notify") == 0;
}

// Searches depth first in document order, so an element nested in an earlier sibling wins over a
// later sibling.
Node* findElement(Node* parent, const char* name) {
    for (Node* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        if (std::strcmp(child->name(), name) == 0)
            return child;
        if (Node* found = findElement(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

XmlMessage::XmlMessage() = default;
XmlMessage::~XmlMessage() = default;

bool XmlMessage::parse(const std::string& text) {
    action_ = section_ = nullptr;
    if (text.empty())
        return false;
    // rapidxml parses in place: it needs a writable, zero-terminated buffer, and its nodes point
    // into it. The copy therefore has to stay unchanged as long as the document is used.
    text_.assign(text.begin(), text.end());
    text_.push_back('\0');
    document_ = std::make_unique<rapidxml::xml_document<char>>();
    try {
        document_->parse<0>(text_.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    action_ = findElement(document_.get(), "Action");
    if (!action_)
        return false;
    // Only direct children of the action count, and the first match ends the loop. A missing
    // section is no failure.
    for (Node* child = action_->first_node(); child && !section_; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && isSection(child))
            section_ = child;
    return true;
}

int XmlMessage::actionName() const {
    return numberAttribute(action_, "name");
}

int XmlMessage::sectionName() const {
    return numberAttribute(section_, "name");
}

std::optional<std::string> XmlMessage::itemText(int itemName) const {
    const Node* item = section_ ? findItem(section_, itemName) : nullptr;
    if (!item)
        return std::nullopt;
    return std::string(item->value(), item->value_size());
}

const Node* XmlMessage::findItem(const Node* parent, int itemName) {
    for (const Node* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        if (std::strcmp(child->name(), "Item") == 0 && numberAttribute(child, "name") == itemName)
            return child;
        if (const Node* found = findItem(child, itemName))
            return found;
    }
    return nullptr;
}

int XmlMessage::numberAttribute(const Node* node, const char* name) {
    if (!node)
        return -1;
    const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
    if (!attribute)
        return -1;
    int value = -1;
    const char* begin = attribute->value();
    const char* end = begin + attribute->value_size();
    auto [rest, error] = std::from_chars(begin, end, value);
    // The whole value has to be a non-negative number that fits an int: "007" gives 7, while
    // "12a", "-5" and an empty value give -1.
    return error == std::errc() && rest == end && value >= 0 ? value : -1;
}

} // namespace emulator
