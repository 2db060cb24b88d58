/*
 * Reruns one gtest test under `unshare`, where this same program mounts a small tmpfs, and lets
 * that test fill and empty it. The parent names the mount folder in an environment variable; the
 * child's mountWhenAsked() reads it, mounts and stores the path that inside(), fill() and
 * release() rely on. The child's exit code carries the result back: 0 is a pass,
 * kSmallVolumeRefused a failed mount, another code a failed test.
 */
#include "SmallVolume.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "ScratchFolder.h"

namespace testsupport {

namespace {

constexpr char kVolumeVariable[] = "QUOR_TEST_SMALL_VOLUME";
constexpr char kFillerName[] = "/filler";

// The mounted volume of this process; empty outside the rerun.
std::string& volumeFolder() {
    static std::string folder;
    return folder;
}

// What `unshare` says when the system refuses the namespace; empty when it made one.
std::string namespaceRefusal() {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                            QStringLiteral("--mount"), QStringLiteral("true")});
    // The probe runs only `true`, so a failure concerns the namespace or `unshare` itself. A
    // missing `unshare` ends here too, as waitForFinished() then returns false.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        return "this system lets no test make a user and mount namespace (unshare --user --mount): " +
               probe.readAll().trimmed().toStdString();
    }
    return {};
}

} // namespace

bool SmallVolume::inside() {
    return !volumeFolder().empty();
}

SmallVolume::Rerun SmallVolume::rerunCurrentTest() {
    Rerun rerun;
    rerun.reason = namespaceRefusal();
    if (!rerun.reason.empty()) {
        return rerun;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Must outlive the child, which mounts over this folder. The mount exists only in the child's
    // namespace, so this process doesn't see the volume's files.
    const ScratchFolder mountPoint;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVolumeVariable), QString::fromStdString(mountPoint.path()));
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(mountPoint.path()));
    child.setProcessEnvironment(environment);
    // Where ctest starts the test programs: the test may have moved on to a folder of its own meanwhile.
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter names exactly the current test, as in --gtest_filter=Suite.Name, so the child
    // runs nothing else.
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
    // A child that crashed or took over five minutes counts as run but not passed, so
    // RUN_ON_SMALL_VOLUME reports a failure and not a skip.
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit) {
        rerun.ran = true;
        return rerun;
    }
    if (child.exitCode() == kSmallVolumeRefused) {
        rerun.reason = "this system lets no test mount a small tmpfs in a namespace of its own";
        return rerun;
    }
    rerun.ran = true;
    rerun.passed = child.exitCode() == 0;
    return rerun;
}

bool SmallVolume::mountWhenAsked() {
    const char* asked = std::getenv(kVolumeVariable);
    // An ordinary run has nothing to mount, which counts as success.
    if (asked == nullptr) {
        return true;
    }
    // Copied before the variable is removed, since getenv's pointer can't be relied on afterwards.
    const std::string folder = asked;
    // The programs the test starts are no reruns of their own.
    unsetenv(kVolumeVariable);
    // The size is in kilobytes: 16384k is 16 MiB.
    const std::string options = "size=" + std::to_string(kKilobytes) + "k,mode=0700";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        std::fprintf(stderr, "mounting a tmpfs over %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    // Set only once the mount has succeeded; from here on inside() is true.
    volumeFolder() = folder;
    return true;
}

bool SmallVolume::fill() {
    std::FILE* filler = std::fopen((volumeFolder() + kFillerName).c_str(), "ab");
    if (filler == nullptr) {
        return false;
    }
    // Without a buffer each write goes straight to the volume, so a lack of space shows in
    // fwrite's result and not first at fclose.
    std::setvbuf(filler, nullptr, _IONBF, 0);
    // Smaller and smaller pieces, until not one byte more fits.
    const std::vector<char> piece(1 << 16, 'f');
    // The sizes go 65536, 32768 and so on down to 1; halving 1 gives 0 and ends the loop. Each
    // size is repeated until a write falls short, so the last write tried is a single byte that
    // failed.
    for (size_t size = piece.size(); size > 0; size /= 2) {
        while (std::fwrite(piece.data(), 1, size, filler) == size) {
        }
        std::clearerr(filler);
    }
    // Read before fclose, which may change errno. It holds the error of that last one-byte write,
    // so a failure other than lack of space gives false.
    const bool full = errno == ENOSPC;
    std::fclose(filler);
    return full;
}

void SmallVolume::release() {
    std::remove((volumeFolder() + kFillerName).c_str());
}

} // namespace testsupport
