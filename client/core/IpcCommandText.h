#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// Reads the texts of the local-channel commands the main window acts on. Any program of the operator's
// session can send them, so a text that is not exactly of the expected form gives nothing.
class IpcCommandText {
public:
    struct CameraRefresh {
        QUuid recorder;
        int camera = 0;
    };

    // Command 1007: exactly two "%" parts "key=value", a recorder QUuid and a decimal camera number.
    static std::optional<CameraRefresh> cameraRefresh(const QString& text);
    // Command 2002: exactly "LoginUser=" and a non-empty user name.
    static std::optional<QString> loginUser(const QString& text);
    // Command 2003: exactly "Minimized=" and a value; true for "TRUE", false for any other value.
    static std::optional<bool> minimized(const QString& text);
    // Command 2005: exactly "monitor=" and a decimal monitor number.
    static std::optional<int> monitorAnswer(const QString& text);

private:
    // The value of an exact "key=value" text with a non-empty key; the key is checked when one is given.
    static std::optional<QString> valueOf(const QString& text, const QString& key = QString());
    // One to nine decimal digits, nothing else.
    static bool isDecimal(const QString& text);
};
