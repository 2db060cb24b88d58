#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EmulatorOptions.h"
#include "HttpRequest.h"
#include "SettingStore.h"

namespace emulator {

// The recorder's accounts and the sessions of logged-in clients. A login opens a session under
// the client id it names; the client's later requests authenticate with that id and the password.
class DeviceState {
public:
    explicit DeviceState(std::vector<UserAccount> accounts) : accounts_(std::move(accounts)) {}

    // The `--user` accounts, then the user accounts of the settings store when one is set.
    bool checkAccount(const std::string& user, const std::string& password) const;
    // The store whose user accounts (name Item 123 and password Item 75 of group 4100001) may log in too,
    // so that an account added through a client logs in; set before serving.
    void setAccountStore(const SettingStore* store) { accountStore_ = store; }
    // Returns the session's serial, which closeSession needs to tell it from a later one of the same id.
    uint64_t openSession(const std::string& clientId, const std::string& password);
    // Serial 0 closes whichever session holds the id.
    void closeSession(const std::string& clientId, uint64_t serial);
    // The client id of the session that the request's Authorization belongs to, empty when none.
    std::string sessionOf(const HttpRequest& request) const;
    int sessionCount() const;

private:
    struct Session {
        std::string password;
        uint64_t serial = 0;
    };

    bool checkStoredAccount(const std::string& user, const std::string& password) const;

    const std::vector<UserAccount> accounts_;
    const SettingStore* accountStore_ = nullptr;
    mutable std::mutex mutex_;
    std::map<std::string, Session> sessions_;
    uint64_t nextSerial_ = 1;
};

} // namespace emulator
