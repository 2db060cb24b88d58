#include "SnapshotListWork.h"

#include <cctype>

#include "CharClasses.h"
#include "KyvCode.h"
#include "SdkLog.h"

namespace Quor::eventsearch {

namespace {

// The line's first word: from its first character that is no white space to the next white space.
std::string firstWord(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && isWhiteSpace(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !isWhiteSpace(line[end]))
        ++end;
    return line.substr(start, end - start);
}

} // namespace

SnapshotListWork::~SnapshotListWork() {
    if (file_ != nullptr)
        std::fclose(file_);
}

Device* SnapshotListWork::owner() const {
    return &job_.search().device();
}

bool SnapshotListWork::readLine(FILE* file, std::string& line) {
    for (;;) {
        line.clear();
        bool tooLong = false;
        int c = std::getc(file);
        if (c == EOF)
            return false;
        for (; c != EOF && c != '\n'; c = std::getc(file)) {
            // A piece of a longer line must never pass for a line of its own.
            if (line.size() + 1 >= kLineLimit)
                tooLong = true;
            else
                line.push_back(static_cast<char>(c));
        }
        if (!tooLong)
            return true;
    }
}

void SnapshotListWork::doWork() {
    std::string line;
    while (!job_.isStopping() && readLine(file_, line)) {
        const std::string word = firstWord(line);
        if (word.empty() || word[0] == '#')
            continue;
        const int result = processLine(word);
        if (result != KYVCODE_S_OKAY && !job_.isStopping()) {
            SDK_LOG(3, &job_.search().service(), "function processLine(str) return ERROR(%d)", result);
            job_.finish(result);
            break;
        }
    }
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace Quor::eventsearch
