/*
 * Keeps one xev process on the root window and gathers its text in output_, where count() looks
 * for client messages. The constructor only launches xev, so isWatching() has to return true
 * before the windows under test act; a message sent earlier may go unseen. Nothing clears output_,
 * so counts are cumulative.
 */
#include "RootWindowMessagesOnX.h"

#include <QRegularExpression>

#include <chrono>

#include "WaitUntil.h"

namespace {

constexpr int kStartPatienceMs = 10000;
constexpr char kMark[] = "ROOT_WATCH_MARK";

} // namespace

RootWindowMessagesOnX::RootWindowMessagesOnX(const QProcessEnvironment& environment)
    : environment_(environment) {
    // Qt sends its requests to the root with the structure mask; property changes tell when xev has begun
    // to watch.
    xev_.setProcessEnvironment(environment);
    xev_.start(QStringLiteral("xev"), {QStringLiteral("-root"), QStringLiteral("-event"),
                                       QStringLiteral("structure"), QStringLiteral("-event"),
                                       QStringLiteral("property")});
}

RootWindowMessagesOnX::~RootWindowMessagesOnX() {
    // xev runs until it is ended; the wait lets it finish before the QProcess member is destroyed.
    xev_.kill();
    xev_.waitForFinished();
}

bool RootWindowMessagesOnX::isWatching() {
    if (!xev_.waitForStarted(kStartPatienceMs)) {
        return false;
    }
    // xev reports only changes made after it began to watch, so each round sets the property anew
    // until its name turns up in the output.
    return testsupport::waitUntil(
        [this] {
            QProcess mark;
            mark.setProcessEnvironment(environment_);
            mark.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"),
                                                 QLatin1String(kMark), QStringLiteral("8s"), QStringLiteral("-set"),
                                                 QLatin1String(kMark), QStringLiteral("1")});
            mark.waitForFinished(kStartPatienceMs);
            xev_.waitForReadyRead(100);
            output_ += xev_.readAllStandardOutput();
            return output_.contains(kMark);
        },
        std::chrono::milliseconds(kStartPatienceMs), std::chrono::milliseconds(100));
}

int RootWindowMessagesOnX::count(unsigned long window, const QString& type) {
    // Waits 100 ms at most, so a message still on its way is missed and a caller expecting one has
    // to ask again.
    xev_.waitForReadyRead(100);
    output_ += xev_.readAllStandardOutput();
    // "ClientMessage event, serial 18, synthetic YES, window 0x400011,\n    message_type 0xf9 (WM_CHANGE_STATE)"
    const QRegularExpression message(QStringLiteral("ClientMessage event,[^\\n]*window (0x[0-9a-fA-F]+),\\s*\\n"
                                                    "\\s*message_type 0x[0-9a-fA-F]+ \\(([^)]*)\\)"));
    int found = 0;
    for (QRegularExpressionMatchIterator matches = message.globalMatch(QString::fromUtf8(output_));
         matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        // The window is printed in hex: 0x400011 is read as 4194321 and compared with the id as a
        // number.
        found += match.captured(1).toULong(nullptr, 16) == window && match.captured(2) == type ? 1 : 0;
    }
    return found;
}
