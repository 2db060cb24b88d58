/*
 * Writes one client user as a group of the "CMSUser" secret settings, keyed by the user's name,
 * with the password encrypted before it is stored.
 */
#include "StoredClientUser.h"

#include "core/PasswordCipher.h"
#include "core/SettingUtility.h"
#include "interface/setup/user/CmsUserStore.h"

namespace mainwindowtest {

void storeClientUser(const QString& name, const QString& password, bool playback) {
    CmsUserStore users;
    const auto file = openSecretSettings(QLatin1String(kOrganisationName), QStringLiteral("CMSUser"));
    file->beginGroup(name);
    file->setValue(QStringLiteral("username"), name);
    file->setValue(QStringLiteral("password"), encryptPassword(password));
    file->setValue(QStringLiteral("level"), 0);
    file->setValue(QStringLiteral("preview"), 1);
    file->setValue(QStringLiteral("playback"), playback ? 1 : 0);
    file->setValue(QStringLiteral("setup"), 0);
    file->endGroup();
    // Pushes the group out to the storage before returning, so that the next reader of the table
    // finds it.
    file->sync();
}

} // namespace mainwindowtest
