/*
 * Turns the texts of a recorder login into NUL-terminated buffers and wipes them after use.
 * Filling is all or nothing: the buffers are cleared first, and again when one text does not fit.
 */
#include "core/ConnectCredentials.h"

#include <QByteArray>

#include <cstring>
#include <string.h>

#include "core/DvrConnectionInfo.h"

namespace {

bool copyText(const QString& text, std::array<char, ConnectCredentials::kBufferSize>& buffer) {
    QByteArray bytes = text.toUtf8();
    // Strictly less leaves room for the NUL, which clearAll() has already put there: 255 bytes
    // fit, 256 do not.
    const bool fits = bytes.size() < ConnectCredentials::kBufferSize;
    if (fits) {
        std::memcpy(buffer.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // Wipes the temporary UTF-8 copy as well, on both outcomes.
    explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return fits;
}

} // namespace

ConnectCredentials::~ConnectCredentials() {
    clearAll();
}

bool ConnectCredentials::fill(const DvrConnectionInfo& entry) {
    clearAll();
    if (!copyText(entry.ip, address_) || !copyText(entry.username, user_) ||
        !copyText(entry.password, password_)) {
        clearAll();
        return false;
    }
    port_ = entry.port;
    return true;
}

void ConnectCredentials::clearPassword() {
    explicit_bzero(password_.data(), password_.size());
}

void ConnectCredentials::clearAll() {
    explicit_bzero(address_.data(), address_.size());
    explicit_bzero(user_.data(), user_.size());
    clearPassword();
    port_ = 0;
}
