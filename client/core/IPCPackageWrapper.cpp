/*
 * Builds and parses packages whose CMD element carries the routing type and command id as
 * attributes. An ordinary command has its text as the element's content, while a handshake has a
 * client child with the process id and client kind. Both readers first search for CMD, then take
 * different parts of it.
 */
#include "core/IPCPackageWrapper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Leaves the reader on the start element, where its attributes can still be read. Malformed input
// ends the loop too, as atEnd is also true after a parse error.
bool moveToCommandElement(QXmlStreamReader& reader) {
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("CMD"))
            return true;
    }
    return false;
}

// A missing or non-numeric attribute gives 0.
int intAttribute(const QXmlStreamReader& reader, const char* name) {
    return reader.attributes().value(QLatin1String(name)).toInt();
}

}  // namespace

void IPCPackageWrapper::wrapPackage(QString& package, int routingType, int commandId, const QString& text) {
    QXmlStreamWriter writer(&package);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("CMD"));
    writer.writeAttribute(QStringLiteral("type"), QString::number(routingType));
    writer.writeAttribute(QStringLiteral("id"), QString::number(commandId));
    if (commandId == kHandshakeId) {
        writer.writeEmptyElement(QStringLiteral("client"));
        writer.writeAttribute(QStringLiteral("PID"), QString::number(QCoreApplication::applicationPid()));
        writer.writeAttribute(QStringLiteral("type"), text);
    } else {
        // Characters, even none, keep the end tag: the framing waits for "</CMD>".
        writer.writeCharacters(text);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    qDebug() << "IPCPackageWrapper::wrapPackage" << package;
}

// The reader works on the caller's bytes without a copy, so they must stay valid during the call.
// For a handshake, text is left untouched.
int IPCPackageWrapper::unwrapPackage(QString& text, int& commandId, const char* bytes, qint64 count) {
    QXmlStreamReader reader(QByteArray::fromRawData(bytes, static_cast<qsizetype>(count)));
    if (!moveToCommandElement(reader))
        return -1;
    const int routingType = intAttribute(reader, "type");
    commandId = intAttribute(reader, "id");
    if (commandId != kHandshakeId)
        text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    qDebug() << "IPCPackageWrapper::unwrapPackage" << routingType << ":" << text;
    return routingType;
}

int IPCPackageWrapper::readHandshake(QString& pid, const char* bytes, qint64 count) {
    QXmlStreamReader reader(QByteArray::fromRawData(bytes, static_cast<qsizetype>(count)));
    if (!moveToCommandElement(reader) || intAttribute(reader, "id") != kHandshakeId)
        return 0;
    // Steps from CMD to its first child, whose name is not checked; the "type" read below is
    // therefore the client kind, not the routing type.
    if (!reader.readNextStartElement())
        return 0;
    pid = reader.attributes().value(QLatin1String("PID")).toString();
    const int kind = intAttribute(reader, "type");
    qDebug() << "IPCPackageWrapper::readHandshake" << pid << kind;
    return kind;
}
