/*
 * Each begin call appends an element under the cursor current_ and moves onto it; each close call
 * adds the text and steps back to the parent, so calls have to nest like the tags they produce.
 * Nodes and copied strings live in the document's memory pool, which beginAction and finish empty.
 * The printed text stays in content_ until the next finish.
 */
#include "XmlMessageWriter.h"

#include <iterator>

#include <rapidxml/rapidxml_print.hpp>

#include "MessageNames.h"
#include "TimeUtility.h"

namespace Quor {

namespace {

std::string decimal(int32_t value) {
    return std::to_string(value);
}

} // namespace

XmlMessageWriter::XmlMessageWriter() : current_(&document_) {}

void XmlMessageWriter::beginAction(int32_t name) {
    document_.clear();
    rapidxml::xml_node<>* declaration = document_.allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(document_.allocate_attribute("version", "1.0"));
    declaration->append_attribute(document_.allocate_attribute("encoding", "utf-8"));
    document_.append_node(declaration);
    // appendElement adds under the cursor, which has to be the document here for Action to become
    // the root.
    current_ = &document_;
    current_ = appendElement("Action", name);
}

void XmlMessageWriter::beginRequest(int32_t name) {
    current_ = appendElement("Request", name);
}

void XmlMessageWriter::beginItem(int32_t name) {
    current_ = appendElement("Item", name);
}

void XmlMessageWriter::addIntAttribute(const char* attributeName, int32_t value) {
    // rapidxml keeps only the pointers it is given, so the name and the temporary number text are
    // copied into the pool first.
    current_->append_attribute(
        document_.allocate_attribute(copyText(attributeName), copyText(decimal(value).c_str())));
}

void XmlMessageWriter::closeWithText(const char* text) {
    // A data node keeps the text even beside child elements, where a node value would not be printed.
    if (text != nullptr && *text != '\0')
        current_->prepend_node(document_.allocate_node(rapidxml::node_data, nullptr, copyText(text)));
    // Closing Action leaves the cursor on the document, which has no parent, so a further close
    // stays there.
    if (current_->parent() != nullptr)
        current_ = current_->parent();
}

void XmlMessageWriter::closeWithUnsigned(uint32_t value) {
    closeWithText(std::to_string(value).c_str());
}

void XmlMessageWriter::closeWithInt(int32_t value) {
    closeWithText(decimal(value).c_str());
}

void XmlMessageWriter::addTimeItem(int32_t type, const KyvTime* time) {
    beginItem(kTimeItem);
    addIntAttribute("type", type);
    if (time == nullptr) {
        closeWithText(nullptr);
        return;
    }
    char text[64];
    formatTimeText(*time, text, sizeof text);
    closeWithText(text);
}

void XmlMessageWriter::finish() {
    // The printer appends through the inserter, so the previous text has to go first.
    content_.clear();
    rapidxml::print(std::back_inserter(content_), document_);
    document_.clear();
    // The clear above frees the element the cursor may have been on.
    current_ = &document_;
}

rapidxml::xml_node<>* XmlMessageWriter::appendElement(const char* elementName, int32_t name) {
    // The element name is not copied, unlike the number: it must stay valid until printing, as the
    // literals passed here do.
    rapidxml::xml_node<>* element = document_.allocate_node(rapidxml::node_element, elementName);
    element->append_attribute(document_.allocate_attribute("name", copyText(decimal(name).c_str())));
    current_->append_node(element);
    return element;
}

const char* XmlMessageWriter::copyText(const char* text) {
    return document_.allocate_string(text);
}

} // namespace Quor
