/*
 * Runs PLDConsole as a child process on a private X display and lets a test drive and watch it
 * from outside. prepare() brings up the surroundings in order: display, channel host, recorder
 * emulator, seeded data folder, channel peer, and last the environment that the program and the X
 * tools are started with. After startProgram(), input goes in through xdotool or the peer, and
 * results come back from xwininfo, the peer's output, the emulator's request record and two output
 * files. The emulator and peer calls dereference pointers that prepare() fills, so it must have
 * succeeded first.
 */
#include "PldConsoleOnX.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include "DemoSeed.h"
#include "SanitizerReport.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"
#include "WindowProgramScreen.h"

namespace {

// Limits an X tool's whole run, but only the start of the program and of a chain from
// startXdotool().
constexpr int kToolPatienceMs = 20000;
constexpr int kPeerKind = 2;
// Serves as user name and as password, both in the emulator's --user option and in the seeded
// recorder entry, so the two sides agree.
constexpr char kAccount[] = "admin";

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

// The emulator writes its record here and the request counters read it back, so both must take the
// path from this function.
QString recordPath(const testsupport::ScopedDataFolder& folder) {
    return QString::fromStdString(folder.path()) + QStringLiteral("/requests");
}

// Standard output of an X tool run to its end with status 0; nothing otherwise.
std::optional<QByteArray> runTool(const QProcessEnvironment& environment, const QString& tool,
                                  const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    // waitForFinished() is also false when the tool could not be started, so a missing tool gives
    // nothing, just as a timeout does. After a timeout the destructor of the local QProcess kills
    // the tool.
    if (!process.waitForFinished(kToolPatienceMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// Finds the line that begins with the label; the multiline option lets ^ match at each line. "
// Width: 960" gives 960, and a minus sign is kept for a corner left of or above the screen. A
// missing label leaves the capture empty and gives 0.
int xwininfoNumber(const QString& text, const QString& label) {
    const QRegularExpression line(
        QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(label)),
        QRegularExpression::MultilineOption);
    return line.match(text).captured(1).toInt();
}

// xwininfo's description: "xwininfo: Window id: 0x400011 "QV7100"", the absolute corner, size, map state.
std::optional<PldConsoleOnX::XWindow> parseXwininfo(const QByteArray& output) {
    const QString text = QString::fromUtf8(output);
    const QRegularExpressionMatch head =
        QRegularExpression(QStringLiteral("Window id: (0x[0-9a-fA-F]+) \"(.*)\"")).match(text);
    // The pattern asks for a quoted name, so a window described without one gives nothing.
    if (!head.hasMatch()) {
        return std::nullopt;
    }
    PldConsoleOnX::XWindow window;
    // Base 16 accepts the 0x prefix that the capture keeps: 0x400011 becomes 4194321.
    window.id = head.captured(1).toULong(nullptr, 16);
    window.name = head.captured(2);
    window.geometry =
        QRect(xwininfoNumber(text, QStringLiteral("Absolute upper-left X")),
              xwininfoNumber(text, QStringLiteral("Absolute upper-left Y")),
              xwininfoNumber(text, QStringLiteral("Width")), xwininfoNumber(text, QStringLiteral("Height")));
    window.viewable = text.contains(QStringLiteral("Map State: IsViewable"));
    return window;
}

} // namespace

PldConsoleOnX::PldConsoleOnX(std::vector<std::string> emulatorOptions)
    : emulatorOptions_(std::move(emulatorOptions)) {}

// The body runs before any member is destroyed, so the program is ended while its display, data
// folder and channel host still exist. kill() only sends the signal, hence the wait.
PldConsoleOnX::~PldConsoleOnX() {
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished();
    }
}

// Stops at the first failure and returns its text, so the members set by later steps can still be
// null then.
QString PldConsoleOnX::prepare() {
    if (!display_.isRunning()) {
        return QStringLiteral("Xvfb did not start");
    }
    if (!host_.start()) {
        return QStringLiteral("the local channel's host did not start");
    }
    // The demo's settings store: the four cameras enabled and visible to the account, as in the demo.
    std::vector<std::string> options{"--cameras",      "4",
                                     "--user",         std::string(kAccount) + ":" + kAccount,
                                     "--setting-file", DEMO_RECORDER_SETTINGS,
                                     "--record",       recordPath(dataFolder_).toStdString()};
    options.insert(options.end(), emulatorOptions_.begin(), emulatorOptions_.end());
    // Copied before the list is moved into the process object, since restartEmulator() needs the
    // same options again.
    emulatorRunOptions_ = options;
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
    if (!emulator_->started()) {
        return QStringLiteral("the recorder emulator did not start");
    }
    QByteArray seedErrors;
    if (!seedDataFolder(seedErrors)) {
        return QStringLiteral("demo-seed did not write the data folder: ") +
               QString::fromLocal8Bit(seedErrors);
    }
    peer_ = host_.startPeer(kPeerKind);
    if (peer_ == nullptr) {
        return QStringLiteral("socat did not start");
    }
    // The sanitizers' leak report would name the X and D-Bus libraries' own allocations; no system bus here.
    environment_ = display_.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));
    environment_.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                        QStringLiteral("unix:path=/nonexistent/bus"));
    return {};
}

// The recorder store with emulator A, page 1 with its four cameras, the language; as the demo writes it.
bool PldConsoleOnX::seedDataFolder(QByteArray& errors) {
    // prepare() sets no port itself, so the seed asks the running emulator for the one it has;
    // that is why the emulator starts first.
    return programtest::runDemoSeed({QStringLiteral("--port"), QString::number(emulator_->port()),
                                     QStringLiteral("--user"), QLatin1String(kAccount),
                                     QStringLiteral("--password"), QLatin1String(kAccount)},
                                    &errors);
}

// emulator_ keeps its object in all three cases, and restartEmulator() relies on that to read the
// port.
void PldConsoleOnX::stopEmulator(EmulatorEnd end) {
    switch (end) {
    case EmulatorEnd::Kill:
        emulator_->kill();
        break;
    case EmulatorEnd::Terminate:
        emulator_->stop();
        break;
    case EmulatorEnd::Freeze:
        emulator_->suspend();
        break;
    }
}

// Another program may hold the port for a moment (an outgoing connection's own end): a few tries.
bool PldConsoleOnX::restartEmulator() {
    // Read before the object is replaced: the data folder was seeded with this port, so the new
    // emulator has to listen on the same one.
    const std::string port = std::to_string(emulator_->port());
    // Needed after a freeze too, because a process that is merely stopped still holds its port.
    emulator_->kill();
    std::vector<std::string> options = emulatorRunOptions_;
    // The port is added to a copy, so repeated restarts do not pile up --port options in
    // emulatorRunOptions_.
    options.insert(options.end(), {"--port", port});
    return testsupport::waitUntil(
        [&] {
            // The list is not moved here, unlike in prepare(), because a further try needs it
            // again.
            emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
            return emulator_->started();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(500));
}

bool PldConsoleOnX::startProgram(const QStringList& arguments) {
    program_.setProcessEnvironment(environment_);
    program_.setWorkingDirectory(programFolder());
    // Files, not pipes: the program's debug output must not wait for the test to read it.
    program_.setStandardOutputFile(QString::fromStdString(dataFolder_.path()) + QStringLiteral("/stdout"));
    program_.setStandardErrorFile(QString::fromStdString(dataFolder_.path()) + QStringLiteral("/stderr"));
    program_.start(QStringLiteral("./PLDConsole"), arguments);
    // True says only that the process has started; its windows come later and are awaited with
    // waitForWindowOfSize().
    return program_.waitForStarted(kToolPatienceMs);
}

bool PldConsoleOnX::programRunning() {
    // A wait of 0 ms makes QProcess look for an end right now and returns true if the program has
    // just gone. For a program already known to have ended it would return false, so the state is
    // tested first.
    return program_.state() != QProcess::NotRunning && !program_.waitForFinished(0);
}

// One xwininfo call lists the root's children and a further call describes each, so the result is
// no snapshot: a window that closes in between has no description and is left out.
std::vector<PldConsoleOnX::XWindow> PldConsoleOnX::visibleWindows() const {
    std::vector<XWindow> windows;
    // Without a window manager the top-level windows are the root's children. (xdotool's search passes over
    // some of them, the modal dialogs among them.)
    const std::optional<QByteArray> children = runTool(
        environment_, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!children) {
        return windows;
    }
    // A child line beginning with 0x400011 "QV7100": yields 0x400011. Lines without a quoted name
    // do not match, which saves the second call for them.
    static const QRegularExpression namedChild(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) \"[^\\n]*\":"),
                                               QRegularExpression::MultilineOption);
    for (QRegularExpressionMatchIterator ids = namedChild.globalMatch(QString::fromUtf8(*children));
         ids.hasNext();) {
        const std::optional<QByteArray> description = runTool(
            environment_, QStringLiteral("xwininfo"), {QStringLiteral("-id"), ids.next().captured(1)});
        if (description) {
            if (const std::optional<XWindow> window = parseXwininfo(*description);
                window && window->viewable) {
                windows.push_back(*window);
            }
        }
    }
    return windows;
}

// Polls visibleWindows() until a width and height match exactly. Size is the only criterion, so
// the caller must give one that tells its window apart from the others on the screen.
std::optional<PldConsoleOnX::XWindow>
PldConsoleOnX::waitForWindowOfSize(QSize size, std::chrono::milliseconds patience) const {
    std::optional<XWindow> found;
    testsupport::waitUntil(
        [&] {
            for (const XWindow& window : visibleWindows()) {
                if (window.geometry.size() == size) {
                    found = window;
                }
            }
            return found.has_value();
        },
        patience, std::chrono::milliseconds(50));
    return found;
}

// An unmapped window is returned too, with viewable false, so callers that need it on the screen
// must test that flag.
std::optional<PldConsoleOnX::XWindow> PldConsoleOnX::windowNamed(const QString& name) const {
    const std::optional<QByteArray> description =
        runTool(environment_, QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
    return description ? parseXwininfo(*description) : std::nullopt;
}

unsigned long PldConsoleOnX::focusedWindow() const {
    const std::optional<QByteArray> output =
        runTool(environment_, QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    // xdotool prints the id in decimal, unlike xwininfo's hexadecimal, so no base is given here.
    return output ? output->trimmed().toULong() : 0;
}

bool PldConsoleOnX::xdotool(const QStringList& arguments) const {
    return runTool(environment_, QStringLiteral("xdotool"), arguments).has_value();
}

// Returns while the chain may still be running. The caller owns the process, and dropping the
// pointer kills an xdotool that has not ended. A failed start shows only in the returned process's
// state.
std::unique_ptr<QProcess> PldConsoleOnX::startXdotool(const QStringList& arguments) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->start(QStringLiteral("xdotool"), arguments);
    process->waitForStarted(kToolPatienceMs);
    return process;
}

// The point is in screen coordinates, so callers add a window's corner to their offset. Move and
// click go as one chain, and button 1 is the left one.
bool PldConsoleOnX::clickAt(QPoint point) const {
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// The keys go to whichever window has the focus, so a field is clicked first; 50 is the pause
// between keys in milliseconds.
bool PldConsoleOnX::typeText(const QString& text) const {
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
}

// Reading takes the bytes out of the peer's buffer, so they are gathered in received_ and the
// whole history is returned at each call.
QByteArray PldConsoleOnX::received() {
    received_ += peer_->readAllStandardOutput();
    return received_;
}

bool PldConsoleOnX::peerReceives(const QByteArray& command, std::chrono::milliseconds patience) {
    return peerReceives(command, 1, patience);
}

// Counts over the whole history, including what came before the call. If the command has already
// arrived once, times 1 returns at once and times 2 waits for the next one.
bool PldConsoleOnX::peerReceives(const QByteArray& command, int times, std::chrono::milliseconds patience) {
    return testsupport::waitWithEvents([&] { return received().count(command) >= times; }, patience);
}

// Lets the full time pass even when something arrives early, which suits a check that a command
// does not come.
QByteArray PldConsoleOnX::receivedWithin(std::chrono::milliseconds time) {
    testsupport::handleEventsFor(time);
    return received();
}

void PldConsoleOnX::sendFromPeer(const QByteArray& command) {
    // Each command is sent as an XML document of its own, with its declaration, and is closed by a
    // line end.
    peer_->write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + command + "\n");
}

// The space and version after the path make the match exact: asking for /a does not count /a/b or
// /a?x=1.
int PldConsoleOnX::requestsTo(const std::string& path) const {
    return requestsStartingWith("POST " + path + " HTTP/1.1\r\n");
}

int PldConsoleOnX::requestsStartingWith(const std::string& start) const {
    int found = 0;
    for (const std::string& request :
         testsupport::RecorderEmulatorProcess::readRecord(recordPath(dataFolder_).toStdString())) {
        // rfind() from position 0 can match only at the very start, so this is a prefix test that
        // does not search the request's body.
        found += request.rfind(start, 0) == 0 ? 1 : 0;
    }
    return found;
}

std::vector<std::string> PldConsoleOnX::requestLines() const {
    std::vector<std::string> lines;
    for (const std::string& request :
         testsupport::RecorderEmulatorProcess::readRecord(recordPath(dataFolder_).toStdString())) {
        // Without a line end find() gives npos, and substr() then takes the whole text.
        lines.push_back(request.substr(0, request.find("\r\n")));
    }
    return lines;
}

// The whole record is looked at, so a request that came before the call ends the wait at once.
// Only POST requests count, through requestsTo().
bool PldConsoleOnX::waitForRequest(const std::string& path, std::chrono::milliseconds patience) const {
    return testsupport::waitUntil([&] { return requestsTo(path) > 0; }, patience,
                                  std::chrono::milliseconds(50));
}

std::optional<int> PldConsoleOnX::waitForExit(std::chrono::milliseconds patience) {
    // A timeout and a crash both end in nothing. The kill matters for the timeout, and the wait
    // after it lets the process end before the caller reads its output files.
    if (!program_.waitForFinished(static_cast<int>(patience.count())) ||
        program_.exitStatus() != QProcess::NormalExit) {
        program_.kill();
        program_.waitForFinished();
        return std::nullopt;
    }
    return program_.exitCode();
}

QByteArray PldConsoleOnX::programErrors() const {
    return programFile(QStringLiteral("stderr"));
}

QByteArray PldConsoleOnX::programOutput() const {
    return programFile(QStringLiteral("stdout"));
}

// Can be read while the program is still writing. An empty result means either that nothing was
// written or that the file could not be opened.
QByteArray PldConsoleOnX::programFile(const QString& name) const {
    QFile file(QString::fromStdString(dataFolder_.path()) + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Judges standard error as it stands now. Leak reports are written when the process ends, so ask
// after waitForExit().
bool PldConsoleOnX::sanitizerReported() const {
    return testsupport::hasSanitizerReport(programErrors());
}

QImage PldConsoleOnX::screen() const {
    return testsupport::grabScreen(environment_);
}

QString PldConsoleOnX::dataFile(const QString& name) const {
    return QString::fromStdString(dataFolder_.dataFile(name.toStdString()));
}
