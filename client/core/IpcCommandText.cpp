/*
 * Checks command texts strictly and turns them into typed values. Each reader first splits off the
 * value through valueOf, then applies its own test, and returns nullopt at the first mismatch.
 */
#include "core/IpcCommandText.h"

#include <QRegularExpression>
#include <QStringList>

std::optional<QString> IpcCommandText::valueOf(const QString& text, const QString& key) {
    // "a=b=c" splits into three parts and is refused; "key=" gives two and passes with an empty
    // value, so callers must test for that.
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() != 2 || parts.at(0).isEmpty() || (!key.isEmpty() && parts.at(0) != key)) {
        return std::nullopt;
    }
    return parts.at(1);
}

bool IpcCommandText::isDecimal(const QString& text) {
    // Nine digits reach 999999999 at most, which fits an int, so toInt cannot overflow.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}$"));
    return decimal.match(text).hasMatch();
}

std::optional<IpcCommandText::CameraRefresh> IpcCommandText::cameraRefresh(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('%'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const std::optional<QString> recorderText = valueOf(parts.at(0));
    const std::optional<QString> cameraText = valueOf(parts.at(1));
    if (!recorderText || !cameraText) {
        return std::nullopt;
    }
    const QUuid recorder(*recorderText);
    // A malformed identifier parses to a null QUuid, so this test also catches bad text.
    if (recorder.isNull() || !isDecimal(*cameraText)) {
        return std::nullopt;
    }
    return CameraRefresh{recorder, cameraText->toInt()};
}

std::optional<QString> IpcCommandText::loginUser(const QString& text) {
    std::optional<QString> user = valueOf(text, QStringLiteral("LoginUser"));
    if (!user || user->isEmpty()) {
        return std::nullopt;
    }
    return user;
}

std::optional<bool> IpcCommandText::minimized(const QString& text) {
    const std::optional<QString> value = valueOf(text, QStringLiteral("Minimized"));
    if (!value) {
        return std::nullopt;
    }
    // The comparison is case-sensitive: "Minimized=true" gives false, not nullopt.
    return *value == QLatin1String("TRUE");
}

std::optional<int> IpcCommandText::monitorAnswer(const QString& text) {
    const std::optional<QString> monitor = valueOf(text, QStringLiteral("monitor"));
    if (!monitor || !isDecimal(*monitor)) {
        return std::nullopt;
    }
    return monitor->toInt();
}
