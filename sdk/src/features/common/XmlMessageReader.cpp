/*
 * Parses an XML message into a tree and walks it forward with cursors. A scan of the raw text
 * first bounds the nesting; then the text is copied, parsed in place and searched for its Action
 * element. Sections are sought below Action and Items below the current section, both continuing
 * from one shared cursor in document order. The reading methods work on the element under that
 * cursor. Nodes and views point into the reader's own copy of the text, so a new parse or a clear
 * ends their use.
 */
#include "XmlMessageReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Quor {

namespace {

using Node = rapidxml::xml_node<>;

// Without data nodes an element's text is found in its own value, where currentText reads it, and
// the tree walk meets no separate text nodes.
constexpr int kParseFlags = rapidxml::parse_no_data_nodes | rapidxml::parse_validate_closing_tags;

bool startsWithDigit(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// Reads a leading number and ignores what follows it: "12abc" gives 12. `value` is untouched on
// failure, also when the number does not fit its type.
template <class Number> bool readNumber(std::string_view text, Number& value) {
    Number parsed{};
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    (void)rest;
    if (error != std::errc())
        return false;
    value = parsed;
    return true;
}

int32_t decimalOrMinusOne(std::string_view text) {
    int32_t value = -1;
    // The digit test also turns negative text such as "-5" into -1.
    if (!startsWithDigit(text) || !readNumber(text, value))
        return -1;
    return value;
}

std::string_view nameOf(const Node& node) {
    return {node.name(), node.name_size()};
}

bool isAction(const Node& node) {
    return nameOf(node) == "Action";
}

bool isSection(const Node& node) {
    std::string_view name = nameOf(node);
    return name == "Response" || name == "Request" || name == "Notify";
}

bool isItem(const Node& node) {
    return nameOf(node) == "Item";
}

int32_t nameAttributeOf(const Node& node) {
    const rapidxml::xml_attribute<>* attribute = node.first_attribute("name");
    return attribute ? decimalOrMinusOne({attribute->value(), attribute->value_size()}) : -1;
}

// Document order below `boundary`: first child, else next sibling, else the next sibling of an ancestor.
Node* nextInDocumentOrder(Node* node, const Node* boundary) {
    if (Node* child = node->first_node())
        return child;
    // Climbing ends at the boundary, so its own siblings are not visited. With A holding B and D,
    // and B holding C, the step after C climbs to B and goes on to D; after D it reaches A and
    // returns null.
    while (node != boundary) {
        if (Node* sibling = node->next_sibling())
            return sibling;
        node = node->parent();
        if (node == nullptr)
            return nullptr;
    }
    return nullptr;
}

// A missing marker yields npos, which ends the scan in nestsDeeperThan.
size_t skipPast(std::string_view text, size_t from, std::string_view marker) {
    size_t found = text.find(marker, from);
    return found == std::string_view::npos ? found : found + marker.size();
}

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters that end an element name and an attribute name for the parser.
bool endsElementName(char c) {
    return isXmlBlank(c) || c == '/' || c == '>' || c == '?';
}
// An attribute name also ends at '<', '=' and '!', which an element name may contain.
bool endsAttributeName(char c) {
    return endsElementName(c) || c == '<' || c == '=' || c == '!';
}

size_t skipXmlBlanks(std::string_view text, size_t from) {
    while (from < text.size() && isXmlBlank(text[from]))
        ++from;
    return from;
}

// Past the attribute that starts at `from`: name, '=', quoted value; npos where the parser fails.
size_t skipAttribute(std::string_view text, size_t from) {
    while (from < text.size() && !endsAttributeName(text[from]))
        ++from;
    size_t at = skipXmlBlanks(text, from);
    if (at == text.size() || text[at] != '=')
        return std::string_view::npos;
    at = skipXmlBlanks(text, at + 1);
    if (at == text.size() || (text[at] != '"' && text[at] != '\''))
        return std::string_view::npos;
    // The value ends at the same kind of quote that opened it. Skipping it whole keeps a '>'
    // inside, as in a="x>y", from ending the tag.
    size_t valueEnd = text.find(text[at], at + 1);
    return valueEnd == std::string_view::npos ? valueEnd : valueEnd + 1;
}

// The '>' of the start tag opened at `from` as the parser reads it (name, attributes, then '>' or "/>");
// npos where the parser fails.
size_t tagEnd(std::string_view text, size_t from) {
    size_t at = from + 1;
    while (at < text.size() && !endsElementName(text[at]))
        ++at;
    // No name after '<' is a parse failure, not an empty tag.
    if (at == from + 1)
        return std::string_view::npos;
    at = skipXmlBlanks(text, at);
    while (at < text.size() && !endsAttributeName(text[at])) {
        at = skipAttribute(text, at);
        if (at == std::string_view::npos)
            return at;
        at = skipXmlBlanks(text, at);
    }
    if (at < text.size() && text[at] == '>')
        return at;
    // For "/>" the index of the '>' is returned, so the caller recognises a self-closing tag by
    // the character before it.
    if (at + 1 < text.size() && text[at] == '/' && text[at + 1] == '>')
        return at + 1;
    return std::string_view::npos;
}

bool startsDoctype(std::string_view text) {
    // The length test comes first so that reading index 9, the character after the keyword, stays
    // in range.
    return text.size() > 9 && text.starts_with("<!DOCTYPE") && isXmlBlank(text[9]);
}

// Past the '>' that ends a document type declaration, the one outside its bracketed parts; npos when none.
size_t skipDoctype(std::string_view text, size_t from) {
    int brackets = 0;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '[')
            ++brackets;
        else if (text[i] == ']' && brackets > 0)
            --brackets;
        else if (text[i] == '>' && brackets == 0)
            return i + 1;
    }
    return std::string_view::npos;
}

// The parser recurses once per level: a hostile document must not be able to exhaust the stack. The text
// is read as the parser reads it, up to its first NUL and up to where the parser fails, so that nothing
// the parser takes for a tag is hidden from the count and no tag that it skips counts.
bool nestsDeeperThan(std::string_view text, int limit) {
    text = text.substr(0, text.find('\0'));
    int depth = 0;
    size_t at = text.find('<');
    while (at != std::string_view::npos) {
        std::string_view rest = text.substr(at);
        size_t next;
        // The specific forms must be tested before the general "<!" branch below: a comment or
        // CDATA section may contain '>' and would otherwise end too early, exposing its content as
        // tags.
        if (rest.starts_with("<!--")) {
            next = skipPast(text, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            next = skipPast(text, at + 9, "]]>");
        } else if (startsDoctype(rest)) {
            // Ten characters are passed: the nine of "<!DOCTYPE" and the blank after it.
            next = skipDoctype(text, at + 10);
        } else if (rest.starts_with("<?")) {
            next = skipPast(text, at + 2, "?>");
        } else if (rest.starts_with("<!")) {
            next = skipPast(text, at + 2, ">");
        } else if (rest.starts_with("</")) {
            --depth;
            next = skipPast(text, at, ">");
        } else {
            size_t end = tagEnd(text, at);
            // The parser stops at the same place, so nothing deeper is reached; the parse itself
            // then rejects the document.
            if (end == std::string_view::npos)
                return false;
            // A self-closing tag opens no level and is not counted. With a limit of 256, the 257th
            // element open at once is refused.
            if (text[end - 1] != '/' && ++depth > limit)
                return true;
            next = end + 1;
        }
        at = next == std::string_view::npos ? next : text.find('<', next);
    }
    return false;
}

} // namespace

XmlMessageReader::XmlMessageReader() = default;

bool XmlMessageReader::parse(std::string_view text, int32_t& actionName) {
    // Earlier nodes point into text_, so they are dropped before it is refilled.
    clear();
    if (text.empty() || nestsDeeperThan(text, kMaxNesting))
        return false;
    text_.assign(text.begin(), text.end());
    // rapidxml works in place on NUL-terminated text and modifies it, hence the private,
    // terminated copy. text_ must not be changed or resized while the document is in use.
    text_.push_back('\0');
    try {
        document_.parse<kParseFlags>(text_.data());
    } catch (const rapidxml::parse_error&) {
        // A failed parse may leave part of a tree behind; clearing makes the later calls report
        // that there is nothing to read.
        clear();
        return false;
    }
    Node* node = &document_;
    // The search starts at the document node and stops at the first Action at any depth.
    // `actionName` is written only if one is found.
    while ((node = nextInDocumentOrder(node, &document_)) != nullptr && !isAction(*node)) {
    }
    if (node == nullptr) {
        clear();
        return false;
    }
    action_ = node;
    cursor_ = node;
    actionName = nameAttributeOf(*node);
    return true;
}

// Continues from the cursor, wherever nextItem left it, so Items not yet read are passed over. The
// new section becomes the boundary for nextItem; when none is left, the old section and cursor
// stay.
bool XmlMessageReader::nextSection(int32_t& name) {
    if (!moveTo(action_, isSection, name))
        return false;
    section_ = cursor_;
    return true;
}

bool XmlMessageReader::nextItem(int32_t& name) {
    // Before the first successful nextSection there is no section, and moveTo returns false.
    return moveTo(section_, isItem, name);
}

bool XmlMessageReader::moveTo(const Node* boundary, bool (*matches)(const Node&), int32_t& name) {
    if (boundary == nullptr || cursor_ == nullptr)
        return false;
    // The cursor is the boundary itself or lies below it, which the climb in nextInDocumentOrder
    // needs in order to stop there.
    Node* node = cursor_;
    while ((node = nextInDocumentOrder(node, boundary)) != nullptr) {
        if (node->type() == rapidxml::node_element && matches(*node)) {
            cursor_ = node;
            // A new element starts a new attribute walk; the old position belongs to the previous
            // element.
            attribute_ = nullptr;
            attributeWalkStarted_ = false;
            name = nameAttributeOf(*node);
            return true;
        }
    }
    // The cursor has not moved, so after the last Item the current element is still that Item and
    // nextSection can go on from it.
    return false;
}

bool XmlMessageReader::nextAttribute(std::string_view& attributeName, int32_t& value) {
    if (cursor_ == nullptr)
        return false;
    // A null attribute_ means either not begun or finished; the flag tells them apart, so that a
    // finished walk keeps returning false instead of starting over.
    if (!attributeWalkStarted_)
        attribute_ = cursor_->first_attribute();
    else if (attribute_ != nullptr)
        attribute_ = attribute_->next_attribute();
    attributeWalkStarted_ = true;
    if (attribute_ == nullptr)
        return false;
    attributeName = {attribute_->name(), attribute_->name_size()};
    value = decimalOrMinusOne({attribute_->value(), attribute_->value_size()});
    return true;
}

int32_t XmlMessageReader::getIntAttribute(const char* attributeName) const {
    if (cursor_ == nullptr || attributeName == nullptr)
        return -1;
    // Looked up by name on the element, so a walk with nextAttribute in progress keeps its place.
    const rapidxml::xml_attribute<>* attribute = cursor_->first_attribute(attributeName);
    return attribute ? decimalOrMinusOne({attribute->value(), attribute->value_size()}) : -1;
}

std::string_view XmlMessageReader::currentText() const {
    if (cursor_ == nullptr)
        return {};
    return {cursor_->value(), cursor_->value_size()};
}

void XmlMessageReader::copyText(char* buffer, size_t size) const {
    if (buffer == nullptr || size == 0)
        return;
    std::string_view text = currentText();
    // One byte is reserved for the terminator: a buffer of 8 takes at most 7 characters. The cut
    // is by bytes and may split a UTF-8 character.
    size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void XmlMessageReader::readUnsigned(uint32_t& value) const {
    std::string_view text = currentText();
    if (startsWithDigit(text))
        readNumber(text, value);
}

void XmlMessageReader::readInt(int32_t& value) const {
    std::string_view text = currentText();
    // A minus sign counts only with a digit after it: "-5" is read, while "-" leaves the value
    // alone.
    if (startsWithDigit(text) || (text.size() > 1 && text[0] == '-' && startsWithDigit(text.substr(1))))
        readNumber(text, value);
}

void XmlMessageReader::readTime(KyvTime& time) const {
    std::string_view text = currentText();
    // Without a dash the whole text is the form, so "WINDOWS" sets the type and leaves both
    // numbers as they were.
    size_t formEnd = std::min(text.find('-'), text.size());
    std::string_view form = text.substr(0, formEnd);
    if (form == "LINUX") {
        time.type = KYV_TIME_LINUX;
    } else if (form == "WINDOWS") {
        time.type = KYV_TIME_WINDOWS;
    } else if (form == "IOS") {
        time.type = KYV_TIME_IOS;
    } else {
        time.type = KYV_TIME_UNKNOWN;
        return;
    }
    // The start is limited to the text's length because substr throws when it begins beyond the
    // end. "LINUX-100-5" leaves "100-5" here, split again into 100 and 5.
    std::string_view rest = text.substr(std::min(formEnd + 1, text.size()));
    size_t highEnd = std::min(rest.find('-'), rest.size());
    std::string_view high = rest.substr(0, highEnd);
    if (startsWithDigit(high))
        readNumber(high, time.high);
    std::string_view low = rest.substr(std::min(highEnd + 1, rest.size()));
    if (startsWithDigit(low))
        readNumber(low, time.low);
}

void XmlMessageReader::clear() {
    // Clearing the document frees its nodes, so every cursor into it has to be reset as well.
    document_.clear();
    text_.clear();
    action_ = nullptr;
    section_ = nullptr;
    cursor_ = nullptr;
    attribute_ = nullptr;
    attributeWalkStarted_ = false;
}

} // namespace Quor
