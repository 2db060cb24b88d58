/*
 * Ties an entry's raw lock pointers to the set that locks_ owns, so copies sharing it keep them
 * valid.
 */
#include "core/DvrConnectionInfo.h"

void DvrConnectionInfo::createLocks() {
    locks_ = std::make_shared<DvrEntryLocks>();
    for (int i = 0; i < DvrEntryLocks::kHandlePairCount; ++i) {
        handles[i].mutex = &locks_->handleMutexes[i];
    }
    deviceHandleMutex = &locks_->deviceHandleMutex;
    previewCount = &locks_->previewCount;
    playbackCount = &locks_->playbackCount;
}
