/*
 * Scans the file line by line, keeps only lines that are bracketed headers, and turns each header
 * back into a group name. Names are appended as they are met, so file order is kept and a header
 * that occurs twice is listed twice. The decoder never fails: an escape it cannot read stays in
 * the name as plain text.
 */
#include "interface/setup/user/IniGroupOrder.h"

#include <QFile>

namespace {

// QSettings writes the root section as "[General]" and a group of that name as "[%General]".
constexpr char kRootSection[] = "General";
constexpr char kEscapedGeneral[] = "%General";

// The character of `digits` hexadecimal digits at `at`, or nothing when they are not there.
bool readHexCharacter(const QString& text, qsizetype at, int digits, QChar& out) {
    // Checked first because sliced must not reach past the end of the text.
    if (at + digits > text.size()) {
        return false;
    }
    bool ok = false;
    const ushort code = QStringView(text).sliced(at, digits).toUShort(&ok, 16);
    if (ok) {
        out = QChar(code);
    }
    return ok;
}

} // namespace

QString unescapeIniGroupName(const QByteArray& header) {
    const QString text = QString::fromUtf8(header);
    QString name;
    name.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar ch = text.at(at);
        // A group name cannot hold its own slash in a header, so a backslash there stands for "/".
        if (ch == u'\\') {
            name += u'/';
            ++at;
            continue;
        }
        if (ch != u'%' || at + 1 == text.size()) {
            name += ch;
            ++at;
            continue;
        }
        // "%U" takes four digits and a plain "%" two: "%U0416" becomes one character and "%20" a
        // space.
        const bool wide = text.at(at + 1) == u'U';
        const int digits = wide ? 4 : 2;
        const qsizetype first = at + (wide ? 2 : 1);
        QChar decoded;
        if (readHexCharacter(text, first, digits, decoded)) {
            name += decoded;
            at = first + digits;
        } else {
            // Only the "%" is consumed, so the characters after it are read again as ordinary
            // text.
            name += u'%';
            ++at;
        }
    }
    return name;
}

QStringList readIniGroupOrder(const QString& path) {
    QStringList groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return groups;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.size() < 2 || !line.startsWith('[') || !line.endsWith(']')) {
            continue;
        }
        const QByteArray header = line.mid(1, line.size() - 2).trimmed();
        if (header == kRootSection) {
            continue;
        }
        // Needs its own case: "Ge" is not hexadecimal, so the decoder would leave "%General"
        // unchanged.
        groups.append(header == kEscapedGeneral ? QString::fromLatin1(kRootSection) : unescapeIniGroupName(header));
    }
    return groups;
}
