#pragma once

#include <cstdint>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "QuorSDK.h"

namespace Quor {

// Builds a request document step by step: <Action name uid><Request name><Item name ...>text</Item>...
// and prints it into the text that becomes an HTTP body.
class XmlMessageWriter {
public:
    XmlMessageWriter();
    XmlMessageWriter(const XmlMessageWriter&) = delete;
    XmlMessageWriter& operator=(const XmlMessageWriter&) = delete;

    // Starts a new document: the declaration and the root Action; the cursor is on Action.
    void beginAction(int32_t name);
    // Append a child of the current element and move the cursor to it.
    void beginRequest(int32_t name);
    void beginItem(int32_t name);
    void addIntAttribute(const char* attributeName, int32_t value);
    // Set the current element's text (none for a null `text`) and move the cursor to its parent.
    void closeWithText(const char* text);
    void closeWithUnsigned(uint32_t value);
    void closeWithInt(int32_t value);
    // Item 28 with attribute `type` and the time text "<form>-<high>-<low>", empty for a null `time`.
    void addTimeItem(int32_t type, const KyvTime* time);
    // Prints the whole document into the content, open elements included, and clears the document.
    void finish();
    const std::string& getContent() const { return content_; }

private:
    rapidxml::xml_node<>* appendElement(const char* elementName, int32_t name);
    const char* copyText(const char* text);

    rapidxml::xml_document<> document_;
    rapidxml::xml_node<>* current_;
    std::string content_;
};

} // namespace Quor
