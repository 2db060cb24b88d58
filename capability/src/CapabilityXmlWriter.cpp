#include "CapabilityXmlWriter.h"

#include <cstdio>

namespace Quor {

namespace {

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

} // namespace

CapabilityXmlWriter::CapabilityXmlWriter(const std::string& path) {
    xmlTextWriterPtr writer = xmlNewTextWriterFilename(path.c_str(), 0);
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
    return succeeded(XmlWriterStep::WriteAttribute,
                     xmlTextWriterWriteAttribute(writer_, xml(name), xml(value.c_str())));
}

bool CapabilityXmlWriter::writeString(const std::string& text) {
    return succeeded(XmlWriterStep::WriteString, xmlTextWriterWriteString(writer_, xml(text.c_str())));
}

bool CapabilityXmlWriter::endElement() {
    return succeeded(XmlWriterStep::EndElement, xmlTextWriterEndElement(writer_));
}

bool CapabilityXmlWriter::endDocument() {
    return succeeded(XmlWriterStep::EndDocument, xmlTextWriterEndDocument(writer_));
}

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
    const int call = ++calls_[static_cast<int>(step)];
    if (result >= 0 && !(forcedFault.step == step && forcedFault.occurrence == call)) {
        return true;
    }
    std::fputs(diagnostic(step), stdout);
    return false;
}

} // namespace Quor
