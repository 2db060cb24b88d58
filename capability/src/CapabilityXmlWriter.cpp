/*
 * Wraps libxml2's text writer so that its writing calls pass one check, `succeeded`, which counts
 * them per step, prints a diagnostic on failure and lets a test force one. Attribute values and
 * strings go through `carriable` first, while element and attribute names are handed over as they
 * are. A caller checks `created()`, starts the document, nests its elements and ends the document
 * before the writer is released. The forced fault is shared by all writers, but the call counts
 * belong to one writer.
 */
#include "CapabilityXmlWriter.h"

#include <cstdio>

namespace Quor {

namespace {

// Occurrence 0 forces nothing, because call counts start at 1.
struct ForcedFault {
    XmlWriterStep step = XmlWriterStep::Create;
    int occurrence = 0;
};

ForcedFault forcedFault;

const char* diagnostic(XmlWriterStep step) {
    switch (step) {
    case XmlWriterStep::Create:
        return "testXmlwriterFilename: Error creating the xml writer\n";
    case XmlWriterStep::StartDocument:
        return "testXmlwriterFilename: Error at xmlTextWriterStartDocument\n";
    case XmlWriterStep::StartElement:
        return "testXmlwriterFilename: Error at xmlTextWriterStartElement\n";
    case XmlWriterStep::WriteAttribute:
        return "testXmlwriterFilename: Error at xmlTextWriterWriteAttribute\n";
    case XmlWriterStep::WriteString:
        return "testXmlwriterFilename: Error at xmlTextWriterWriteString\n";
    case XmlWriterStep::EndElement:
        return "testXmlwriterFilename: Error at xmlTextWriterEndElement\n";
    case XmlWriterStep::EndDocument:
        return "testXmlwriterFilename: Error at xmlTextWriterEndDocument\n";
    }
    return "";
}

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// The length of the UTF-8 character at `at` when XML can carry it, else 0.
size_t carriableCharacter(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    }
    // The high bits of the lead byte give the length; a continuation byte standing alone fits no
    // pattern and gets 0.
    const size_t length = (lead & 0xE0) == 0xC0   ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x7F >> 2 = 0x1F, which
    // leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool valid =
        code >= kLeast[length] && code <= 0x10FFFF && !surrogate && code != 0xFFFE && code != 0xFFFF;
    return valid ? length : 0;
}

// INI files are 8-bit text: bytes that are no UTF-8 character, and control characters, which XML cannot
// carry, become U+FFFD, so that the document stays well-formed.
std::string carriable(const std::string& text) {
    std::string carried;
    carried.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = carriableCharacter(text, at);
        if (length == 0) {
            // One replacement for one byte, then the scan resumes at the next, so E2 82 at the end
            // of a text gives two U+FFFD, and a good character after a bad byte is kept.
            carried += "\xEF\xBF\xBD";
            ++at;
        } else {
            carried.append(text, at, length);
            at += length;
        }
    }
    return carried;
}

} // namespace

CapabilityXmlWriter::CapabilityXmlWriter(const std::string& path) {
    xmlTextWriterPtr writer = xmlNewTextWriterFilename(path.c_str(), 0);
    // A forced fault fails this step although the writer exists; it is then freed and `writer_`
    // stays null, so created() answers as after a real failure.
    if (succeeded(XmlWriterStep::Create, writer ? 0 : -1)) {
        writer_ = writer;
    } else if (writer) {
        xmlFreeTextWriter(writer);
    }
}

CapabilityXmlWriter::~CapabilityXmlWriter() {
    release();
}

bool CapabilityXmlWriter::startDocument() {
    return succeeded(XmlWriterStep::StartDocument,
                     xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr));
}

bool CapabilityXmlWriter::startElement(const char* name) {
    return succeeded(XmlWriterStep::StartElement, xmlTextWriterStartElement(writer_, xml(name)));
}

bool CapabilityXmlWriter::writeAttribute(const char* name, const std::string& value) {
    // The string that `carriable` returns lives until the end of the full expression, so its
    // pointer is valid during the libxml2 call.
    return succeeded(XmlWriterStep::WriteAttribute,
                     xmlTextWriterWriteAttribute(writer_, xml(name), xml(carriable(value).c_str())));
}

bool CapabilityXmlWriter::writeString(const std::string& text) {
    return succeeded(XmlWriterStep::WriteString,
                     xmlTextWriterWriteString(writer_, xml(carriable(text).c_str())));
}

bool CapabilityXmlWriter::endElement() {
    return succeeded(XmlWriterStep::EndElement, xmlTextWriterEndElement(writer_));
}

bool CapabilityXmlWriter::endDocument() {
    return succeeded(XmlWriterStep::EndDocument, xmlTextWriterEndDocument(writer_));
}

// Clearing the pointer lets the destructor run after an explicit release without freeing the
// writer twice.
void CapabilityXmlWriter::release() {
    if (writer_) {
        xmlFreeTextWriter(writer_);
        writer_ = nullptr;
    }
}

void CapabilityXmlWriter::failStepForTesting(XmlWriterStep step, int occurrence) {
    forcedFault = {step, occurrence};
}

bool CapabilityXmlWriter::succeeded(XmlWriterStep step, int result) {
    // Failed calls count too. The step is the array index, so EndDocument, which sizes the array,
    // must stay the last enumerator.
    const int call = ++calls_[static_cast<int>(step)];
    if (result >= 0 && !(forcedFault.step == step && forcedFault.occurrence == call)) {
        return true;
    }
    std::fputs(diagnostic(step), stdout);
    return false;
}

} // namespace Quor
