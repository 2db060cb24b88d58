#pragma once

#include <libxml/xmlwriter.h>

#include <string>

namespace Quor {

// The calls of libxml2's text writer that a conversion makes; a test can make one of them fail.
enum class XmlWriterStep {
    Create,
    StartDocument,
    StartElement,
    WriteAttribute,
    WriteString,
    EndElement,
    EndDocument
};

// libxml2's text writer on one file, for one conversion under capabilityMutex. Every failed call prints its
// diagnostic line on standard output and returns false. Texts that are no UTF-8, or hold control characters,
// are written with U+FFFD in their place.
class CapabilityXmlWriter {
public:
    explicit CapabilityXmlWriter(const std::string& path);
    ~CapabilityXmlWriter();
    CapabilityXmlWriter(const CapabilityXmlWriter&) = delete;
    CapabilityXmlWriter& operator=(const CapabilityXmlWriter&) = delete;

    bool created() const { return writer_ != nullptr; }
    // Version 1.0, encoding "UTF-8", no standalone declaration.
    bool startDocument();
    bool startElement(const char* name);
    bool writeAttribute(const char* name, const std::string& value);
    bool writeString(const std::string& text);
    bool endElement();
    bool endDocument();
    // Frees the writer, which closes the file.
    void release();

    // Test seam: the `occurrence`-th call (from 1) of `step` in every later conversion fails as if libxml2
    // had failed; occurrence 0 ends that.
    static void failStepForTesting(XmlWriterStep step, int occurrence);

private:
    bool succeeded(XmlWriterStep step, int result);

    xmlTextWriterPtr writer_ = nullptr;
    int calls_[static_cast<int>(XmlWriterStep::EndDocument) + 1] = {};
};

} // namespace Quor
