/*
 * Checks a downloaded package before anything of it is written. One pair of piped 7-Zip runs
 * decompresses it and lists its tar members, and only a listing that passes line by line lets a
 * second pair decompress it again and extract, so the package is read from disk twice. unpack
 * drives both steps and stops at the first that fails; the caller gets a plain bool and the reason
 * goes to the debug output.
 */
#include "interface/export/PlayerPackage.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QtDebug>

namespace {

// The decompressed tar stream of the package on standard output.
const QStringList kDecompress{QStringLiteral("x"), QStringLiteral("-tgzip"), QStringLiteral("-si"),
                              QStringLiteral("-so")};
// The technical listing of a tar stream on standard input: after a "----------" line one block per member.
const QStringList kListTar{QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-si"),
                           QStringLiteral("-ttar")};
// The tar stream on standard input into the working folder, overwriting what is there.
const QStringList kExtractTar{QStringLiteral("x"), QStringLiteral("-aoa"), QStringLiteral("-si"),
                              QStringLiteral("-ttar")};
const QByteArray kMembersStart("----------");
const QByteArray kPathField("Path = ");
const QByteArray kModeField("Mode = ");
const QList<QByteArray> kLinkFields{"Symbolic Link = ", "Hard Link = ", "Link = "};

// Splits at both kinds of slash and looks for a part that is exactly "..": "a/../b" and "a\..\b"
// are refused while "a..b/c" passes.
bool isInsideFolder(const QString& memberPath) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    if (memberPath.isEmpty() || memberPath.startsWith(QLatin1Char('/')) || memberPath.startsWith(QLatin1Char('\\'))) {
        return false;
    }
    return !memberPath.split(separators).contains(QStringLiteral(".."));
}

bool isLinkLine(const QByteArray& line) {
    for (const QByteArray& field : kLinkFields) {
        // Text must follow the field name, so a member listed with an empty link field does not
        // count as a link.
        if (line.startsWith(field) && line.size() > field.size()) {
            return true;
        }
    }
    return false;
}

// Only plain files and folders inside the target folder, and a mode line for every member (a listing of
// another shape is refused too).
bool listsOnlyFilesAndFolders(const QByteArray& listing) {
    int members = 0;
    int plainModes = 0;
    bool inMembers = false;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // Lines ahead of the separator are skipped, so a path field among them is not counted as a
        // member.
        if (!inMembers) {
            inMembers = line.startsWith(kMembersStart);
        } else if (line.startsWith(kPathField)) {
            ++members;
            if (!isInsideFolder(QString::fromUtf8(line.mid(kPathField.size())))) {
                return false;
            }
        } else if (line.startsWith(kModeField)) {
            // The first character of the mode tells the kind: "-rw-r--r--" is a file, "drwxr-xr-x"
            // a folder, and "lrwxrwxrwx" ends the check. An empty mode reads as a blank and is
            // refused as well.
            const char kind = line.size() > kModeField.size() ? line.at(kModeField.size()) : ' ';
            if (kind != '-' && kind != 'd') {
                return false;
            }
            ++plainModes;
        } else if (isLinkLine(line)) {
            return false;
        }
    }
    // Unequal counts give away a member listed without a mode, and an empty listing fails because
    // it has no members.
    return members > 0 && plainModes == members;
}

} // namespace

PlayerPackage::PlayerPackage(const QString& folder, const SevenZipRunner& runner) : folder_(folder), runner_(runner) {}

QString PlayerPackage::path() const {
    return QDir(folder_).filePath(QString::fromLatin1(kFileName));
}

bool PlayerPackage::unpack() const {
    if (runner_.program().isEmpty()) {
        qWarning("player package: no 7-Zip program");
        return false;
    }
    if (folder_.isEmpty() || !QFileInfo(path()).isFile()) {
        qWarning("player package: no package in \"%s\"", qUtf8Printable(folder_));
        return false;
    }
    // The order matters: extract does not run when the check fails.
    return isSafe() && extract();
}

bool PlayerPackage::isSafe() const {
    QByteArray listing;
    if (!succeeded("listing", runner_.runPiped(kDecompress, kListTar, path(), &listing))) {
        return false;
    }
    if (!listsOnlyFilesAndFolders(listing)) {
        qWarning("player package: refused, it holds a link, a device or a path leaving its folder");
        return false;
    }
    return true;
}

bool PlayerPackage::extract() const {
    // A copy takes the working folder, so runner_ stays as it was given and the method can be
    // const.
    SevenZipRunner inFolder(runner_);
    inFolder.setWorkingFolder(folder_);
    return succeeded("unpacking", inFolder.runPiped(kDecompress, kExtractTar, path()));
}

bool PlayerPackage::succeeded(const char* step, SevenZipRunner::PipedCodes codes) {
    qDebug("player package %s: 7-Zip exit codes %d and %d", step, codes.first, codes.second);
    return codes.first == 0 && codes.second == 0;
}
