#include "core/Ipv4AddressText.h"

#include <QRegularExpression>

namespace {

// The check while typing keeps the recorder's own pattern, in which a dot stands for any character.
const QRegularExpression& typedAddressPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((1?[0-9]?[0-9]|2[0-4][0-9]|25[0-5]).){3}(1?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])")));
    return pattern;
}

const QRegularExpression& completeAddressPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("((1?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.){3}(1?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])")));
    return pattern;
}

} // namespace

bool Ipv4AddressText::isComplete(const QString& text) {
    return completeAddressPattern().match(text).hasMatch();
}

bool Ipv4AddressText::canBecomeAddress(const QString& text) {
    const QRegularExpressionMatch match =
        typedAddressPattern().match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    return match.hasMatch() || match.hasPartialMatch();
}
