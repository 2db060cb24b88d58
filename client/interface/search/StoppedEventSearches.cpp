#include "interface/search/StoppedEventSearches.h"

#include <algorithm>

#include "core/DVRConnectManager.h"

StoppedEventSearches& StoppedEventSearches::instance() {
    static StoppedEventSearches keeper;
    return keeper;
}

void StoppedEventSearches::keep(DVRConnectManager* manager, const QUuid& recorder, std::shared_ptr<void> records) {
    StoppedEventSearches& keeper = instance();
    {
        std::lock_guard lock(keeper.mutex_);
        // A panel that returns to a recorder searches with the request it left there.
        const bool keptAlready = std::any_of(keeper.kept_.begin(), keeper.kept_.end(), [&](const Kept& kept) {
            return kept.recorder == recorder && kept.records == records;
        });
        if (!keptAlready)
            keeper.kept_.push_back({recorder, std::move(records)});
    }
    if (manager == nullptr)
        return;
    keeper.follow(manager);
    // A recorder that went away before we followed it has closed its services already.
    const DvrConnectionInfo info = manager->getDvrConnectionInfoByUUID(recorder);
    if (!info.connected && !info.isDisconnecting)
        keeper.release(recorder);
}

size_t StoppedEventSearches::keptCount() {
    StoppedEventSearches& keeper = instance();
    std::lock_guard lock(keeper.mutex_);
    return keeper.kept_.size();
}

void StoppedEventSearches::follow(DVRConnectManager* manager) {
    // Direct: the manager's thread emits these after the services have closed.
    const auto direct = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);
    connect(manager, &DVRConnectManager::deviceDisconnected, this, &StoppedEventSearches::release, direct);
    connect(manager, &DVRConnectManager::deviceRemoved, this, &StoppedEventSearches::release, direct);
    connect(manager, &DVRConnectManager::terminatedThread, this, &StoppedEventSearches::releaseAll, direct);
}

void StoppedEventSearches::release(QUuid recorder) {
    std::lock_guard lock(mutex_);
    std::erase_if(kept_, [&recorder](const Kept& kept) { return kept.recorder == recorder; });
}

void StoppedEventSearches::releaseAll() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}
