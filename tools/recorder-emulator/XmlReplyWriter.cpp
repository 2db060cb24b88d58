/*
 * Appends markup to one growing string, with a stack of open element names that supplies both the
 * indentation and the closing tags. Attribute values and leaf text are escaped on the way in;
 * element and attribute names are written as given.
 */
#include "XmlReplyWriter.h"

namespace emulator {

XmlReplyWriter::XmlReplyWriter() : text_("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") {}

void XmlReplyWriter::open(const std::string& element, const Attributes& attributes) {
    text_ += startTag(element, attributes) + ">\n";
    open_.push_back(element);
}

void XmlReplyWriter::leaf(const std::string& element, const Attributes& attributes, const std::string& text) {
    text_ += startTag(element, attributes);
    text_ += text.empty() ? "/>\n" : ">" + escape(text) + "</" + element + ">\n";
}

void XmlReplyWriter::close() {
    if (open_.empty())
        return;
    // The name is popped first so that the closing tag gets the indentation of its opening tag:
    // with two elements open, the inner one closes behind one tab.
    std::string element = std::move(open_.back());
    open_.pop_back();
    text_ += std::string(open_.size(), '\t') + "</" + element + ">\n";
}

std::string XmlReplyWriter::finish() {
    while (!open_.empty())
        close();
    return text_;
}

std::string XmlReplyWriter::startTag(const std::string& element, const Attributes& attributes) const {
    std::string tag = std::string(open_.size(), '\t') + "<" + element;
    for (const auto& [name, value] : attributes)
        tag += " " + name + "=\"" + escape(value) + "\"";
    return tag;
}

std::string XmlReplyWriter::escape(const std::string& text) {
    std::string escaped;
    for (char letter : text) {
        // Each input character is looked at once, so the ampersands of inserted entities are not
        // escaped again.
        switch (letter) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += letter;
        }
    }
    return escaped;
}

} // namespace emulator
