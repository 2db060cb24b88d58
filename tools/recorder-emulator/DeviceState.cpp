/*
 * Checks logins and keeps the table of open sessions, guarded by a mutex so that requests on
 * several threads can share it. checkAccount tries the fixed accounts and then the settings store.
 * openSession files the client id with its password and a fresh serial, and sessionOf matches
 * later requests against that table, not against the accounts.
 */
#include "DeviceState.h"

#include "BasicAuthorization.h"

namespace emulator {

bool DeviceState::checkAccount(const std::string& user, const std::string& password) const {
    for (const UserAccount& account : accounts_)
        if (account.name == user && account.password == password)
            return true;
    return checkStoredAccount(user, password);
}

bool DeviceState::checkStoredAccount(const std::string& user, const std::string& password) const {
    constexpr int kAccountGroup = 4100001;
    constexpr int kNameItem = 123;
    constexpr int kPasswordItem = 75;
    if (accountStore_ == nullptr)
        return false;
    // The store is asked anew at each check, with nothing cached here.
    for (int uid : accountStore_->uids(kAccountGroup)) {
        const std::vector<SettingRecord> names = accountStore_->items(kAccountGroup, uid, kNameItem);
        const std::vector<SettingRecord> passwords = accountStore_->items(kAccountGroup, uid, kPasswordItem);
        // Both lists must hold something before front() is read; an account lacking a name or
        // password record is passed over.
        if (!names.empty() && !passwords.empty() && names.front().text == user && passwords.front().text == password)
            return true;
    }
    return false;
}

uint64_t DeviceState::openSession(const std::string& clientId, const std::string& password) {
    std::lock_guard lock(mutex_);
    uint64_t serial = nextSerial_++;
    // Assignment replaces a session already open under the id, so the older serial no longer
    // matches anything.
    sessions_[clientId] = Session{password, serial};
    return serial;
}

void DeviceState::closeSession(const std::string& clientId, uint64_t serial) {
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(clientId);
    // Serials start at 1, which leaves 0 free to mean any session. An unknown id or an outdated
    // serial changes nothing.
    if (found != sessions_.end() && (serial == 0 || found->second.serial == serial))
        sessions_.erase(found);
}

std::string DeviceState::sessionOf(const HttpRequest& request) const {
    auto credentials = BasicAuthorization::of(request);
    if (!credentials)
        return {};
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(credentials->user);
    if (found == sessions_.end() || found->second.password != credentials->password)
        return {};
    return found->first;
}

int DeviceState::sessionCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(sessions_.size());
}

} // namespace emulator
