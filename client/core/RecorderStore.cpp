/*
 * Keeps the recorders' connection data on disk: a list file with one braced QUuid a line and,
 * beside it, an ini file named after each QUuid. readIni() first makes sure that the folder
 * exists; when it has to create it, it converts the recorders of an older settings store and
 * returns those. Otherwise it reads the list, deals with a damaged one and loads the recorder
 * files in list order. These files are split into lines and parsed by hand, not through QSettings,
 * and are written whole through saveOwnerOnlyFile().
 */
#include "core/RecorderStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

#include <algorithm>
#include <optional>

#include "core/AsideFileName.h"
#include "core/DamagedDataFiles.h"
#include "core/OwnerOnlyFile.h"
#include "core/PasswordCipher.h"
#include "core/PldLog.h"
#include "core/SettingUtility.h"
#include "core/SettingsFileCheck.h"

namespace {

constexpr int kLogWarning = 2;
constexpr int kLogError = 3;
// Every key the old store must hold for a recorder, in the order they are tested.
const QStringList kOldStoreKeys = {QStringLiteral("servername"), QStringLiteral("ip"),
                                   QStringLiteral("port"),       QStringLiteral("username"),
                                   QStringLiteral("password"),   QStringLiteral("keyid")};

// An empty text still splits into one empty piece, so last() is valid. Only the piece after a
// final LF is dropped: "a\r\n\r\nb\n" gives "a", "" and "b".
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// The file's bytes; nothing for a file that is missing or cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// The file's lines without their LF or CR LF ends; nothing for a missing file.
QList<QByteArray> readLines(const QString& path) {
    return splitLines(readBytes(path).value_or(QByteArray()));
}

QString storeText(const char* text) {
    return QCoreApplication::translate("RecorderStore", text);
}

// A value as one line: a recorder's server name must not plant a line of its own.
QByteArray oneLine(const QString& value) {
    QByteArray bytes = value.toUtf8();
    // For example, "A" and "ip=B" with a line feed between them become the single value "Aip=B".
    bytes.removeIf([](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    return bytes;
}

QByteArray braced(const QUuid& dvrId) {
    return dvrId.toString(QUuid::WithBraces).toLatin1();
}

// A list line names a recorder only as a braced QUuid; anything else could lead out of the folder.
bool isRecorderLine(const QByteArray& line) {
    static const QRegularExpression bracedUuid(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\\}$"));
    // The pattern alone would let the all-zero QUuid through, hence the second test. Spaces before
    // or after the braces make the line no recorder line.
    return bracedUuid.match(QString::fromLatin1(line)).hasMatch() &&
           !QUuid::fromString(QLatin1String(line)).isNull();
}

// A line "<key>=<value>" of the recorder's file: the value, or nothing without such a line.
std::optional<QString> recorderValue(const QList<QByteArray>& lines, const char* key) {
    const QByteArray prefix = QByteArray(key) + '=';
    for (const QByteArray& line : lines) {
        // The prefix includes the '=', so a key does not match a longer one that begins with it.
        // The first matching line wins.
        if (line.startsWith(prefix)) {
            return QString::fromUtf8(line.mid(prefix.size()));
        }
    }
    return std::nullopt;
}

// Fills one field of the entry from one line. A line of another kind, such as the "[DVR]" header,
// changes nothing, and a repeated key overwrites the earlier value. The numbers are trimmed; the
// texts are taken as they stand, spaces included.
void parseRecorderLine(const QString& line, DvrConnectionInfo& entry) {
    const auto valueOf = [&line](QLatin1String key) { return line.mid(key.size()); };
    if (line.startsWith(QLatin1String("ip="))) {
        entry.ip = valueOf(QLatin1String("ip="));
    } else if (line.startsWith(QLatin1String("port="))) {
        entry.port = valueOf(QLatin1String("port=")).trimmed().toInt();
    } else if (line.startsWith(QLatin1String("username="))) {
        entry.username = valueOf(QLatin1String("username="));
    } else if (line.startsWith(QLatin1String("password="))) {
        const std::optional<QString> password = readStoredPassword(valueOf(QLatin1String("password=")));
        entry.password = password.value_or(QString());
        // Tells a password that the key cannot read from one that is really empty, as both leave
        // the password text empty.
        entry.passwordUnreadable = !password.has_value();
    } else if (line.startsWith(QLatin1String("id="))) {
        // Read as a signed int and widened with its sign: "-1" becomes the largest 64-bit value. A
        // text that is no int gives 0.
        entry.keyid = uint64_t(int64_t(valueOf(QLatin1String("id=")).trimmed().toInt()));
    } else if (line.startsWith(QLatin1String("servername="))) {
        entry.servername = valueOf(QLatin1String("servername="));
    }
}

// QSettings reads an unquoted "A,B" as a list of two texts.
QString settingText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

// Takes the names in either form QSettings may give them, a list or one text with commas. Blank
// names go: "a, ,b" yields "a" and "b".
QStringList recorderNames(const QVariant& value) {
    QStringList names = value.metaType().id() == QMetaType::QStringList
                            ? value.toStringList()
                            : value.toString().split(QLatin1Char(','));
    for (QString& name : names) {
        name = name.trimmed();
    }
    names.removeAll(QString());
    return names;
}

// The old store's recorder of that group; nothing when the group lacks one of the keys.
std::optional<DvrConnectionInfo> readOldRecorder(QSettings& oldStore, const QString& name) {
    // The endGroup() below must be reached whether or not the keys are there, because the caller
    // reads the next name from the same store.
    oldStore.beginGroup(name);
    std::optional<DvrConnectionInfo> entry;
    if (std::all_of(kOldStoreKeys.begin(), kOldStoreKeys.end(),
                    [&oldStore](const QString& key) { return oldStore.contains(key); })) {
        entry.emplace();
        entry->servername = settingText(oldStore.value(QStringLiteral("servername"), QStringLiteral("0")));
        entry->ip = settingText(oldStore.value(QStringLiteral("ip"), QStringLiteral("0")));
        entry->port = oldStore.value(QStringLiteral("port"), 0).toInt();
        entry->username = settingText(oldStore.value(QStringLiteral("username")));
        entry->password = decryptPassword(settingText(oldStore.value(QStringLiteral("password"))));
        entry->keyid = oldStore.value(QStringLiteral("keyid")).toULongLong();
    }
    oldStore.endGroup();
    return entry;
}

} // namespace

RecorderStore::RecorderStore()
    : listFilePath_(settingsFilePath(QLatin1String(kOrganisationName) + QStringLiteral("/NVR"),
                                     QStringLiteral("NVRLIST"))) {
    // Cuts the 11 characters of "NVRLIST.ini" off the end. What is left must end in a slash,
    // because recorderFilePath() appends the file name directly.
    folderPath_ = listFilePath_.left(listFilePath_.size() - int(qstrlen("NVRLIST.ini")));
}

QList<DvrConnectionInfo> RecorderStore::readIni() {
    qDebug() << "RecorderStore::readIni()";
    QList<DvrConnectionInfo> list;
    // False ends the reading here: the folder was missing, and the list holds just what the
    // conversion gave, which may be nothing.
    if (!prepareNvrFolder(list)) {
        return list;
    }
    // A missing file reads as an empty, undamaged list and is created below; if that fails, the
    // result is empty.
    const ListFile listFile = readListFile();
    if (listFile.damaged) {
        // The recorders still named are loaded below in any case, whether or not the list file
        // could be replaced.
        keepDamagedList(listFile.recorders);
    } else if (!QFile::exists(listFilePath_) && !saveOwnerOnlyFile(listFilePath_, {})) {
        return list;
    }
    if (!listFile.damaged && listFile.recorders.isEmpty()) {
        reportUnlistedRecorders();
    }
    for (const QUuid& dvrId : listFile.recorders) {
        list.append(readDvrIni(dvrId));
    }
    qDebug() << "RecorderStore::readIni() recorders:" << list.size();
    return list;
}

// The damaged list goes aside whole; the recorders it still names make the new list.
void RecorderStore::keepDamagedList(const QList<QUuid>& recorders) const {
    const QFileInfo file(listFilePath_);
    const QString fault = !file.isFile() || !file.isReadable()
                              ? storeText("the recorder list cannot be read")
                              : storeText("the recorder list holds lines that name no recorder");
    // On an empty result the new list is not written, so the damaged file is not replaced without
    // a copy kept.
    if (DamagedDataFiles::keepAside(listFilePath_, fault).isEmpty()) {
        return;
    }
    QByteArray bytes;
    for (const QUuid& dvrId : recorders) {
        bytes += braced(dvrId) + '\n';
    }
    saveOwnerOnlyFile(listFilePath_, bytes);
}

// An empty list beside recorder files most likely lost its lines.
void RecorderStore::reportUnlistedRecorders() const {
    int files = 0;
    for (QDirIterator found(folderPath_, {QStringLiteral("{*}.ini")}, QDir::Files); found.hasNext();) {
        const QString name = QFileInfo(found.next()).completeBaseName();
        // The wildcard also lets through other names in braces; only a base name that is a valid
        // recorder QUuid counts.
        files += isRecorderLine(name.toLatin1()) ? 1 : 0;
    }
    if (files > 0) {
        DamagedDataFiles::report(listFilePath_, storeText("the recorder list names no recorder while its folder "
                                                          "holds recorder files (%1)")
                                                    .arg(files));
    }
}

// Returns true only when the folder was there already, so that its list is to be read. A folder
// created here must have the old recorders converted at once: the next call finds the folder and
// does not look at the old store again.
bool RecorderStore::prepareNvrFolder(QList<DvrConnectionInfo>& converted) {
    if (QDir(folderPath_).exists()) {
        return true;
    }
    if (!QDir().mkpath(folderPath_)) {
        writePldLog(kLogError, __FILE__, __LINE__, __func__, "cannot create %s", qUtf8Printable(folderPath_));
        return false;
    }
    converted = convertDvrInfo();
    return false;
}

// Copies the complete recorders of the old store into new files, each under a fresh QUuid. The old
// store is only read, and a group that lacks a key is passed over.
QList<DvrConnectionInfo> RecorderStore::convertDvrInfo() {
    QList<DvrConnectionInfo> converted;
    const auto oldStore = openSettings(QLatin1String(kOrganisationName), QStringLiteral("dvr_info"));
    // The count only decides whether there is anything to convert; the names come from dvr_list.
    if (oldStore->value(QStringLiteral("DVR_INFO/count"), 0).toInt() <= 0) {
        return converted;
    }
    for (const QString& name : recorderNames(oldStore->value(QStringLiteral("DVR_INFO/dvr_list")))) {
        std::optional<DvrConnectionInfo> entry = readOldRecorder(*oldStore, name);
        if (!entry) {
            continue;
        }
        entry->dvrId = QUuid::createUuid();
        // The recorder's file comes before its list line, so a stop between the two leaves an
        // unlisted file rather than a line without a file.
        writeDvrIni(*entry);
        appendDvrList(entry->dvrId);
        converted.append(*entry);
    }
    return converted;
}

// A missing or unreadable file still gives an entry, with the id set and its connection fields at
// their defaults; recorderFileFault() can tell the reason. The id comes from the caller, not from
// a line of the file.
DvrConnectionInfo RecorderStore::readDvrIni(const QUuid& dvrId) const {
    DvrConnectionInfo entry;
    for (const QByteArray& line : readLines(recorderFilePath(dvrId))) {
        parseRecorderLine(QString::fromUtf8(line), entry);
    }
    entry.deviceInfoText1 = QStringLiteral("test");
    entry.dvrId = dvrId;
    return entry;
}

// Returns the first fault found, or an empty text when there is none. The checks go from the path
// over access and reading to the text and its values, so the most basic reason is the one
// reported.
QString RecorderStore::recorderFileFault(const QUuid& dvrId) const {
    const QString path = recorderFilePath(dvrId);
    if (!pathTaken(path)) {
        return storeText("it is missing");
    }
    if (const QString access = SettingsFileCheck::accessFault(path); !access.isEmpty()) {
        return access;
    }
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) {
        return storeText("it cannot be read");
    }
    if (const QString text = SettingsFileCheck::textFault(*bytes); !text.isEmpty()) {
        return text;
    }
    // The writer always writes both: a file without them was cut short or is not one of ours.
    const QList<QByteArray> lines = splitLines(*bytes);
    bool portRead = false;
    // A missing line counts as an empty text, which is no number, so portRead stays false.
    // "port=0" passes, since only the form is tested.
    recorderValue(lines, "port").value_or(QString()).trimmed().toInt(&portRead);
    if (recorderValue(lines, "ip").value_or(QString()).trimmed().isEmpty() || !portRead) {
        return storeText("it names no recorder address and port");
    }
    return {};
}

// Writes the file anew from the entry; nothing of an earlier file is carried over.
bool RecorderStore::writeDvrIni(const DvrConnectionInfo& entry) const {
    const QByteArray bytes = "[DVR]\nip=" + oneLine(entry.ip) + "\nport=" + QByteArray::number(entry.port) +
                             "\nusername=" + oneLine(entry.username) +
                             "\npassword=" + oneLine(encryptPassword(entry.password)) +
                             "\nservername=" + oneLine(entry.servername) + "\n";
    return saveOwnerOnlyFile(recorderFilePath(entry.dvrId), bytes);
}

bool RecorderStore::removeDvrIni(const QUuid& dvrId) const {
    const QString path = recorderFilePath(dvrId);
    // What counts is that the file is gone, so one that was not there to begin with is a success.
    return QFile::remove(path) || !QFile::exists(path);
}

// Keeps the present lines as they stand and ends each with LF, so a last line without one does not
// run into the new id. The caller must not pass an id already listed, or readIni() would load that
// recorder twice.
bool RecorderStore::appendDvrList(const QUuid& dvrId) const {
    QByteArray bytes;
    for (const QByteArray& line : readLines(listFilePath_)) {
        bytes += line + '\n';
    }
    return saveOwnerOnlyFile(listFilePath_, bytes + braced(dvrId) + '\n');
}

// Replaces the list with the entries whose removeState is 0, in their order. The others lose their
// line here, but their files stay until removeDvrIni() is called.
bool RecorderStore::writeDvrList(const QList<DvrConnectionInfo>& list) const {
    QByteArray bytes;
    for (const DvrConnectionInfo& entry : list) {
        if (entry.removeState == 0) {
            bytes += braced(entry.dvrId) + '\n';
        }
    }
    return saveOwnerOnlyFile(listFilePath_, bytes);
}

QString RecorderStore::recorderFilePath(const QUuid& dvrId) const {
    return folderPath_ + dvrId.toString(QUuid::WithBraces) + QStringLiteral(".ini");
}

RecorderStore::ListFile RecorderStore::readListFile() const {
    ListFile listFile;
    const std::optional<QByteArray> bytes = readBytes(listFilePath_);
    if (!bytes) {
        // Failing to read means damage only when the path exists; a missing file is just an empty
        // list.
        listFile.damaged = QFile::exists(listFilePath_);
        return listFile;
    }
    // Good lines are collected even when others are bad, so that keepDamagedList() can build the
    // new list from them. Empty lines are passed over and do not mark the list as damaged.
    for (const QByteArray& line : splitLines(*bytes)) {
        if (isRecorderLine(line)) {
            listFile.recorders.append(QUuid::fromString(QLatin1String(line)));
        } else if (!line.isEmpty()) {
            listFile.damaged = true;
            writePldLog(kLogWarning, __FILE__, __LINE__, __func__, "skipped the line \"%s\" of %s",
                        line.constData(), qUtf8Printable(listFilePath_));
        }
    }
    return listFile;
}
