#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace testsupport {

// Collects the Qt messages of one type that any thread writes while it lives; messages of other types go to
// the capture made before it (one of debug lines inside one of warnings, say), or to the handler that was
// installed before the first. Captures end in the reverse order of their making; once one is destroyed no
// thread writes to it any more.
class QtMessageCapture {
public:
    explicit QtMessageCapture(QtMsgType type = QtDebugMsg);
    ~QtMessageCapture();
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    QList<QString> messages() const;
    // How many of the messages are this text.
    qsizetype count(const QString& message) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    const QtMsgType type_;
    const QtMessageHandler previous_;
    // The capture that was current when this one was made.
    QtMessageCapture* const outer_;
    QList<QString> messages_;
};

} // namespace testsupport
