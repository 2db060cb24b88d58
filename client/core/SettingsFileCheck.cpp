/*
 * Checks a settings file in stages: access, then the bytes as text, then the shape of the lines,
 * and last the caller's own check of the parsed settings. The first stage that finds something
 * ends the check with its message, so each later stage can rely on what the earlier ones
 * established.
 */
#include "core/SettingsFileCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/AsideFileName.h"

namespace {

QString checkText(const char* text) {
    return QCoreApplication::translate("SettingsFileCheck", text);
}

} // namespace

QString SettingsFileCheck::accessFault(const QString& path) {
    if (!pathTaken(path)) {
        return {};
    }
    const QFileInfo file(path);
    // A folder at the path is reported here too, as it is no regular file.
    if (!file.isFile() || !file.isReadable()) {
        return checkText("it cannot be read");
    }
    return {};
}

QString SettingsFileCheck::textFault(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text itself is not needed; decoding it is what sets the decoder's error state. NUL is
    // valid UTF-8 and so needs its own search.
    [[maybe_unused]] const QString text = utf8(bytes);
    if (utf8.hasError() || bytes.contains('\0')) {
        return checkText("it is not a text file");
    }
    return {};
}

QString SettingsFileCheck::fault(const QString& path) {
    if (const QString access = accessFault(path); !access.isEmpty()) {
        return access;
    }
    QFile file(path);
    // A missing file is no fault: it stands for settings that were never written.
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return checkText("it cannot be read");
    }
    const QByteArray bytes = file.readAll();
    if (const QString text = textFault(bytes); !text.isEmpty()) {
        return text;
    }
    return formatFault(bytes);
}

QString SettingsFileCheck::formatFault(const QByteArray& bytes) {
    // A byte-order mark before the first line is read past, as Qt does.
    const QByteArray text = bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Trimming also removes the CR of a CR LF end.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';')) {
            continue;
        }
        // "[DVR]" and "ip=" pass, while "[DVR" and a bare "ip" are faults. A line that starts with
        // "[" needs its "]" even when it contains "=".
        if (line.startsWith('[') ? !line.contains(']') : !line.contains('=')) {
            return checkText("it is not in the settings format");
        }
    }
    return {};
}

QString SettingsFileCheck::fault(const QString& path,
                                 const std::function<QString(const QSettings&)>& content) {
    if (const QString found = fault(path); !found.isEmpty()) {
        return found;
    }
    // A missing file has size 0 too.
    if (QFileInfo(path).size() == 0) {
        return {};
    }
    return content(QSettings(path, QSettings::IniFormat));
}
