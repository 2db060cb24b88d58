/*
 * Checks upgrade and configuration files on the workstation, starts their transfers on a recorder
 * and keeps the outcome for the dialogs. A check unpacks into a temporary folder, reads the
 * archive's header, compares its type line with the job and only then asks the recorder about that
 * header. A transfer request reports just the start; takeNotification later brings progress and
 * result into state shared by the whole process. A counter of results taken keeps a late "started"
 * from covering an end that was already reported.
 */
#include "interface/setup/user/IfSystemVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/DVRConnectManager.h"
#include "core/FixedTextField.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/user/ToolNotificationCopy.h"
#include "interface/setup/user/UpgradeArchive.h"
#include "interface/setup/user/UpgradePackageEntry.h"
#include "interface/setup/user/UpgradePackageHeader.h"
#include "interface/setup/user/UpgradeType.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

constexpr int kVersionSetting = 1000001;
constexpr int32_t kExportDownloadKind = 5;
constexpr char kIpCamMagic[] = "MVIPCAMIMG";

const QString kFormatError = QStringLiteral("File format error!");

// The process-wide transfer state; GUI thread.
KyvCode systemVersionLastCode = KYVCODE_S_OKAY;
QString systemVersionLastText;
int systemVersionProgress = 0;
// Results taken from notifications so far. A transfer request handles events while it runs, so the end of its
// transfer may be taken before the request returns.
unsigned systemVersionResultsTaken = 0;

// A request that failed at once leaves its code. One that started its transfer leaves its "started" unless a
// notification was taken meanwhile: the transfer may have ended before the request returned.
void keepRequestResult(KyvCode result, unsigned takenBefore) {
    // Example: the counter stood at 4 before the request and a notification raised it to 5, so an
    // OKAY is dropped. A failure code is stored in either case.
    if (result != KYVCODE_S_OKAY || systemVersionResultsTaken == takenBefore) {
        systemVersionLastCode = result;
    }
}

// The type line that a job's header.ini must hold.
const char* requiredTypeLine(int type) {
    switch (type) {
    case kUpgradeFirmware:
        return "File Type=FIRMWARE";
    case kUpgradeIpCamImage:
        return "File Type=IPCAM";
    case kImportConfiguration:
        return "File Type=IMPORT";
    default:
        // An export has no type line, so holdsTypeLine is false for it; checkConfiguration lets an
        // export pass before it looks for one.
        return nullptr;
    }
}

bool holdsTypeLine(const QString& text, int type) {
    const char* line = requiredTypeLine(type);
    return line != nullptr && text.contains(QLatin1String(line));
}

// For a file that cannot be opened everything here stays zero, and the zero headerValue makes
// unpackPackage refuse it.
struct PackageHead {
    UpgradePackageHeader header{};
    UpgradePackageEntry entry{};
    qint64 size = 0;
};

// Bytes missing from a short or unreadable package read as zero.
PackageHead readPackageHead(const QString& path) {
    PackageHead head;
    QFile package(path);
    if (!package.open(QIODevice::ReadOnly)) {
        return head;
    }
    head.size = package.size();
    // Header and entry lie back to back at the start of the file, so one read takes both; a short
    // file gives fewer bytes.
    const QByteArray bytes = package.read(sizeof head.header + sizeof head.entry);
    // Each copy is limited to the bytes that were read. A file three bytes longer than the header
    // fills the header and three bytes of the entry; the rest keeps its initial zeros.
    const auto headerBytes = std::min<qsizetype>(bytes.size(), sizeof head.header);
    std::memcpy(&head.header, bytes.constData(), static_cast<size_t>(headerBytes));
    if (bytes.size() > headerBytes) {
        std::memcpy(&head.entry, bytes.constData() + headerBytes,
                    static_cast<size_t>(bytes.size() - headerBytes));
    }
    return head;
}

QByteArray textUpToZero(const char* field, size_t width) {
    // A field filled to its full width has no closing zero, so the search must stop at the width.
    return QByteArray(field, static_cast<qsizetype>(strnlen(field, width)));
}

// Every end of a check but the unknown recorder's puts the process back into the program folder.
void returnToProgramFolder() {
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

bool endCheck(bool passed) {
    returnToProgramFolder();
    return passed;
}

bool fitsRecordField(const QString& text) {
    // The limit counts UTF-8 bytes, not characters: a single "ü" takes two.
    return text.toUtf8().size() <= IfSystemVersion::kLongestRecordText;
}

// A recorder that does not answer the header check is told as such: its file may be sound.
QString noAnswerLine() {
    return UiGlobalHolder::getInstance()->getErrorText(KYVCODE_E_NETWORK_TIMEOUT) + QLatin1Char('\n');
}

} // namespace

IfSystemVersion::IfSystemVersion() = default;

// Transfers.

KyvCode IfSystemVersion::startUpload(ToolDownloadTarget* file, const char* kind, const QUuid& recorder) {
    // Must be read before the request, because runCommand may take notifications before it
    // returns. The firmware, image and import uploads differ only in the kind text.
    const unsigned taken = systemVersionResultsTaken;
    const KyvCode result = runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_UPLOAD_ASYNC, file,
                                      const_cast<char*>(kind), 0);
    keepRequestResult(result, taken);
    return result;
}

bool IfSystemVersion::uploadFirmware(ToolDownloadTarget* file, const QUuid& recorder) {
    // The result of the start is not passed on; a caller finds a failed start through
    // getLastResult.
    startUpload(file, "FirmwareUpload", recorder);
    return true;
}

bool IfSystemVersion::uploadIpCamImage(ToolDownloadTarget* file, const QUuid& recorder) {
    startUpload(file, "IPCamUpload", recorder);
    return true;
}

KyvCode IfSystemVersion::importConfiguration(ToolDownloadTarget* file, const QUuid& recorder) {
    return startUpload(file, "Import", recorder);
}

KyvCode IfSystemVersion::exportConfiguration(ToolDownloadTarget* file, const QUuid& recorder) {
    ToolDownloadRequest request{};
    request.kind = kExportDownloadKind;
    const unsigned taken = systemVersionResultsTaken;
    const KyvCode result =
        runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_DOWNLOAD, file, &request, 0);
    keepRequestResult(result, taken);
    return result;
}

void IfSystemVersion::cancelTransfer(const QUuid& recorder) {
    systemVersionLastCode =
        runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_CANCEL, nullptr, nullptr, 0);
}

// The version record.

int IfSystemVersion::readVersionInfo(const QUuid& recorder) {
    if (currentRecord_ == nullptr) {
        return 0;
    }
    // Cleared before the request, so that a recorder that does not answer shows empty versions and
    // not those of the one read before.
    std::memset(currentRecord_, 0, sizeof *currentRecord_);
    return runCommand(recorder, kOpGet, kSettingsService, kVersionSetting, nullptr, currentRecord_, 0);
}

void IfSystemVersion::clearVersionInfo() {
    std::memset(&versionRecord_, 0, sizeof versionRecord_);
    // readVersionInfo sends no request while this pointer is null, so clearing also makes the
    // record ready for the next read.
    currentRecord_ = &versionRecord_;
}

QString IfSystemVersion::firmwareVersion() const {
    return FixedTextField::read(currentRecord_->firmwareVersion);
}

QString IfSystemVersion::ipCamModuleVersion() const {
    return FixedTextField::read(currentRecord_->ipCameraModuleVersion);
}

// The transfer state.

int IfSystemVersion::getProgress() {
    return systemVersionProgress;
}

void IfSystemVersion::setProgress(int progress) {
    systemVersionProgress = progress;
}

KyvCode IfSystemVersion::getLastResult(QString& text) {
    // Looked up from the code on every call, because keepRequestResult and cancelTransfer change
    // the code alone.
    text = UiGlobalHolder::getInstance()->getErrorText(systemVersionLastCode);
    return systemVersionLastCode;
}

void IfSystemVersion::setLastResult(const QString& text, KyvCode code) {
    systemVersionLastText = text;
    systemVersionLastCode = code;
}

void IfSystemVersion::resetTransferState() {
    // systemVersionResultsTaken needs no reset: only two readings of it around one request are
    // compared.
    systemVersionProgress = 0;
    setLastResult(QString(), KYVCODE_S_OKAY);
}

void IfSystemVersion::takeNotification(KyvCode event, intptr_t code, const QByteArray& progressText) {
    if (event == KYVCODE_S_OKAY) {
        return;
    }
    // Returns before the counter is raised: progress is no result, so keepRequestResult can still
    // store the "started" of the request.
    if (ToolNotificationCopy::isProgressEvent(event)) {
        // A text that is no whole number counts as 0.
        systemVersionProgress = progressText.toInt(nullptr, 10);
        return;
    }
    KyvCode result = static_cast<KyvCode>(code);
    const bool transferEnd =
        event == KYVCODE_M_TOOL_UPLOAD_COMPLETE || event == KYVCODE_M_TOOL_UPLOAD_ABORT ||
        event == KYVCODE_M_TOOL_UPGRADE_COMPLETE || event == KYVCODE_M_TOOL_UPGRADE_ABORT ||
        event == KYVCODE_M_TOOL_DOWNLOAD_COMPLETE || event == KYVCODE_M_TOOL_DOWNLOAD_ABORT;
    // An upload-complete event with number 0 stores 0, while an event outside the list above with
    // number 0 stores the event itself, so that its error text can be found.
    if (!transferEnd && result == 0) {
        result = event;
    }
    // Tells a request that is still waiting in runCommand that a result has come in, so its own
    // OKAY must not replace it.
    ++systemVersionResultsTaken;
    setLastResult(UiGlobalHolder::getInstance()->getErrorText(result), result);
}

void IfSystemVersion::getLocalFileList(QStringList& list) {
    list = QStringList();
}

bool IfSystemVersion::fillTransferRecord(ToolDownloadTarget& record, const QString& path) {
    // The zeros also end the texts: at most kLongestRecordText bytes are copied, which leaves the
    // last byte of each field untouched.
    std::memset(&record, 0, sizeof record);
    const QFileInfo file(path);
    // For "/data/up/fw.bin" the folder is "/data/up" and the name "fw.bin"; each is measured in
    // UTF-8 bytes after conversion.
    const QByteArray folder = file.path().toUtf8();
    const QByteArray name = file.fileName().toUtf8();
    if (folder.size() > kLongestRecordText || name.size() > kLongestRecordText) {
        return false;
    }
    std::memcpy(record.folder, folder.constData(), static_cast<size_t>(folder.size()));
    std::memcpy(record.fileName, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

// The checks. Each unpacks into a temporary folder of its own, which goes with every end of the check.

bool IfSystemVersion::checkUpgradeFile(const QString& path, QString& text, int type, const QUuid& recorder) {
    return runCheck(&IfSystemVersion::checkPackage, path, text, type, recorder);
}

bool IfSystemVersion::checkConfigurationFile(const QString& path, QString& text, int type,
                                             const QUuid& recorder) {
    return runCheck(&IfSystemVersion::checkConfiguration, path, text, type, recorder);
}

bool IfSystemVersion::runCheck(Check check, const QString& path, QString& text, int type,
                               const QUuid& recorder) {
    // Has to live until the check is over, since the header is read from this folder and the
    // recorder request names it. The folder goes when this method returns, so a check must not
    // keep a path into it.
    const QTemporaryDir work(UpgradeArchive::workFolderTemplate());
    if (!work.isValid()) {
        text += kFormatError;
        return endCheck(false);
    }
    const CheckEnd end = (this->*check)(path, text, type, recorder, work.path());
    // An unknown recorder leaves the current folder as it is. The other two ends set it back
    // before the temporary folder is deleted.
    return end == CheckEnd::UnknownRecorder ? false : endCheck(end == CheckEnd::Passed);
}

IfSystemVersion::CheckEnd IfSystemVersion::checkPackage(const QString& path, QString& text, int type,
                                                        const QUuid& recorder, const QString& folder) {
    // unpackPackage has already appended its error line, so none is added here.
    if (!unpackPackage(path, text, type, folder)) {
        return CheckEnd::Failed;
    }
    // sendHeaderCheck puts the folder into a field of the transfer record, so a path too long for
    // it ends the check before the recorder is asked.
    if (!fitsRecordField(folder) || !UpgradeArchive::readHeader(folder, text)) {
        text += kFormatError;
        return CheckEnd::Failed;
    }
    // The IP-camera image is checked with any recorder, listed or not.
    const bool askable =
        type == kUpgradeIpCamImage ? hasMainWindow() : type == kUpgradeFirmware && mayAskRecorder();
    // A type other than the two package types is never askable and ends here with the format
    // error.
    if (!askable || !holdsTypeLine(text, type)) {
        text += kFormatError;
        return CheckEnd::Failed;
    }
    // Adds no line to the text; the caller gets false with just the header text that was read.
    if (type == kUpgradeFirmware && !isListed(recorder)) {
        return CheckEnd::UnknownRecorder;
    }
    const KyvCode result = sendHeaderCheck(folder, recorder);
    if (result == KYVCODE_S_OKAY) {
        return CheckEnd::Passed;
    }
    // Kept apart from a refusal, so that a silent recorder does not make the file look faulty.
    if (result == KYVCODE_E_NETWORK_TIMEOUT) {
        text += noAnswerLine();
        return CheckEnd::Failed;
    }
    // A refused firmware shows the recorder's own error text; a refused IP-camera image gets the
    // format error after it as well.
    text += QStringLiteral("Server test file header fail!\n") +
            UiGlobalHolder::getInstance()->getErrorText(result) + QLatin1Char('\n');
    if (type == kUpgradeIpCamImage) {
        text += kFormatError;
    }
    return CheckEnd::Failed;
}

bool IfSystemVersion::unpackPackage(const QString& path, QString& text, int type, const QString& folder) {
    const PackageHead head = readPackageHead(path);
    // Also catches an empty or unreadable file, whose header reads as zero.
    if (head.header.headerValue < 1 || head.header.headerValue > 4) {
        text += kFormatError;
        return false;
    }
    const QByteArray magic = textUpToZero(head.header.magic, sizeof head.header.magic);
    // Only the image type is tied to one magic text; a firmware package is not tested for it here.
    // The text found is shown in the error line.
    if (type == kUpgradeIpCamImage && magic != kIpCamMagic) {
        text += kFormatError + QStringLiteral("-Type error ") + QString::fromLatin1(magic);
        return false;
    }
    const QByteArray name =
        UpgradeArchive::plainArchiveName(textUpToZero(head.entry.archiveName, sizeof head.entry.archiveName));
    const qint64 offset = head.entry.archiveOffset;
    const qint64 length = head.entry.archiveLength;
    // The archive must end within the file: with a size of 1000 and an offset of 600, a length of
    // 400 passes and 401 is refused. The name must not be empty, because it becomes the file name
    // in the work folder.
    if (name.isEmpty() || head.size < offset + length) {
        text += kFormatError;
        return false;
    }
    const QString target = folder + QLatin1Char('/') + QString::fromLocal8Bit(name);
    // A failed copy skips the extraction but still returns true, because the package's own fields
    // were in order; checkPackage then ends by what readHeader finds in the folder.
    if (UpgradeArchive::copyOut(path, offset, length, target)) {
        UpgradeArchive::extract(target, folder);
    }
    return true;
}

IfSystemVersion::CheckEnd IfSystemVersion::checkConfiguration(const QString& path, QString& text, int type,
                                                              const QUuid& recorder, const QString& folder) {
    // A configuration file has no package header in front, so it is extracted straight from the
    // chosen path. The outcome shows in whether the header can be read.
    UpgradeArchive::extract(path, folder);
    const bool headerRead = fitsRecordField(folder) && UpgradeArchive::readHeader(folder, text);
    // An export passes whatever the extraction gave; the attempt before it serves only to put the
    // header text, if there is one, into the caller's text.
    if (type == kExportConfiguration) {
        return CheckEnd::Passed;
    }
    // The cheap local conditions come first, so the recorder is asked only about a header that was
    // read and names an import.
    if (!headerRead || type != kImportConfiguration || !holdsTypeLine(text, type) || !mayAskRecorder()) {
        text += kFormatError;
        return CheckEnd::Failed;
    }
    if (!isListed(recorder)) {
        return CheckEnd::UnknownRecorder;
    }
    const KyvCode result = sendHeaderCheck(folder, recorder);
    if (result == KYVCODE_S_OKAY) {
        return CheckEnd::Passed;
    }
    // Unlike a package check, a refusal here shows only the format error, without the recorder's
    // error text.
    text += result == KYVCODE_E_NETWORK_TIMEOUT ? noAnswerLine() : kFormatError;
    return CheckEnd::Failed;
}

// The SDK answers a header that the recorder never confirmed, after waiting the device time-out, as it
// answers a refused one; a check that took all of that time got no answer.
KyvCode IfSystemVersion::sendHeaderCheck(const QString& folder, const QUuid& recorder) {
    ToolDownloadTarget header{};
    FixedTextField::write(header.folder, folder);
    FixedTextField::write(header.fileName, QLatin1String(UpgradeArchive::kHeaderName));
    // A steady clock, so that a change of the system time during the wait cannot distort the
    // measured duration.
    const auto sent = std::chrono::steady_clock::now();
    const KyvCode result = runCommand(recorder, kOpControl, kToolService, KYVOPT_TOOL_UPLOAD, &header,
                                      const_cast<char*>("CheckIni"), 0);
    // Example: with a device time-out of 5 seconds, an upgrade failure after 0.2 seconds stays a
    // refusal, and one after 5 seconds or more becomes a time-out. Other codes pass through
    // unchanged however long they took.
    if (result == KYVCODE_E_UPGRADE_FAILED && connectManager() != nullptr &&
        std::chrono::steady_clock::now() - sent >= connectManager()->deviceTimeout()) {
        return KYVCODE_E_NETWORK_TIMEOUT;
    }
    return result;
}

bool IfSystemVersion::hasMainWindow() {
    return UiGlobalHolder::getInstance()->getMainWindow() != nullptr;
}

bool IfSystemVersion::mayAskRecorder() const {
    return hasMainWindow() && connectManager() != nullptr;
}

bool IfSystemVersion::isListed(const QUuid& recorder) const {
    // getIndexByUUID gives -1 for a recorder it does not find; without a connect manager no
    // recorder counts as listed.
    return connectManager() != nullptr && connectManager()->getIndexByUUID(recorder) != -1;
}
