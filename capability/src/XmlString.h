#pragma once

#include <libxml/xmlmemory.h>

#include <utility>

namespace Quor {

// A string that libxml2 allocated for us (an attribute value), freed with xmlFree; null when absent.
class XmlString {
public:
    explicit XmlString(xmlChar* text) : text_(text) {}
    ~XmlString() { xmlFree(text_); }
    XmlString(XmlString&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    XmlString(const XmlString&) = delete;
    XmlString& operator=(const XmlString&) = delete;
    XmlString& operator=(XmlString&&) = delete;

    bool present() const { return text_ != nullptr; }
    // The text, or null when absent.
    const char* get() const { return reinterpret_cast<const char*>(text_); }

private:
    xmlChar* text_;
};

} // namespace Quor
