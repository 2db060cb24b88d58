#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "QuorSetting.h"
#include "interface/setup/common/IfFacadeRequest.h"

// The logic of the firmware and IP-camera module upgrades and of a recorder's configuration import and
// export: checks the chosen file on the workstation before anything is sent (a package's header, its embedded
// archive unpacked by 7-Zip into a private temporary folder, the archive's header.ini, and the recorder's
// answer to that header), starts the transfers on the recorder's tool service, and reads the recorder's
// version record. A null recorder QUuid stands for the recorder selected in the setup tree.
//
// The transfer state (last result and progress) is one per process, shared by every object and the upgrade
// dialogs; GUI thread only, like every request of this class but the file checks, which touch no shared state
// and may run on a worker (UpgradeFileCheck).
class IfSystemVersion : public IfFacadeRequest {
public:
    // The longest folder or file name a transfer record holds (its fields end with a zero byte).
    static constexpr int kLongestRecordText = KYV_TOOL_PATH_TEXT_SIZE - 1;

    IfSystemVersion();

    // Transfers; each only starts its transfer, whose course arrives as tool notifications. The two uploads
    // return true, import and export the request's result. Every one stores that result as the last result,
    // but a started transfer leaves the result of a notification taken while the request ran (its wait
    // handles events): the transfer may have ended before the request returned.
    bool uploadFirmware(ToolDownloadTarget* file, const QUuid& recorder);
    bool uploadIpCamImage(ToolDownloadTarget* file, const QUuid& recorder);
    KyvCode importConfiguration(ToolDownloadTarget* file, const QUuid& recorder);
    // Downloads the recorder's configuration into the record's folder and file name.
    KyvCode exportConfiguration(ToolDownloadTarget* file, const QUuid& recorder);
    // Ends the tool transfer running on the recorder.
    void cancelTransfer(const QUuid& recorder);

    // The version record: firmware text at byte 0, IP-camera module text at byte 32; all zero when the
    // recorder did not answer. The request's result; 0 without a record.
    int readVersionInfo(const QUuid& recorder);
    void clearVersionInfo();
    const char* getVersionInfo() const { return reinterpret_cast<const char*>(currentRecord_); }
    QString firmwareVersion() const;
    QString ipCamModuleVersion() const;

    // The file checks. `text` gets the archive's header.ini text once read, and each error line after it.
    // Types 0 (firmware) and 1 (IP-camera module image) for a package, 2 (import) and 3 (export) for a
    // configuration file; `recorder` is the one that is asked about the header. A recorder that does not
    // answer it within the device time-out gets the error-text table's time-out line, no format error.
    bool checkUpgradeFile(const QString& path, QString& text, int type, const QUuid& recorder);
    bool checkConfigurationFile(const QString& path, QString& text, int type, const QUuid& recorder);

    // The transfer record of a chosen file: its folder and file name in UTF-8. False, with the record zeroed,
    // when either does not fit its field.
    static bool fillTransferRecord(ToolDownloadTarget& record, const QString& path);

    // The process-wide transfer state.
    static int getProgress();
    static void setProgress(int progress);
    // The last result and its text from the error-text table.
    static KyvCode getLastResult(QString& text);
    static void setLastResult(const QString& text, KyvCode code);
    // Before each job: progress 0, result 1 with an empty text.
    static void resetTransferState();
    // A tool notification, as the dialogs take it: a progress event's text (a whole number, else 0) becomes
    // the progress; any other event but 1 becomes the last result: its number, or the event itself when the
    // number is 0 and the event is not one of the transfer's ends.
    static void takeNotification(KyvCode event, intptr_t code, const QByteArray& progressText);

    // There are no files on the workstation to choose from.
    static void getLocalFileList(QStringList& list);

private:
    enum class CheckEnd { Passed, Failed, UnknownRecorder };
    using Check = CheckEnd (IfSystemVersion::*)(const QString&, QString&, int, const QUuid&, const QString&);

    // Runs the check in a temporary folder of its own, removed at every end.
    bool runCheck(Check check, const QString& path, QString& text, int type, const QUuid& recorder);

    CheckEnd checkPackage(const QString& path, QString& text, int type, const QUuid& recorder,
                          const QString& folder);
    CheckEnd checkConfiguration(const QString& path, QString& text, int type, const QUuid& recorder,
                                const QString& folder);
    // Unpacks the package's archive into the folder; false with the error line appended when the package
    // itself is at fault.
    static bool unpackPackage(const QString& path, QString& text, int type, const QString& folder);
    // The recorder's answer to the folder's header.ini.
    KyvCode sendHeaderCheck(const QString& folder, const QUuid& recorder);
    static bool hasMainWindow();
    bool mayAskRecorder() const;
    bool isListed(const QUuid& recorder) const;
    KyvCode startUpload(ToolDownloadTarget* file, const char* kind, const QUuid& recorder);

    VersionRecord versionRecord_{};
    VersionRecord* currentRecord_ = &versionRecord_;
};
