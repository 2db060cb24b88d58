/*
 * Sets up the surroundings of a client setup frame: a local channel with a host and a listening
 * peer, the English error texts, and a temporary current folder for files the frame looks up by
 * relative path. Tests write the language list and identity first, then make the frame, and read
 * what it sent from the peer's output. File dialogs are answered from a preset value instead of a
 * user.
 */
#include "ClientSetupFrameFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <chrono>

#include "LoadErrorTexts.h"
#include "WaitWithEvents.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "interface/shell/UiGlobalHolder.h"

namespace clientframetest {

using namespace std::chrono_literals;

namespace {

// The form in which the call sendToLocalChannel(2, 1004, "probe") reaches the peer; the two must
// agree, or SetUp waits in vain.
constexpr char kProbe[] = "<CMD type=\"2\" id=\"1004\">probe</CMD>";

// Interpolation is off so that a percent sign in a value is read as it stands, and the sorted keys
// make the output comparable as text.
constexpr char kIniSections[] = R"(
import configparser, json, sys
parser = configparser.ConfigParser(interpolation=None)
parser.read(sys.argv[1])
print(json.dumps({section: dict(parser[section]) for section in parser.sections()}, sort_keys=True))
)";

} // namespace

// No answer set runs the real dialog, an empty one acts as cancelling, and any other is selected
// as the file and accepted. Mode and filters are noted in all three cases.
bool AnsweredFrame::runFileDialog(QFileDialog& dialog) {
    lastMode = dialog.acceptMode();
    lastFilters = dialog.nameFilters();
    if (!answer) {
        return UiVadEdazaFrame::runFileDialog(dialog);
    }
    if (answer->isEmpty()) {
        return false;
    }
    dialog.selectFile(*answer);
    return true;
}

void ClientSetupFrameFixture::SetUp() {
    // The process's channel client connects once, when it is made: after the host listens.
    ASSERT_TRUE(host_.start());
    loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
    ASSERT_TRUE(testsupport::waitWithEvents(
        [] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); }));
    peer_ = host_.startPeer(0);
    ASSERT_NE(peer_, nullptr);
    // Commands sent by a test can be expected at the peer only once a probe has got through.
    ASSERT_TRUE(LocalChannelHost::waitUntilReached(
        *peer_, [] { UiGlobalHolder::getInstance()->sendToLocalChannel(2, 1004, QStringLiteral("probe")); },
        kProbe, received_));
    ASSERT_TRUE(workFolder_.isValid());
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(workFolder_.path());
}

void ClientSetupFrameFixture::TearDown() {
    frame.reset();
    // Empty if SetUp failed before it changed the folder; then there is nothing to restore.
    if (!previousFolder_.isEmpty()) {
        QDir::setCurrent(previousFolder_);
    }
}

void ClientSetupFrameFixture::writeLanguageList(const QByteArray& xml) const {
    ASSERT_TRUE(QDir(workFolder_.path()).mkpath(QStringLiteral("language")));
    QFile file(workFolder_.filePath(QStringLiteral("language/language_list.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

void ClientSetupFrameFixture::writeIdentity(const QString& language) const {
    QSettings identity(QString::fromStdString(dataFolder.dataFile("cms_info.ini")), QSettings::IniFormat);
    identity.setValue(QStringLiteral("GENERAL_INFO/name"), QStringLiteral("QV7100"));
    identity.setValue(QStringLiteral("GENERAL_INFO/language"), language);
}

void ClientSetupFrameFixture::makeFrame() {
    frame = std::make_unique<AnsweredFrame>();
}

// The raw output is kept and the probes are cut from a copy, so a probe split between two reads is
// still removed once its rest arrives.
QByteArray ClientSetupFrameFixture::received() {
    received_ += peer_->readAllStandardOutput();
    // The probes are the fixture's own.
    return QByteArray(received_).replace(kProbe, "");
}

// Searches everything since SetUp, so a command received earlier also counts.
bool ClientSetupFrameFixture::receives(const QByteArray& command) {
    return testsupport::waitWithEvents([&] { return received().contains(command); });
}

QByteArray ClientSetupFrameFixture::python(const char* script, const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed();
}

QByteArray ClientSetupFrameFixture::iniSections(const QString& path) {
    return python(kIniSections, {path});
}

} // namespace clientframetest
