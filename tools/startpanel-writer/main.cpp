// Writes one message for the start panel: the text's UTF-8 bytes from byte 0 of the shared block and their
// count at byte 4096, under the block's lock, then releases the semaphore.
#include "NamedSemaphore.h"
#include "SharedMemoryBlock.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextCapacity = 4096;
// The text area plus the 4-byte count: 4100 bytes.
constexpr int kBlockSize = kTextCapacity + 4;

// The second attach covers another process creating the block after the first attach failed, which
// can make create fail.
bool attachOrCreate(SharedMemoryBlock& block) {
    return block.attach() || block.create(kBlockSize) || block.attach();
}

bool writeMessage(SharedMemoryBlock& block, const QByteArray& text, int32_t count) {
    // An attached block may have been created elsewhere with a smaller size, so the size is
    // checked before anything is written up to byte 4099.
    if (block.size() < static_cast<std::size_t>(kBlockSize) || !block.lock()) {
        return false;
    }
    auto* bytes = static_cast<char*>(block.data());
    // Bytes past the text keep what was there before, so the count has to mark the end: "hello"
    // fills bytes 0 to 4 and its count is 5.
    std::memcpy(bytes, text.constData(), static_cast<std::size_t>(qMin<qsizetype>(text.size(), kTextCapacity)));
    std::memcpy(bytes + kTextCapacity, &count, sizeof count);
    return block.unlock();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sends one message to the start panel."));
    parser.addHelpOption();
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("Writes this count at byte 4096 in place of the text's."),
                                         QStringLiteral("n"));
    const QCommandLineOption releasesOption(QStringLiteral("releases"),
                                            QStringLiteral("Releases the semaphore this many times (1)."),
                                            QStringLiteral("n"), QStringLiteral("1"));
    parser.addOption(countOption);
    parser.addOption(releasesOption);
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The message; \"end communicate\" closes the panel."));
    // Ends the program by itself for --help or an unknown option.
    parser.process(application);

    const QStringList texts = parser.positionalArguments();
    const QByteArray text = texts.isEmpty() ? QByteArray() : texts.first().toUtf8();
    // The limit is in UTF-8 bytes, not characters: 2048 two-byte letters fill the area exactly.
    if (text.size() > kTextCapacity) {
        std::fprintf(stderr, "The text is longer than %d bytes.\n", kTextCapacity);
        return 2;
    }
    // A count from the option is stored as given and may differ from the text's length; a value
    // that is no number becomes 0.
    const int32_t count = parser.isSet(countOption) ? parser.value(countOption).toInt() : static_cast<int32_t>(text.size());
    SharedMemoryBlock block("SharedMemStartUpFromKey");
    if (!attachOrCreate(block) || !writeMessage(block, text, count)) {
        std::fprintf(stderr, "The shared block cannot be written.\n");
        return 1;
    }
    NamedSemaphore semaphore("SemStartPanelKey", 0);
    // The release comes after the write and its unlock, so a process woken by it finds the whole
    // message in place.
    if (!semaphore.release(parser.value(releasesOption).toInt())) {
        std::fprintf(stderr, "The semaphore cannot be released.\n");
        return 1;
    }
    return 0;
}
