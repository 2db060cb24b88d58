// The upgrade dialog driven like an operator: a file chosen through the file dialog and checked at once,
// then the job against the recorder emulator, up to the result dialog.
#include "UpgradeFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTextEdit>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <chrono>

#include "FileDialogAnswerer.h"
#include "ModalBoxAnswerer.h"
#include "WaitUntil.h"
#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "setup/UiCmsWaitDialog.h"
#include "setup/user/UiUpgradeDialog.h"
#include "setup/user/UiUpgradeProgresDialog.h"
#include "setup/user/UiUpgradeWarningDialog.h"

using upgradetest::buttonWithText;
using upgradetest::parseUploadLine;
using upgradetest::UpgradeFixture;
using upgradetest::waitWithEvents;

namespace {

// Each test opens the dialog for one type of job, picks a file, which runs the header check, and
// usually presses the job button. Outcomes are read from the dialog, from its result dialog and
// from the uploads the emulator has recorded. The fixtures build on one base and vary the
// emulator's options and the device time-out to get a slow, stalled or silent recorder. Clicks
// that start a check, an export or an import return only when it is over, so anything meant to
// happen meanwhile is set up beforehand with timers or queued calls.
const QString kRestartNotice = QStringLiteral("System will be restart and Setup will be close!!");

QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened yields a marker instead of an empty array, so it is not
    // mistaken for an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class UpgradeDialogTest : public UpgradeFixture {
protected:
    // GoogleTest constructs the fixture before it calls SetUp(), so the folder exists by the time
    // SetUp() runs.
    UpgradeDialogTest() { QDir().mkpath(QString::fromStdString(downloadFolder())); }

    std::vector<std::string> emulatorOptions() const override {
        return {"--download-folder", downloadFolder()};
    }
    std::string downloadFolder() const { return files.file("download"); }

    // Everything is set before the dialog is shown. show() returns at once even for a modal
    // dialog, so the test can go on driving it.
    void open(UiUpgradeDialog& dialog, int type) {
        dialog.setUpgradeType(type);
        dialog.setResetOnShow(true);
        dialog.setModal(true);
        dialog.show();
    }
    // The file dialog answered with the path; the check runs before the click returns.
    static void choose(UiUpgradeDialog& dialog, const std::string& path) {
        // Has to exist before the click, because the click does not return while the file dialog
        // is open. An empty path plays the operator who cancels.
        FileDialogAnswerer answerer(QString::fromStdString(path));
        dialog.findChild<QPushButton*>("browserPushButton")->click();
        EXPECT_EQ(answerer.opened(), 1);
    }
    static QString information(const UiUpgradeDialog& dialog) {
        return dialog.findChild<QTextEdit*>("textEdit")->toPlainText();
    }
    std::string makeConfiguration(const std::string& name, const char* headerText) const {
        return makeFile(name, {"--kind", "config", "--archiver", "tar", "--header-text", headerText});
    }
    // Asks the connection manager and not the dialog, so it tells whether the recorder itself is
    // marked as upgrading.
    bool upgrading() const {
        return session.manager->getDvrConnectionInfoByUUID(session.recorder).isUpgrading;
    }
};

// Slow receipts, so that the dialog's 300 ms timer sees every one of them.
class FirmwareDialogTest : public UpgradeDialogTest {
protected:
    std::vector<std::string> emulatorOptions() const override { return {"--upload-progress-pause", "800"}; }
};

} // namespace

TEST_F(FirmwareDialogTest, AFirmwarePackageIsCheckedSentAndFollowedToSuccess) {
    const std::string package = makeFirmwarePackage("firmware.bin");
    // Atomic because the direct connection below runs the handler in whichever thread emits the
    // signal.
    std::atomic<int> upgradeEnds{0};
    QObject::connect(
        session.manager, &DVRConnectManager::receivedNotifciation, session.manager,
        [&](QUuid, int service, KyvCode event, void*, void*) {
            // Counts only the end of an upgrade reported by service 10; other events pass through
            // unnoticed.
            upgradeEnds += service == 10 && event == KYVCODE_M_TOOL_UPGRADE_COMPLETE ? 1 : 0;
        },
        Qt::DirectConnection);
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 0);
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
    EXPECT_EQ(dialog.jobButton()->text(), "Upgrade");

    choose(dialog, package);

    EXPECT_EQ(information(dialog), QString::fromLatin1(kFirmwareHeader));
    EXPECT_TRUE(dialog.jobButton()->isEnabled());
    std::vector<std::string> sent = uploads();
    // Asserted because the lines below index the list. So far the check is the only upload.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parseUploadLine(sent[0]).form, "CheckIni");
    // The check sends just the header text, not the package, so the recorded size equals the
    // header's length.
    EXPECT_EQ(parseUploadLine(sent[0]).size, static_cast<long>(std::strlen(kFirmwareHeader)));
    EXPECT_NE(uploadBody(parseUploadLine(sent[0]).uuid).find(kFirmwareHeader), std::string::npos);
    // The check's own receipts run on to 200 after it: the job starts once they are over.
    ASSERT_TRUE(waitWithEvents([&] { return upgradeEnds.load() == 1; }));

    QList<int> bar;
    // Connected before the job starts, so that the first step is not missed.
    QObject::connect(dialog.progressDialog()->findChild<QProgressBar*>("progressBar"),
                     &QProgressBar::valueChanged, [&bar](int value) { bar << value; });
    dialog.jobButton()->click();
    // For firmware the click returns while the job still runs, so the flag and then the result are
    // waited for.
    EXPECT_TRUE(waitWithEvents([&] { return upgrading(); }));
    UiUpgradeWarningDialog* result = dialog.progressDialog()->warningDialog();
    ASSERT_TRUE(waitWithEvents([&] { return result->isVisible(); }));

    // Zeros are not counted as progress. What remains must be the four steps, each once and in
    // rising order.
    bar.removeAll(0);
    EXPECT_EQ(bar, QList<int>({25, 50, 75, 100}));
    EXPECT_EQ(result->resultText(), "Success");
    EXPECT_EQ(result->noticeText(), kRestartNotice);
    EXPECT_FALSE(dialog.progressDialog()->isVisible());
    // Waited for rather than read once, as the flag may be cleared later than the result appears.
    EXPECT_TRUE(waitWithEvents([&] { return !upgrading(); }));
    sent = uploads();
    // The check comes first and the firmware second, so index 1 below is the real upload.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(parseUploadLine(sent[1]).form, "FirmwareUpload");
    EXPECT_EQ(parseUploadLine(sent[1]).size, fileBytes(package).size());
    // Looks for the package's bytes in the recorded body, since a matching size would not prove
    // matching contents.
    EXPECT_NE(uploadBody(parseUploadLine(sent[1]).uuid).find(fileBytes(package).toStdString()),
              std::string::npos);
    QSignalSpy told(result, &UiUpgradeWarningDialog::upgradeFail);
    buttonWithText(*result, "OK")->click();
    // After a success, OK raises no failure signal and leaves the upgrade dialog open, but the job
    // button is disabled again.
    EXPECT_EQ(told.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
}

TEST_F(UpgradeDialogTest, ABadPackageKeepsTheJobButtonDisabledAndACancelledChoiceChangesNothing) {
    // Twenty raw bytes without a package header. The dialog must turn the file down by itself,
    // which is why no upload is expected at the end.
    const std::string package = makeFile("short.bin", {"--kind", "raw", "--raw-size", "20"});
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 0);
    choose(dialog, package);
    ASSERT_EQ(information(dialog), "File format error!");

    choose(dialog, std::string());

    EXPECT_EQ(information(dialog), "File format error!");
    // The cancelled choice keeps the earlier file name along with the earlier message.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameLineEdit")->text(), QString::fromStdString(package));
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
    EXPECT_TRUE(uploads().empty());
}

TEST_F(UpgradeDialogTest, AFileWhoseFolderDoesNotFitTheTransferRecordIsRefused) {
    // Two nested folders are used because file systems commonly limit a single name to 255 bytes.
    // Together they have 150 + 1 + 120 = 271 characters, so the path is too long whatever the
    // temporary folder in front of it.
    const QString folder =
        QString::fromStdString(files.path()) + "/" + QString(150, 'a') + "/" + QString(120, 'b');
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string package =
        makeFirmwarePackage((QString(150, 'a') + "/" + QString(120, 'b') + "/fw.bin").toStdString());
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 0);

    choose(dialog, package);

    EXPECT_EQ(information(dialog), "The folder or the name of this file is longer than 255 bytes.");
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
    EXPECT_TRUE(uploads().empty());
}

TEST_F(UpgradeDialogTest, AnExportIntoANewFileGetsTheRecordersConfiguration) {
    QByteArray configuration;
    // Multiplying by 7 and keeping the low byte runs through all 256 values before repeating,
    // since 7 is odd. The data thus holds zero bytes and line ends, which a transfer treating it
    // as text would damage.
    for (int index = 0; index < 70000; ++index) {
        configuration.append(static_cast<char>(index * 7));
    }
    ASSERT_TRUE(QFile(QString::fromStdString(downloadFolder() + "/export")).open(QIODevice::WriteOnly));
    {
        // The inner scope closes the file, so its contents are flushed to disk before the recorder
        // is asked for them.
        QFile exported(QString::fromStdString(downloadFolder() + "/export"));
        ASSERT_TRUE(exported.open(QIODevice::WriteOnly));
        exported.write(configuration);
    }
    // Nothing exists under this name yet, so no box has to be answered while choosing, unlike in
    // the next test.
    const std::string target = files.file("saved.cfg");
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 3);
    choose(dialog, target);
    // An export has no header to check, so no text appears and the job button is enabled straight
    // away.
    EXPECT_TRUE(information(dialog).isEmpty());
    ASSERT_TRUE(dialog.jobButton()->isEnabled());

    dialog.jobButton()->click();

    UiUpgradeWarningDialog* result = dialog.warningDialog();
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(result->resultText(), "Download Complete");
    EXPECT_TRUE(result->noticeText().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.jobButton()->isEnabled());
    EXPECT_EQ(fileBytes(target), configuration);
    // No working file may be left next to the target. The Hidden filter is needed because names
    // starting with a dot are otherwise left out on Unix.
    EXPECT_EQ(QDir(QString::fromStdString(files.path()))
                  .entryList({".export-*"}, QDir::Files | QDir::Hidden)
                  .size(),
              0);
}

TEST_F(UpgradeDialogTest, AnExportTheRecorderHasNotEndsWithNoFileToDownloadAndKeepsTheChosenFile) {
    // The target already has contents, while nothing is put into the download folder, so the
    // recorder has no export to give.
    const std::string target = files.write("kept.cfg", std::string("the configuration of last week"));
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 3);
    {
        // Lives only for the choice: picking an existing file raises a question that has to be
        // answered while choose() is still running.
        ModalBoxAnswerer overwrite(QMessageBox::Yes);
        choose(dialog, target);
    }

    dialog.jobButton()->click();

    EXPECT_EQ(dialog.warningDialog()->resultText(), "No File to Download");
    EXPECT_TRUE(dialog.warningDialog()->noticeText().isEmpty());
    // A failed export must leave the chosen file as it was, even though overwriting it had been
    // confirmed.
    EXPECT_EQ(fileBytes(target), QByteArray("the configuration of last week"));
    EXPECT_EQ(QDir(QString::fromStdString(files.path()))
                  .entryList({".export-*"}, QDir::Files | QDir::Hidden)
                  .size(),
              0);
}

// The request's wait handles events: the end of the export, queued to the dialog, can be taken before the
// request returns, and the request's own "started" must not hide it.
TEST_F(UpgradeDialogTest, AnExportEndTakenWhileItsRequestRunsIsTheResult) {
    const std::string target = files.file("early.cfg");
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 3);
    choose(dialog, target);
    // Starts as a success so that the assertion after the click fails if the queued call never
    // ran.
    KyvCode lastWhenTaken = KYVCODE_S_OKAY;
    // Queued, so it does not run here but when the click below first handles events, which is
    // during the request.
    QMetaObject::invokeMethod(
        &dialog,
        [&] {
            dialog.onNotifciationReceived(currentSetupDevice(), kToolService, KYVCODE_M_TOOL_DOWNLOAD_ABORT,
                                          KYVCODE_E_DOWNLOAD_NOT_FOUND, QByteArray());
            QString text;
            // Records the last result at the moment the end is taken, to compare it later with
            // what the dialog finally shows.
            lastWhenTaken = IfSystemVersion::getLastResult(text);
        },
        Qt::QueuedConnection);

    dialog.jobButton()->click();

    ASSERT_EQ(lastWhenTaken, KYVCODE_E_DOWNLOAD_NOT_FOUND);
    EXPECT_EQ(dialog.warningDialog()->resultText(), "No File to Download");
}

TEST_F(UpgradeDialogTest, CancellingTheImportQuestionSendsNothing) {
    const std::string configuration = makeConfiguration("x.cfg", "File Type=IMPORT\n");
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 2);
    choose(dialog, configuration);
    ASSERT_TRUE(dialog.jobButton()->isEnabled());
    // Created after the file is chosen, so the single box it records is the question asked by the
    // job button.
    ModalBoxAnswerer answerer(QMessageBox::Cancel);

    dialog.jobButton()->click();

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text,
              "After import configruation will need to reboot system!! Do you reall want to do this action?");
    // The one upload is the header check; the import itself was never sent.
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_TRUE(dialog.jobButton()->isEnabled());
    EXPECT_FALSE(dialog.warningDialog()->isVisible());
}

TEST_F(UpgradeDialogTest, AnAcceptedImportEndsWithUploadCompleteAndItsResultClosesTheDialog) {
    const std::string configuration = makeConfiguration("x.cfg", "File Type=IMPORT\n");
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 2);
    choose(dialog, configuration);
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    dialog.jobButton()->click();

    UiUpgradeWarningDialog* result = dialog.warningDialog();
    EXPECT_EQ(result->resultText(), "Upload Complete");
    EXPECT_EQ(result->noticeText(), kRestartNotice);
    const std::vector<std::string> sent = uploads();
    // Header check first, import second.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(parseUploadLine(sent[1]).form, "Import");
    buttonWithText(*result, "OK")->click();
    // Unlike after a firmware upgrade, OK on the result of an import closes the upgrade dialog
    // too.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UpgradeDialogTest, AnImportWhoseFileWentAfterItsCheckEndsAtOnceWithTheRequestsCode) {
    const std::string configuration = makeConfiguration("x.cfg", "File Type=IMPORT\n");
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 2);
    choose(dialog, configuration);
    // Removed after the check has passed, so the button is enabled and it is the import request
    // itself that fails.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(configuration)));
    ModalBoxAnswerer answerer(QMessageBox::Yes);

    dialog.jobButton()->click();

    QString text;
    const KyvCode code = IfSystemVersion::getLastResult(text);
    // The exact code is left open; what matters is that it is not a success and that the result
    // dialog shows its text.
    EXPECT_NE(code, KYVCODE_S_OKAY);
    EXPECT_TRUE(dialog.warningDialog()->isVisible());
    EXPECT_EQ(dialog.warningDialog()->resultText(), text);
    // Still only the header check: the failed request reached no upload.
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_TRUE(dialog.jobButton()->isEnabled());
}

// The recorder sends the head of its answer and then nothing more, so the click on the job button
// keeps waiting until something else ends it.
class StalledExportTest : public UpgradeDialogTest {
protected:
    std::vector<std::string> emulatorOptions() const override {
        // The override replaces the base options, so the download folder is given again.
        return {"--download-folder", downloadFolder(), "--stall-after-head", "/Download/Quor/export"};
    }
};

TEST_F(StalledExportTest, CancelDuringTheWaitClosesTheDialogAndShowsFailed) {
    // The export has to exist, otherwise the recorder would answer that there is none instead of
    // stalling.
    files.write("download/export", std::string(1000, 'x'));
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 3);
    choose(dialog, files.file("stalled.cfg"));
    // Set before the click because the click blocks; the timer fires inside the wait's own event
    // handling.
    QTimer::singleShot(500, &dialog, [&dialog] { buttonWithText(dialog, "Cancel")->click(); });

    dialog.jobButton()->click();

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.warningDialog()->resultText(), "Failed");
    EXPECT_TRUE(dialog.warningDialog()->noticeText().isEmpty());
    // Nothing may appear under the chosen name, since the transfer never finished.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(files.file("stalled.cfg"))));
}

TEST_F(StalledExportTest, AClosingForTheSetupDevicesDisconnectEndsTheWait) {
    files.write("download/export", std::string(1000, 'x'));
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 3);
    choose(dialog, files.file("stalled.cfg"));
    // A recorder the manager does not list counts as disconnected.
    const QUuid gone = QUuid::createUuid();
    QTimer::singleShot(500, &dialog, [&dialog, gone] {
        // The same id becomes the current setup device first, so that the notice concerns the
        // recorder being set up.
        setCurrentSetupDevice(gone);
        dialog.onDeviceDisconnected(gone);
    });

    dialog.jobButton()->click();

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.warningDialog()->resultText(), "Failed");
}

TEST_F(StalledExportTest, AnUploadAbortEndsTheWaitWithTheCodeItCarries) {
    files.write("download/export", std::string(1000, 'x'));
    UiUpgradeDialog dialog(nullptr);
    open(dialog, 3);
    choose(dialog, files.file("stalled.cfg"));
    DVRConnectManager* manager = session.manager;
    const QUuid recorder = session.recorder;
    QTimer::singleShot(500, &dialog, [manager, recorder] {
        // An abort of an upload has to end the wait of a download as well. The code travels in the
        // last pointer argument, widened to intptr_t first so that the integer has the size of a
        // pointer.
        emit manager->receivedNotifciation(recorder, 10, KYVCODE_M_TOOL_UPLOAD_ABORT, nullptr,
                                           reinterpret_cast<void*>(intptr_t{KYVCODE_E_UPLOAD_NOT_FOUND}));
    });

    dialog.jobButton()->click();

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.warningDialog()->resultText(), "No Disk");
    // In contrast to a cancel, the dialog stays open and the job can be started again.
    EXPECT_TRUE(dialog.jobButton()->isEnabled());
}

namespace {

// A recorder that takes the header check's upload and never confirms it, or never answers it at all; the
// recorders are logged in with a device time-out of three seconds.
struct SilentCheckCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> options;
    int type;
};

// The parameter comes in through WithParamInterface because the base is a test fixture already;
// TestWithParam would add a second one.
class SilentRecorderHeaderCheck : public UpgradeDialogTest,
                                  public ::testing::WithParamInterface<SilentCheckCase> {
protected:
    void SetUp() override {
        // Set before the base SetUp(), which would otherwise log in with the time-out the session
        // had before.
        session.deviceTimeout = std::chrono::seconds(3);
        UpgradeDialogTest::SetUp();
    }
    std::vector<std::string> emulatorOptions() const override {
        std::vector<std::string> options = UpgradeDialogTest::emulatorOptions();
        // Appended to the base options, so the download folder remains and a case lists only what
        // it adds.
        options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
        return options;
    }
    bool confirmsUploads() const override { return false; }

    std::string chosenFile() const {
        // The file has to match the type of job, or the dialog could refuse it before asking the
        // recorder.
        return GetParam().type == kImportConfiguration ? makeConfiguration("x.cfg", "File Type=IMPORT\n")
                                                       : makeFirmwarePackage("firmware.bin");
    }
    // The wait dialog's texts, noted every 100 ms while it is shown: they change only while the window
    // paints.
    void noteWaitTexts(UiUpgradeDialog& dialog) {
        // A set keeps each text once, so its size is the number of different texts seen. The
        // dialog is the context object, so the connection ends with it.
        QObject::connect(&watch, &QTimer::timeout, &dialog, [this, &dialog] {
            UiCmsWaitDialog* wait = dialog.checkWaitDialog();
            if (wait->isVisible()) {
                waitTexts.insert(wait->findChild<QLabel*>("label")->text());
            }
        });
        watch.start(100);
    }

    // As the recorder received them, also those it never answered.
    int headerChecksSent() const {
        int sent = 0;
        for (const std::string& request :
             testsupport::RecorderEmulatorProcess::readRecord(files.file("record"))) {
            // rfind() with position 0 tests only the start of the request. The form name tells a
            // header check from other uploads to the same path.
            sent += request.rfind("POST /Quor/ToolService/Upload", 0) == 0 &&
                            request.find("name=\"CheckIni\"") != std::string::npos
                        ? 1
                        : 0;
        }
        return sent;
    }

    QTimer watch;
    QSet<QString> waitTexts;
};

TEST_P(SilentRecorderHeaderCheck, RunsBehindTheWaitDialogAndEndsSayingTheRecorderDidNotAnswer) {
    const std::string file = chosenFile();
    UiUpgradeDialog dialog(nullptr);
    open(dialog, GetParam().type);
    // Started before the choice, because choose() returns only when the check is over.
    noteWaitTexts(dialog);

    choose(dialog, file);

    // Two different texts prove that the window was repainted during the check, so the user
    // interface was not blocked.
    EXPECT_GE(waitTexts.size(), 2) << "the wait dialog stood still: "
                                   << waitTexts.values().join('|').toStdString();
    EXPECT_FALSE(dialog.checkWaitDialog()->isVisible());
    const QString shown = information(dialog);
    EXPECT_TRUE(shown.endsWith("Time Out\n")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("File format error!")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Server test file header fail!")) << shown.toStdString();
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
    // One request only: a recorder that stays silent is not asked a second time.
    EXPECT_EQ(headerChecksSent(), 1);
}

// The wait dialog's Cancel (open after its 30 s) gives the check up; its late end changes nothing.
TEST_P(SilentRecorderHeaderCheck, TheOperatorMayGiveTheCheckUp) {
    const std::string file = chosenFile();
    UiUpgradeDialog dialog(nullptr);
    open(dialog, GetParam().type);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, &dialog, [&dialog] {
        // The timer keeps firing, so it waits for the dialog to appear and rejects it then.
        // Calling reject() directly does not depend on the Cancel button being enabled.
        if (dialog.checkWaitDialog()->isVisible()) {
            dialog.checkWaitDialog()->reject();
        }
    });
    cancel.start(50);

    choose(dialog, file);

    EXPECT_EQ(information(dialog), "User Cancel!");
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
    // The check's worker ends with the device time-out; what it hands back is then delivered, or dropped.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    // Delivers anything the worker queued for this thread; the text and the button must be the
    // same afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(information(dialog), "User Cancel!");
    EXPECT_FALSE(dialog.jobButton()->isEnabled());
}

// Two kinds of silence for two types of job give four cases, and each runs through both tests
// above.
INSTANTIATE_TEST_SUITE_P(Recorders, SilentRecorderHeaderCheck,
                         ::testing::Values(SilentCheckCase{"FirmwareNeverConfirmed", {}, kUpgradeFirmware},
                                           SilentCheckCase{"FirmwareNeverAnswered",
                                                           {"--delay", "/Quor/ToolService/Upload=30000"},
                                                           kUpgradeFirmware},
                                           SilentCheckCase{"ImportNeverConfirmed", {}, kImportConfiguration},
                                           SilentCheckCase{"ImportNeverAnswered",
                                                           {"--delay", "/Quor/ToolService/Upload=30000"},
                                                           kImportConfiguration}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dialog deleted while its header check runs, as the closing of the page that owns it deletes it. The
// wait box belongs to the main window and stays until the operator cancels it: the click that chose the file
// then returns without touching the dialog.
class UnconfirmedHeaderCheck : public UpgradeDialogTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp(), as in the parameterized fixture.
        session.deviceTimeout = std::chrono::seconds(3);
        UpgradeDialogTest::SetUp();
    }
    bool confirmsUploads() const override { return false; }
};

TEST_F(UnconfirmedHeaderCheck, ADialogDeletedDuringTheCheckIsLeftAlone) {
    const std::string package = makeFirmwarePackage("firmware.bin");
    // On the heap so that it can be deleted during the check; the QPointer turns null when that
    // happens.
    QPointer<UiUpgradeDialog> dialog = new UiUpgradeDialog(nullptr);
    open(*dialog, kUpgradeFirmware);
    // Fetched now, because the dialog can no longer be asked for it once it is deleted.
    UiCmsWaitDialog* wait = dialog->checkWaitDialog();
    QTimer closing;
    // Works in steps of 50 ms: once the wait box is visible a tick requests the deletion, and a
    // later tick that finds the dialog gone rejects the box. The box is the context object, since
    // with the dialog as context the timer would stop working at its deletion.
    QObject::connect(&closing, &QTimer::timeout, wait, [&dialog, wait] {
        if (!wait->isVisible()) {
            return;
        }
        if (!dialog.isNull()) {
            // Deferred, so the dialog is destroyed by the event loop and not in the middle of this
            // handler.
            dialog->deleteLater();
        } else {
            wait->reject();
        }
    });
    closing.start(50);

    // After the click choose() uses only its answerer, so its reference to the deleted dialog is
    // not touched again.
    choose(*dialog, package);

    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(wait->isVisible());
    // Does nothing when the dialog is gone as expected, and frees it if the check above has
    // failed.
    delete dialog.data();
    // The check's worker ends with the device time-out; its end has no dialog to reach.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    // Runs what the worker may have queued; with the dialog deleted, handling it must not crash.
    QCoreApplication::processEvents();
}

} // namespace
