#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <functional>

// Whether a settings file of the clients can be read as one. Qt reads a damaged INI file as far as it can and
// drops the rest when it next writes the file, so a file found damaged is set aside (DamagedDataFiles) before
// anything writes it. Any thread.
class SettingsFileCheck {
public:
    // What is wrong with the file, for the operator: no readable file, no text, or not in the settings
    // format. Empty when it is sound or missing.
    static QString fault(const QString& path);
    // fault(path), then for a file that is there and not empty what `content` finds in its settings.
    static QString fault(const QString& path, const std::function<QString(const QSettings&)>& content);
    // What is wrong with bytes that should be a text file of ours (UTF-8, no NUL); empty when nothing is.
    static QString textFault(const QByteArray& bytes);
    // The fault of a path that exists but is no readable file; empty when it is missing or readable.
    static QString accessFault(const QString& path);

private:
    // What is wrong with the lines of an INI file where Qt would find a format error: a line that is neither
    // blank, a comment (";"), a section head ("[...]") nor a "key=value". QSettings says so only the first
    // time a process reads an unchanged file, so the lines are looked at here.
    static QString formatFault(const QByteArray& bytes);
};
