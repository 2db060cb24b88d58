#include "SnapshotAsyncSocketHandler1.h"

#include "KyvCode.h"
#include "SnapshotWork2.h"
#include "TemporaryFile.h"

namespace Quor::eventsearch {

SnapshotAsyncSocketHandler1::~SnapshotAsyncSocketHandler1() {
    if (file_ != nullptr)
        std::fclose(file_);
}

int SnapshotAsyncSocketHandler1::processHttpHeader() {
    file_ = TemporaryFile::open();
    return file_ != nullptr ? KYVCODE_S_OKAY : KYVCODE_E_FILE_OPEN_FAILED;
}

int SnapshotAsyncSocketHandler1::processHttpContent(const char* data, int32_t size) {
    return std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size) ? 1 : 0;
}

int SnapshotAsyncSocketHandler1::processHttpEnd() {
    if (job().isStopping())
        return KYVCODE_S_OKAY;
    std::rewind(file_);
    if (!queueNextWork(file_))
        return KYVCODE_E_OUT_OF_MEMORY;
    file_ = nullptr;
    return KYVCODE_S_OKAY;
}

bool SnapshotAsyncSocketHandler1::queueNextWork(FILE* file) {
    return SnapshotListWork::queue<SnapshotWork2>(job(), file);
}

} // namespace Quor::eventsearch
