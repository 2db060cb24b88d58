/*
 * Spools a downloaded block list through answer_ and, when the answer is complete, queues a
 * BackupWork2 that reads it from the start.
 */
#include "BackupAsyncSocketHandler1.h"

#include <memory>
#include <new>

#include "BackupService.h"
#include "BackupWork2.h"
#include "KyvCode.h"
#include "ThreadPool.h"

namespace Quor::backup {

int BackupAsyncSocketHandler1::processHttpHeader() {
    return answer_.open();
}

int BackupAsyncSocketHandler1::processHttpContent(const char* data, int32_t size) {
    return answer_.append(data, size);
}

int BackupAsyncSocketHandler1::processHttpEnd() {
    if (service().isStopping() || !answer_.isOpen())
        return KYVCODE_S_OKAY;
    std::unique_ptr<BackupWork2> work(new (std::nothrow) BackupWork2(service(), answer_.rewound()));
    if (!work)
        return KYVCODE_E_OUT_OF_MEMORY;
    // Handing on comes after the allocation check, so on failure answer_ still holds the file that
    // no work has taken over.
    answer_.handOn();
    ThreadPool::instance().addWork(std::move(work));
    return KYVCODE_S_OKAY;
}

} // namespace Quor::backup
