/*
 * Turns captions into translated tool tips: setTranslatedToolTip() calls translateToolTip(), which
 * copies the text through getQStringStr(), and a failure at the bottom passes up before anything
 * is written.
 */
#include "widgets/ToolTipText.h"

#include <QAction>
#include <QByteArray>
#include <QCoreApplication>

#include <cstring>
#include <vector>

bool getQStringStr(const QString& text, char* buffer, int size) {
    const QByteArray latin1 = text.toLatin1();
    // One byte stays free for the terminating zero: size 4 takes three characters, four are
    // refused.
    if (latin1.size() >= size) {
        return false;
    }
    std::memcpy(buffer, latin1.constData(), static_cast<size_t>(latin1.size()) + 1);
    return true;
}

bool translateToolTip(const QString& text, int bufferSize, QString* toolTip) {
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    if (!getQStringStr(text, buffer.data(), bufferSize)) {
        return false;
    }
    *toolTip = QCoreApplication::translate("MainWindow", buffer.data());
    return true;
}

bool setTranslatedToolTip(QAction* action, const QString& text, int bufferSize) {
    QString toolTip;
    if (!translateToolTip(text, bufferSize, &toolTip)) {
        return false;
    }
    action->setToolTip(toolTip);
    return true;
}
