/*
 * Walks an XML file through a libxml2 text reader that the cursor owns, a null reader_ meaning
 * closed. The accessors test that pointer first, so a file that failed to open gives no nodes or
 * attributes.
 */
#include "CapabilityCursor.h"

#include <cstring>

namespace Quor {

namespace {

// Reads are silent: a malformed file just ends the document early.
constexpr int kParseOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET;

const char* text(const xmlChar* value) {
    return reinterpret_cast<const char*>(value);
}

} // namespace

CapabilityCursor::CapabilityCursor(const char* path)
    : path_(path), reader_(xmlReaderForFile(path, nullptr, kParseOptions)) {}

CapabilityCursor::~CapabilityCursor() {
    close();
}

bool CapabilityCursor::next() {
    // libxml2 returns 0 at the end and -1 on an error, and both stop the caller's loop.
    return reader_ && xmlTextReaderRead(reader_) == 1;
}

const char* CapabilityCursor::name() const {
    return reader_ ? text(xmlTextReaderConstName(reader_)) : nullptr;
}

bool CapabilityCursor::nodeIs(const char* wanted) const {
    const char* current = name();
    return current && std::strcmp(current, wanted) == 0;
}

int CapabilityCursor::attributeCount() const {
    return reader_ ? xmlTextReaderAttributeCount(reader_) : 0;
}

XmlString CapabilityCursor::attribute(const char* attributeName) const {
    if (!reader_) {
        return XmlString(nullptr);
    }
    return XmlString(xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(attributeName)));
}

// The text belongs to the reader and must be copied before the cursor moves on.
const char* CapabilityCursor::value() const {
    return reader_ ? text(xmlTextReaderConstValue(reader_)) : nullptr;
}

void CapabilityCursor::rewind() {
    if (reader_ && xmlReaderNewFile(reader_, path_.c_str(), nullptr, kParseOptions) != 0) {
        close();
    }
}

void CapabilityCursor::close() {
    if (reader_) {
        xmlTextReaderClose(reader_);
        xmlFreeTextReader(reader_);
        // Cleared because the destructor closes again after a failed rewind, which would otherwise
        // free the reader twice.
        reader_ = nullptr;
    }
}

} // namespace Quor
