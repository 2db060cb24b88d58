#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "QuorSDK.h"

namespace Quor {

// Walks a reply or notification: the Action element, its sections (Response, Request, Notify) and their
// Items, nested ones included, with cursors. Names are compared exactly.
class XmlMessageReader {
public:
    // Deeper documents are refused before parsing; recorder messages nest a few levels.
    static constexpr int kMaxNesting = 256;

    XmlMessageReader();
    XmlMessageReader(const XmlMessageReader&) = delete;
    XmlMessageReader& operator=(const XmlMessageReader&) = delete;

    // Parses a copy of `text`; true when it is well-formed and holds an Action element, whose name
    // attribute goes to `actionName`. The cursor is then on Action.
    bool parse(std::string_view text, int32_t& actionName);
    // Moves to the next section within Action, in document order; false when there is none.
    bool nextSection(int32_t& name);
    // Moves to the next Item within the current section, nested Items included; false when there is none.
    bool nextItem(int32_t& name);
    // Steps through the current element's attributes; `value` is the decimal value, or -1 when the text
    // does not begin with a digit. The views stay valid until the next parse or clear.
    bool nextAttribute(std::string_view& attributeName, int32_t& value);
    // The named attribute of the current element; -1 when absent or not beginning with a digit.
    int32_t getIntAttribute(const char* attributeName) const;
    // The current element's text, cut to `size` - 1 characters and always terminated.
    void copyText(char* buffer, size_t size) const;
    // Set the value from the current element's text when it is a number; otherwise leave it.
    void readUnsigned(uint32_t& value) const;
    void readInt(int32_t& value) const;
    // "<form>-<high>-<low>": an unknown form sets type -1 and stops; other fields are set when present.
    void readTime(KyvTime& time) const;
    void clear();

private:
    using Node = rapidxml::xml_node<>;

    bool moveTo(const Node* boundary, bool (*matches)(const Node&), int32_t& name);
    std::string_view currentText() const;

    std::vector<char> text_;
    rapidxml::xml_document<> document_;
    Node* action_ = nullptr;
    Node* section_ = nullptr;
    Node* cursor_ = nullptr;
    rapidxml::xml_attribute<>* attribute_ = nullptr;
    bool attributeWalkStarted_ = false;
};

} // namespace Quor
