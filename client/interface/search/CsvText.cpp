#include "interface/search/CsvText.h"

#include <QByteArray>
#include <QFile>

namespace CsvText {

QString cell(const QString& text) {
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

bool writeFile(const QString& path, const QString& text) {
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The mark is written also for an empty text, which a text stream would leave out.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written;
}

} // namespace CsvText
