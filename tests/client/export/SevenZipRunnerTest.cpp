// The 7-Zip runner over stand-in programs: the program folder's own 7z comes before the PATH's, arguments
// reach it unchanged, two runs are joined by a pipe and each one's exit code comes back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>

#include "PlayerPackages.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "core/SevenZipRunner.h"

namespace exporttest {
namespace {

// A stand-in 7z: "emit TEXT CODE" writes TEXT and ends with CODE, "take FILE CODE" copies its input into FILE
// and ends with CODE, "args" prints each argument on a line of its own.
constexpr char kStandIn[] = "#!/bin/sh\n"
                            "case \"$1\" in\n"
                            "emit) printf '%s' \"$2\"; exit \"$3\" ;;\n"
                            "take) cat > \"$2\"; exit \"$3\" ;;\n"
                            "args) shift; for a in \"$@\"; do printf '%s\\n' \"$a\"; done ;;\n"
                            "esac\n";

class SevenZipRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(programFolder() + "/7z"));
        QFile standIn(programFolder() + "/7z/7z");
        ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
        standIn.write(kStandIn);
        // Closed before any run: the content must be on disk, and Linux refuses to execute a file
        // that is still open for writing.
        standIn.close();
        ASSERT_TRUE(standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // A subfolder of the scratch folder, so that the scratch folder itself can serve as a program
    // folder without a 7z of its own.
    QString programFolder() const { return QString::fromStdString(scratch.file("bin")); }

    testsupport::ScratchFolder scratch;
};

TEST_F(SevenZipRunnerTest, TheProgramFoldersOwnComesFirstThenThePath) {
    EXPECT_EQ(SevenZipRunner(programFolder()).program(), programFolder() + "/7z/7z");
    const QString onPath = QStandardPaths::findExecutable("7z");
    ASSERT_FALSE(onPath.isEmpty()) << "scripts/setup installs p7zip-full";
    EXPECT_EQ(SevenZipRunner(QString::fromStdString(scratch.path())).program(), onPath);

    // Not executable: not a program.
    QFile(programFolder() + "/7z/7z").setPermissions(QFile::ReadOwner);
    EXPECT_EQ(SevenZipRunner(programFolder()).program(), onPath);

    // With neither an own 7z nor one on the PATH, program() is empty and each run reports kNotRun,
    // for both halves of a pipe too. The folder is declared before the changed PATH and so
    // outlives it.
    QTemporaryDir emptyFolder;
    const testsupport::ScopedEnvironment path({{"PATH", emptyFolder.path().toStdString()}});
    const SevenZipRunner none(QString::fromStdString(scratch.path()));
    EXPECT_TRUE(none.program().isEmpty());
    EXPECT_EQ(none.run({"l"}), SevenZipRunner::kNotRun);
    EXPECT_EQ(none.runPiped({"x"}, {"l"}).first, SevenZipRunner::kNotRun);
    EXPECT_EQ(none.runPiped({"x"}, {"l"}).second, SevenZipRunner::kNotRun);
}

TEST_F(SevenZipRunnerTest, ArgumentsArriveAsTheyStand) {
    // Quotes, a command substitution and a wildcard in one argument: a shell in between would
    // split or expand it and create the file "pwned".
    const QString odd = "a b\"c;d&e$(touch " + QString::fromStdString(scratch.file("pwned")) + ") *";
    QByteArray output;
    EXPECT_EQ(SevenZipRunner(programFolder()).run({"args", odd, "-o" + odd}, QString(), &output), 0);
    EXPECT_EQ(output, (odd + "\n-o" + odd + "\n").toUtf8());
    EXPECT_FALSE(existsOrLinks(scratch.file("pwned")));
}

TEST_F(SevenZipRunnerTest, APipeCarriesTheFirstRunsOutputAndBothCodesComeBack) {
    const SevenZipRunner runner(programFolder());
    const std::string target = scratch.file("taken");
    // The codes differ, so swapped ones would be noticed, and a first run that ends with 4 must
    // not keep the second from taking its input and ending with 5.
    const SevenZipRunner::PipedCodes codes = runner.runPiped({"emit", "through the pipe", "4"},
                                                             {"take", QString::fromStdString(target), "5"});
    EXPECT_EQ(codes.first, 4);
    EXPECT_EQ(codes.second, 5);
    EXPECT_EQ(readFile(target), "through the pipe");
}

TEST_F(SevenZipRunnerTest, BothRunsStartInTheWorkingFolder) {
    const std::string folder = scratch.file("work * ?");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    SevenZipRunner runner(programFolder());
    runner.setWorkingFolder(QString::fromStdString(folder));
    // The target names are relative, so the files appear in the working folder only if the program
    // was started there. The single run then reads "second" by its full path and copies it to
    // "single".
    const SevenZipRunner::PipedCodes codes = runner.runPiped({"emit", "piped", "0"}, {"take", "second", "0"});
    EXPECT_EQ(codes.second, 0);
    EXPECT_EQ(readFile(folder + "/second"), "piped");
    EXPECT_EQ(runner.run({"take", "single", "0"}, QString::fromStdString(folder + "/second")), 0);
    EXPECT_EQ(readFile(folder + "/single"), "piped");
}

TEST_F(SevenZipRunnerTest, TheInputFileFeedsTheFirstRun) {
    const std::string input = scratch.write("input", std::string("line one\nline two\n"));
    const std::string target = scratch.file("copy");
    const SevenZipRunner runner(programFolder());
    EXPECT_EQ(runner.run({"take", QString::fromStdString(target), "0"}, QString::fromStdString(input)), 0);
    EXPECT_EQ(readFile(target), "line one\nline two\n");
    EXPECT_EQ(runner.run({"take", QString::fromStdString(target), "0"}, QString::fromStdString(scratch.file("gone"))),
              SevenZipRunner::kNotRun);
}

TEST_F(SevenZipRunnerTest, ARunBeyondTheTimeLimitIsEndedAsNotRun) {
    QFile(programFolder() + "/7z/7z").remove();
    QFile sleeper(programFolder() + "/7z/7z");
    ASSERT_TRUE(sleeper.open(QIODevice::WriteOnly));
    // With exec the sleep takes the shell's place, so ending the started process ends the sleep as
    // well and leaves no child behind.
    sleeper.write("#!/bin/sh\nexec sleep 30\n");
    sleeper.close();
    ASSERT_TRUE(sleeper.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    // 200 milliseconds against a sleep of 30 seconds: the limit is certain to pass first, and the
    // test stays short.
    const SevenZipRunner runner(programFolder(), std::chrono::milliseconds(200));
    EXPECT_EQ(runner.run({}), SevenZipRunner::kNotRun);
    // Both halves sleep, so both must come back as not run.
    const SevenZipRunner::PipedCodes codes = runner.runPiped({}, {});
    EXPECT_EQ(codes.first, SevenZipRunner::kNotRun);
    EXPECT_EQ(codes.second, SevenZipRunner::kNotRun);
}

} // namespace
} // namespace exporttest
