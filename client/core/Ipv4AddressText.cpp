/*
 * Tests address texts against three anchored patterns of different strictness, each compiled once
 * on first use and then shared.
 */
#include "core/Ipv4AddressText.h"

#include <QRegularExpression>

#include <algorithm>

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

const QRegularExpression& addressShapePattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,3}(\\.[0-9]{1,3}){3}")));
    return pattern;
}

} // namespace

bool Ipv4AddressText::isComplete(const QString& text) {
    return completeAddressPattern().match(text).hasMatch();
}

bool Ipv4AddressText::canBecomeAddress(const QString& text) {
    // A partial match means the text ended before the pattern did, as with "192.16"; without this
    // option such a text would simply fail.
    const QRegularExpressionMatch match =
        typedAddressPattern().match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    return match.hasMatch() || match.hasPartialMatch();
}

bool Ipv4AddressText::hasAddressShape(const QString& text) {
    return addressShapePattern().match(text).hasMatch();
}

QString Ipv4AddressText::heldText(const QString& editText) {
    // "..." gives an empty string, while "1..." is returned unchanged.
    const bool anyDigit = std::any_of(editText.begin(), editText.end(), [](QChar c) { return c.isDigit(); });
    return anyDigit ? editText : QString();
}
