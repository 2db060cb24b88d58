#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The Qt message handler of the client's -console switch: debug lines as they are, warnings as
// "Warning: <text>", nothing for critical and fatal messages. Each message is formatted on its own, cut to
// 8 KiB with its line feed, and written to standard output with one call, so that lines of several threads
// never mix.
class ConsoleMessageHandler {
public:
    static constexpr int kLineLimit = 8192;

    static void install();
    // The bytes written for a message; empty for one that prints nothing.
    static QByteArray format(QtMsgType type, const QString& text);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
