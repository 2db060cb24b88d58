// The -console switch's message handler: one line per message, cut to 8 KiB, written whole.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "core/ConsoleMessageHandler.h"

namespace {

// The text is given as UTF-8, and the line holds the exact bytes expected, line feed included. An
// empty line means that the message is dropped.
struct FormatCase {
    QtMsgType type;
    const char* text;
    const char* line;
};

class ConsoleFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ConsoleFormat, DebugAsItIsWarningsMarkedTheRestSilent) {
    EXPECT_EQ(ConsoleMessageHandler::format(GetParam().type, QString::fromUtf8(GetParam().text)),
              QByteArray(GetParam().line));
}

// An empty debug message still gives a lone line feed, while a critical one gives no bytes at all.
// The text with "%s" and "%n" must come out unchanged, which shows that a message is never used as
// a format string.
INSTANTIATE_TEST_SUITE_P(Cases, ConsoleFormat,
                         ::testing::Values(FormatCase{QtDebugMsg, "started", "started\n"},
                                           FormatCase{QtDebugMsg, "", "\n"},
                                           FormatCase{QtWarningMsg, "no device", "Warning: no device\n"},
                                           FormatCase{QtWarningMsg, "50% %s %n", "Warning: 50% %s %n\n"},
                                           FormatCase{QtCriticalMsg, "bad", ""},
                                           FormatCase{QtDebugMsg, "K\xc3\xb6ln", "K\xc3\xb6ln\n"}));

// The 20000 letters take one byte each, so the cut line must fill the limit exactly. The "Warning:
// " mark and the line feed count towards that limit.
TEST(ConsoleFormat, ALongMessageIsCutToEightKibibytesWithItsLineFeedAndWholeCharacters) {
    const QByteArray plain = ConsoleMessageHandler::format(QtWarningMsg, QString(20000, QLatin1Char('a')));
    EXPECT_EQ(plain.size(), ConsoleMessageHandler::kLineLimit);
    EXPECT_TRUE(plain.startsWith("Warning: aaa"));
    EXPECT_TRUE(plain.endsWith("a\n"));

    // Two-byte characters from an odd offset: the cut may not leave half of one.
    const QByteArray wide =
        ConsoleMessageHandler::format(QtDebugMsg, QStringLiteral("x") + QString(9000, QChar(0xF6)));
    EXPECT_LE(wide.size(), ConsoleMessageHandler::kLineLimit);
    EXPECT_TRUE(wide.endsWith("\xc3\xb6\n"));
    // Decoding half a character would give the replacement character, so its absence shows that
    // the cut fell between characters.
    EXPECT_FALSE(QString::fromUtf8(wide).contains(QChar::ReplacementCharacter));
}

// Standard output into a pipe while the handler is installed; the old handler and output come back.
class ConsoleOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(pipe_), 0);
        // The dup2 below makes descriptor 1 point at the pipe, so this duplicate is the only way
        // for TearDown to bring the old output back.
        savedOutput_ = ::dup(STDOUT_FILENO);
        ::dup2(pipe_[1], STDOUT_FILENO);
        ConsoleMessageHandler::install();
    }
    void TearDown() override {
        // The reader is still joinable when a test stopped before calling output(). Destroying a
        // joinable std::thread ends the process, so the closing line is sent to let the reader
        // finish. This has to happen while the handler and the pipe are still in place.
        if (reader_.joinable()) {
            qWarning("done");
            reader_.join();
        }
        // A null handler restores Qt's default one.
        qInstallMessageHandler(nullptr);
        ::dup2(savedOutput_, STDOUT_FILENO);
        ::close(savedOutput_);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    // Reads on its own thread until the last line has come, so that no writer waits on a full pipe.
    void startReading(const std::string& lastLine) {
        // The last line is captured by value because the thread goes on after this call has
        // returned.
        reader_ = std::thread([this, lastLine] {
            char buffer[65536];
            // The length is compared first, because with less output than the last line the
            // subtraction below would wrap around.
            while (output_.size() < lastLine.size() ||
                   output_.compare(output_.size() - lastLine.size(), lastLine.size(), lastLine) != 0) {
                const ssize_t count = ::read(pipe_[0], buffer, sizeof buffer);
                // End of file or a read error ends the thread, so a later join cannot hang on it.
                if (count <= 0) {
                    return;
                }
                output_.append(buffer, static_cast<size_t>(count));
            }
        });
    }
    // Joining first is what makes output_ readable without a lock, since the reader thread appends
    // to it. It can be called once per started reader, because a second join would throw.
    std::string output() {
        reader_.join();
        return output_;
    }

    std::thread reader_;
    std::string output_;
    int pipe_[2] = {-1, -1};
    int savedOutput_ = -1;
};

// Eight threads write 50 lines each, about 400 kB in all, so the pipe has to be drained while they
// write.
TEST_F(ConsoleOutput, LinesOfManyThreadsNeverMix) {
    constexpr int kThreads = 8;
    constexpr int kLines = 50;
    startReading("Warning: done\n");
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([thread] {
            // Length and letter both identify the writer: thread 3 sends 1003 times "d". A line
            // with a foreign piece in it fails on one or the other.
            const QString text(1000 + thread, QChar(QLatin1Char('a' + thread)));
            for (int line = 0; line < kLines; ++line) {
                qDebug("%s", qPrintable(text));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // All writers have been joined, so this is surely the last line and the reader stops at it.
    qWarning("done");

    const std::string output = this->output();
    int lines = 0;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        const std::string line = output.substr(start, end - start);
        if (line == "Warning: done") {
            // The loop's step still runs on continue, so the closing line is counted too.
            continue;
        }
        ASSERT_FALSE(line.empty());
        const int thread = line[0] - 'a';
        // The letter gives back the thread number, which has to be in range before it serves to
        // build the expected line.
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << line.substr(0, 20);
        EXPECT_EQ(line, std::string(1000 + thread, line[0]));
    }
    // That is 8 * 50 written lines and the closing one, 401 in total. A lost or split line changes
    // the count.
    EXPECT_EQ(lines, kThreads * kLines + 1);
}

} // namespace
