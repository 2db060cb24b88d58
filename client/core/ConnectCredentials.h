#pragma once

#include <array>
#include <cstdint>

class DvrConnectionInfo;

// The address, user name and password of one recorder login as the SDK takes them: NUL-terminated UTF-8 in
// buffers of 256 bytes. A text longer than 255 bytes is refused rather than cut, since a cut address or
// password would reach another host or fail the login. The buffers are wiped when the object goes; the
// password can be wiped as soon as the login has used it.
class ConnectCredentials {
public:
    static constexpr int kBufferSize = 256;

    ConnectCredentials() = default;
    ~ConnectCredentials();
    ConnectCredentials(const ConnectCredentials&) = delete;
    ConnectCredentials& operator=(const ConnectCredentials&) = delete;

    // False, with every buffer left empty, when one of the three texts does not fit.
    bool fill(const DvrConnectionInfo& entry);
    void clearPassword();

    const char* address() const { return address_.data(); }
    const char* user() const { return user_.data(); }
    const char* password() const { return password_.data(); }
    int32_t port() const { return port_; }

private:
    using Buffer = std::array<char, kBufferSize>;

    void clearAll();

    Buffer address_{};
    Buffer user_{};
    Buffer password_{};
    int32_t port_ = 0;
};
