/*
 * Writes one client user straight into the secret settings under CMSUser, with the password
 * encrypted and, of the three rights, only preview switched on.
 */
#include "OperatorWithoutPlayback.h"

#include "core/PasswordCipher.h"
#include "core/SettingUtility.h"
#include "interface/setup/user/CmsUserStore.h"

namespace mainwindowtest {

void addOperatorWithoutPlayback() {
    CmsUserStore users;
    const auto file = openSecretSettings(QLatin1String(kOrganisationName), QStringLiteral("CMSUser"));
    file->beginGroup(QStringLiteral("op"));
    file->setValue(QStringLiteral("username"), QStringLiteral("op"));
    file->setValue(QStringLiteral("password"), encryptPassword(QStringLiteral("pw")));
    file->setValue(QStringLiteral("level"), 0);
    file->setValue(QStringLiteral("preview"), 1);
    file->setValue(QStringLiteral("playback"), 0);
    file->setValue(QStringLiteral("setup"), 0);
    file->endGroup();
    // Written out at once, so that whatever opens the settings next finds the user.
    file->sync();
}

} // namespace mainwindowtest
