#pragma once

#include <QByteArray>
#include <QString>

// The one-XML-document packages of the local channel and their framing in a byte stream.
class IPCPackageWrapper {
public:
    // The command id of the handshake a program opens its connection with.
    static constexpr int kHandshakeId = 1;

    // The package of a command; for the handshake (id 1) the text is the client kind.
    static void wrapPackage(QString& package, int routingType, int commandId, const QString& text);

    // The routing type of the first CMD element, with its id and text; -1 when there is none.
    static int unwrapPackage(QString& text, int& commandId, const char* bytes, qint64 count);

    // The client kind of a handshake package with its PID text; 0 for any other package.
    static int readHandshake(QString& pid, const char* bytes, qint64 count);
};
