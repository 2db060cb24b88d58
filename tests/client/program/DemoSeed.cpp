/*
 * Runs the demo-seed program beside the test binary as a blocking child process and reduces its
 * end to one success flag, adding the reason for a failure to the captured error text.
 */
#include "DemoSeed.h"

#include <QCoreApplication>
#include <QProcess>

namespace programtest {

bool runDemoSeed(const QStringList& arguments, QByteArray* errors) {
    const QString folder = QCoreApplication::applicationDirPath();
    QProcess seed;
    seed.setWorkingDirectory(folder);
    seed.start(folder + QStringLiteral("/demo-seed"), arguments);
    const bool ended = seed.waitForFinished(60000);
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    const bool written = ended && seed.exitStatus() == QProcess::NormalExit && seed.exitCode() == 0;
    if (errors != nullptr) {
        *errors = seed.readAllStandardError();
        if (!ended) {
            *errors += "(still running after a minute)";
        } else if (!written) {
            *errors += QByteArray("(exit status ") + QByteArray::number(seed.exitCode()) + ")";
        }
    }
    return written;
}

} // namespace programtest
