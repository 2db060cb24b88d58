/*
 * Gives a test its own scope name in QUORPLD_IPC_SCOPE: the constructor sets it for this process,
 * and environment() hands it to child programs such as the writer. The variable belongs to the
 * whole process, so channels must not overlap in time within one.
 */
#include "StartPanelChannel.h"

#include "NamedSemaphore.h"
#include "SharedMemoryBlock.h"

#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <unistd.h>

namespace {

// With the process id this yields scopes such as test-4711-0 and test-4711-1, so successive
// channels in one process differ too.
std::atomic<int> channelNumber{0};

} // namespace

StartPanelChannel::StartPanelChannel()
    : scope_(QStringLiteral("test-%1-%2").arg(getpid()).arg(channelNumber++)),
      previousScope_(qgetenv("QUORPLD_IPC_SCOPE")) {
    qputenv("QUORPLD_IPC_SCOPE", scope_.toUtf8());
}

StartPanelChannel::~StartPanelChannel() {
    // Both removals come before the old scope returns, while this channel's scope is still set.
    NamedSemaphore::remove("SemStartPanelKey");
    SharedMemoryBlock::remove("SharedMemStartUpFromKey");
    qputenv("QUORPLD_IPC_SCOPE", previousScope_);
}

QProcessEnvironment StartPanelChannel::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORPLD_IPC_SCOPE"), scope_);
    return environment;
}

bool StartPanelChannel::write(const QStringList& arguments) const {
    QProcess writer;
    writer.setProcessEnvironment(environment());
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/startpanel-writer"), arguments);
    return writer.waitForFinished(10000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}
