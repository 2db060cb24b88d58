#include "DemoSeed.h"

#include <QCoreApplication>
#include <QProcess>

namespace programtest {

bool runDemoSeed(const QStringList& arguments, QByteArray* errors) {
    const QString folder = QCoreApplication::applicationDirPath();
    QProcess seed;
    seed.setWorkingDirectory(folder);
    seed.start(folder + QStringLiteral("/demo-seed"), arguments);
    const bool written =
        seed.waitForFinished(20000) && seed.exitStatus() == QProcess::NormalExit && seed.exitCode() == 0;
    if (errors != nullptr) {
        *errors = seed.readAllStandardError();
    }
    return written;
}

} // namespace programtest
