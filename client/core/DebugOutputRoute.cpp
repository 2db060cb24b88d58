#include "core/DebugOutputRoute.h"

#include <QByteArray>

#include "core/ConsoleMessageHandler.h"

namespace {

// Qt's handler, which the quiet one hands warnings and errors to.
QtMessageHandler qtMessageHandler = nullptr;

} // namespace

void DebugOutputRoute::install(bool console) {
    if (console || tracesAsked()) {
        // The SDK reads the variable at its first trace: set here, before any thread, it follows the switch.
        qputenv(kTraceVariable, "1");
        ConsoleMessageHandler::install();
        return;
    }
    qtMessageHandler = qInstallMessageHandler(&DebugOutputRoute::handleQuietly);
}

bool DebugOutputRoute::tracesAsked() {
    const QByteArray value = qgetenv(kTraceVariable);
    return !value.isEmpty() && value != "0";
}

bool DebugOutputRoute::keptWhenQuiet(QtMsgType type) {
    return type != QtDebugMsg && type != QtInfoMsg;
}

void DebugOutputRoute::handleQuietly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (keptWhenQuiet(type)) {
        qtMessageHandler(type, context, text);
    }
}
