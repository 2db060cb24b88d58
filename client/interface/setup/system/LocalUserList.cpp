/*
 * Holds local user records in memory and writes them all out as one file whenever an entry is
 * replaced. Passwords stay plain in the list and are enciphered on a copy just before writing, so
 * a record passed to replaceUser must carry the plain password.
 */
#include "interface/setup/system/LocalUserList.h"

#include <QByteArray>
#include <QDir>
#include <QtEndian>

#include <cstring>
#include <utility>

#include "core/FixedTextField.h"
#include "core/OwnerOnlyFile.h"
#include "core/PasswordCipher.h"
#include "core/PldLog.h"
#include "core/SettingUtility.h"

namespace {

const char kLocalUserFileName[] = "UConfig.dat";

} // namespace

LocalUserList::LocalUserList() : record_{} {}

LocalUserList::LocalUserList(QList<LocalUserRecord> users) : users_(std::move(users)), record_{} {}

LocalUserList::~LocalUserList() = default;

bool LocalUserList::getUser(int index, LocalUserRecord& record) const {
    if (index < 0 || index >= users_.size()) {
        return false;
    }
    record = users_.at(index);
    return true;
}

int LocalUserList::replaceUser(int index, LocalUserRecord record) {
    if (index < 0 || index >= users_.size()) {
        return kNoSuchUser;
    }
    users_[index] = record;
    return save();
}

int LocalUserList::save() const {
    // The count takes the first four bytes, then 144 per record: two users make 4 + 2 * 144 = 292
    // bytes.
    QByteArray bytes(sizeof(quint32), '\0');
    qToLittleEndian<quint32>(quint32(users_.size()), bytes.data());
    // The loop variable is a copy on purpose: a reference would encipher the list's own password,
    // and the next save would encipher it again.
    for (LocalUserRecord stored : users_) {
        if (!encipherPassword(stored.password)) {
            writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                        "the local users are not saved: a password is too long for its field");
            return kSaveFailed;
        }
        bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
    }
    QDir().mkpath(getDataPath());
    return saveOwnerOnlyFile(getDataPath() + QLatin1String(kLocalUserFileName), bytes) ? kSaved : kSaveFailed;
}

bool LocalUserList::encipherPassword(char (&password)[sizeof(LocalUserRecord::password)]) {
    const QByteArray cipherText = encryptPassword(FixedTextField::read(password)).toLatin1();
    // A cipher text of exactly 48 bytes is accepted and fills the field without a terminating
    // zero, so readers must stop at the field's size.
    if (cipherText.size() > qsizetype(sizeof password)) {
        return false;
    }
    std::memset(password, 0, sizeof password);
    std::memcpy(password, cipherText.constData(), std::size_t(cipherText.size()));
    return true;
}
