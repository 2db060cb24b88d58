/*
 * Parses the XML of one settings request into plain values that outlive the parser. The Action's
 * name and uid are read first, then its Request children in document order, each with its Item
 * children. A name that is absent or no number becomes -1, while such a group or uid stays unset.
 * The attributes for the reply's Action are built from what the last successful parse kept.
 */
#include "SettingDocument.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cstring>

namespace emulator {

namespace {

using Node = rapidxml::xml_node<char>;

std::optional<int> intAttribute(const Node& node, const char* name) {
    const rapidxml::xml_attribute<char>* attribute = node.first_attribute(name);
    if (!attribute)
        return std::nullopt;
    int value = 0;
    const char* end = attribute->value() + attribute->value_size();
    auto [rest, error] = std::from_chars(attribute->value(), end, value);
    // The number has to fill the whole value: "12" gives 12, while "12a", "+12" and a number too
    // large for int give nothing.
    if (error != std::errc() || rest != end || attribute->value_size() == 0)
        return std::nullopt;
    return value;
}

bool named(const Node& node, const char* name) {
    return node.type() == rapidxml::node_element && std::strcmp(node.name(), name) == 0;
}

SettingDocument::Item itemOf(const Node& node) {
    SettingDocument::Item item;
    item.name = intAttribute(node, "name").value_or(-1);
    for (auto* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute())
        if (std::strcmp(attribute->name(), "name") != 0)
            item.attributes.emplace_back(attribute->name(), attribute->value());
    item.text.assign(node.value(), node.value_size());
    return item;
}

SettingDocument::Request requestOf(const Node& node) {
    SettingDocument::Request request;
    request.name = intAttribute(node, "name").value_or(-1);
    request.group = intAttribute(node, "group");
    request.uid = intAttribute(node, "uid");
    for (const Node* child = node.first_node(); child; child = child->next_sibling())
        if (named(*child, "Item"))
            request.items.push_back(itemOf(*child));
    return request;
}

} // namespace

bool SettingDocument::parse(const std::string& text) {
    requests_.clear();
    // rapidxml parses in place: it writes into this buffer, needs the closing zero and leaves
    // names and values pointing into it. Whatever is kept must therefore be copied into strings
    // before the buffer goes.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    try {
        // Without data nodes an element's text is read from its own value, as itemOf does. A
        // closing tag that doesn't match its opening tag counts as a parse error.
        document.parse<rapidxml::parse_no_data_nodes | rapidxml::parse_validate_closing_tags>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    const Node* action = document.first_node("Action");
    if (!action)
        return false;
    actionName_ = intAttribute(*action, "name").value_or(-1);
    const rapidxml::xml_attribute<char>* uid = action->first_attribute("uid");
    actionUid_ = uid ? std::string(uid->value(), uid->value_size()) : std::string();
    for (const Node* child = action->first_node(); child; child = child->next_sibling())
        if (named(*child, "Request"))
            requests_.push_back(requestOf(*child));
    return true;
}

SettingRecord::Attributes SettingDocument::replyActionAttributes() const {
    SettingRecord::Attributes attributes{{"name", std::to_string(actionName_)}};
    if (!actionUid_.empty())
        attributes.emplace_back("uid", actionUid_);
    return attributes;
}

} // namespace emulator
