/*
 * Loads the client's operator accounts from a settings file into a fixed table and writes
 * administrator accounts back to that file. A load sets a damaged file aside, takes over the older
 * file's account, and makes the built-in administrator only if there is still no group. It then
 * fills the slots in file order. Accounts are written through one function, which enciphers the
 * password, and readUser deciphers it on the way back. A load makes no account while
 * securityFileFault reports a fault. The last login name is kept in a separate settings file and
 * never touches the table.
 */
#include "interface/setup/user/CmsUserStore.h"

#include <QCoreApplication>
#include <QFile>

#include "core/DamagedDataFiles.h"
#include "core/PasswordCipher.h"
#include "core/PldLog.h"
#include "core/SecuritySettings.h"
#include "core/SettingUtility.h"
#include "core/SettingsFileCheck.h"
#include "interface/setup/user/IniGroupOrder.h"

namespace {

constexpr char kUserApplication[] = "CMSUser";
constexpr char kOlderApplication[] = "DefaultUser";
constexpr char kIdentityApplication[] = "cms_info";
constexpr char kLoginNameKey[] = "LoginUser/loginname";
// The group name is fixed while the username in it comes from the older file, so the two can
// differ.
constexpr char kTakenOverGroup[] = "DefaultUser";
constexpr char kAdministratorDescription[] = "Admin";
constexpr char kAllowed[] = "1";

QString organisation() {
    return QString::fromLatin1(kOrganisationName);
}

QString userFilePath() {
    return settingsFilePath(organisation(), QString::fromLatin1(kUserApplication));
}

QString olderFilePath() {
    return settingsFilePath(organisation(), QString::fromLatin1(kOlderApplication));
}

// Empty, "0" and "false" in any letter case are no right; any other text is.
bool readRight(const QSettings& settings, const QString& key) {
    if (!settings.contains(key)) {
        return false;
    }
    const QString text = settings.value(key).toString();
    // So "FALSE" and "0" refuse the right, while "1", "yes" and even "00" grant it.
    return !text.isEmpty() && text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString readText(const QSettings& settings, const QString& key) {
    return settings.contains(key) ? settings.value(key).toString() : QString();
}

// The settings must stand at their top level on entry. endGroup brings them back there, which
// fillSlots needs because it passes one settings object for all users.
void readUser(QSettings& settings, const QString& group, CmsUserRecord& user) {
    // The slot may hold a user of an earlier load; without the reset its password would pass to a
    // new user that has no password entry.
    user = CmsUserRecord();
    settings.beginGroup(group);
    user.name = readText(settings, QStringLiteral("username"));
    // With no entry at all the password is empty and passwordUnreadable stays false; the flag is
    // set only for an entry that is there but yields no value.
    if (settings.contains(QStringLiteral("password"))) {
        const std::optional<QString> password =
            readStoredPassword(settings.value(QStringLiteral("password")).toString());
        user.password = password.value_or(QString());
        user.passwordUnreadable = !password.has_value();
    }
    user.description = readText(settings, QStringLiteral("descript"));
    // toInt gives 0 for missing or non-numeric text, so such an entry loads as a plain user, not
    // as an administrator.
    user.level = readText(settings, QStringLiteral("level")).toInt();
    user.playback = readRight(settings, QStringLiteral("playback"));
    user.preview = readRight(settings, QStringLiteral("preview"));
    user.setup = readRight(settings, QStringLiteral("setup"));
    settings.endGroup();
}

// What is wrong with the user file: the settings check, then a user group without its name (a file cut short,
// say), which no one could log in as.
QString userFileFault() {
    return SettingsFileCheck::fault(userFilePath(), [](const QSettings& settings) {
        // The first group without a name ends the search. A file with no groups is no fault here;
        // load treats it as empty.
        for (const QString& group : settings.childGroups()) {
            if (!settings.contains(group + QStringLiteral("/username"))) {
                return QCoreApplication::translate("CmsUserStore", "the user %1 has no name").arg(group);
            }
        }
        return QString();
    });
}

} // namespace

void CmsUserStore::checkFiles() {
    setAsideDamagedUserFile();
    reportDamagedSecurityFile();
}

void CmsUserStore::setAsideDamagedUserFile() {
    const QString fault = userFileFault();
    if (!fault.isEmpty()) {
        DamagedDataFiles::keepAside(userFilePath(), fault);
    }
}

CmsUserStore::CmsUserStore() {
    // Points into this object's own array, so it stays valid as long as the store; a load changes
    // only the contents.
    records = slots_.data();
    load();
}

CmsUserStore::~CmsUserStore() = default;

void CmsUserStore::load() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "CmsUserStore::load", "Enter");
    // Must come before the steps that write accounts, or they would add them to the damaged file.
    setAsideDamagedUserFile();
    // Must come before the groups are read: with only an older file present, the group
    // "DefaultUser" then exists and no built-in administrator is made.
    takeOverDefaultUser();
    QStringList groups = openSecretSettings(organisation(), QString::fromLatin1(kUserApplication))->childGroups();
    if (groups.isEmpty()) {
        writeBuiltInAdministrator();
        // Still empty when no administrator could be made; the table then ends with count 0.
        groups = openSecretSettings(organisation(), QString::fromLatin1(kUserApplication))->childGroups();
    }
    // Read after the accounts are written, since fillSlots loads only groups that are in this
    // order.
    groupOrder_ = readIniGroupOrder(userFilePath());
    fillSlots(groups);
    writePldLog(kTraceLevel, __FILE__, __LINE__, "CmsUserStore::load", "Exit");
}

// Without a key the account would be written with no password and the older file lost: it waits for the
// repair of "security.ini".
void CmsUserStore::takeOverDefaultUser() {
    if (!QFile::exists(olderFilePath()) || !securityFileFault().isEmpty()) {
        return;
    }
    const QStringList olderGroups = readIniGroupOrder(olderFilePath());
    // Only the first group in file order is taken over. A file without groups adds no account but
    // is removed as well.
    if (!olderGroups.isEmpty()) {
        const auto older = openSettings(organisation(), QString::fromLatin1(kOlderApplication));
        older->beginGroup(olderGroups.first());
        const QString name = readText(*older, QStringLiteral("username"));
        // Taken as clear text, since writeAdministratorGroup enciphers what it is given.
        const QString password = readText(*older, QStringLiteral("password"));
        older->endGroup();
        writeDefaultUser(name, password);
    }
    // The removal is what makes this happen once: while the older file exists, a load writes its
    // account over the group "DefaultUser" again.
    if (!QFile::remove(olderFilePath())) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, "CmsUserStore::load", "cannot remove the older user file");
    }
}

// Each user of the file order that is a group of the file takes the next slot, so that the slots up to
// count are all valid; groups past the last slot are not loaded.
void CmsUserStore::fillSlots(const QStringList& groups) {
    count = 0;
    capacity = kCapacity;
    slotGroups_.fill(QString());
    const auto settings = openSecretSettings(organisation(), QString::fromLatin1(kUserApplication));
    for (const QString& group : groupOrder_) {
        if (count == kCapacity) {
            break;
        }
        // With the order A, B, C and the groups A and C, A takes slot 0 and C slot 1; count ends
        // at 2 and B leaves no gap.
        if (groups.contains(group)) {
            readUser(*settings, group, slots_[static_cast<size_t>(count)]);
            slotGroups_[static_cast<size_t>(count)] = group;
            ++count;
        }
    }
}

CmsUserRecord* CmsUserStore::getUser(int index) {
    // Checked against kCapacity, not count: with 3 users loaded, index 5 still gives a slot, so
    // callers must compare with count themselves.
    if (index < 0 || index >= kCapacity) {
        return nullptr;
    }
    return &slots_[static_cast<size_t>(index)];
}

QStringList* CmsUserStore::getGroupOrder() {
    return &groupOrder_;
}

QString CmsUserStore::getSlotGroup(int index) const {
    return index >= 0 && index < count ? slotGroups_[static_cast<size_t>(index)] : QString();
}

void CmsUserStore::writeBuiltInAdministrator() {
    if (!securityFileFault().isEmpty()) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, "CmsUserStore::writeBuiltInAdministrator",
                    "security.ini is damaged: no built-in administrator is made");
        return;
    }
    writeAdministratorGroup(QString::fromLatin1(builtInAdministratorName),
                            QString::fromLatin1(builtInAdministratorName),
                            storedBuiltInAdministratorPassword());
}

void CmsUserStore::writeDefaultUser(QString name, QString password) {
    writeAdministratorGroup(QString::fromLatin1(kTakenOverGroup), name, password);
}

// On a group that exists, the seven keys below are replaced and any other key stays.
void CmsUserStore::writeAdministratorGroup(const QString& group, const QString& name, const QString& password) {
    const auto settings = openSecretSettings(organisation(), QString::fromLatin1(kUserApplication));
    settings->beginGroup(group);
    settings->setValue(QStringLiteral("username"), name);
    settings->setValue(QStringLiteral("password"), encryptPassword(password));
    settings->setValue(QStringLiteral("descript"), QString::fromLatin1(kAdministratorDescription));
    settings->setValue(QStringLiteral("level"), QString::fromLatin1(kAllowed));
    settings->setValue(QStringLiteral("playback"), QString::fromLatin1(kAllowed));
    settings->setValue(QStringLiteral("preview"), QString::fromLatin1(kAllowed));
    settings->setValue(QStringLiteral("setup"), QString::fromLatin1(kAllowed));
    settings->endGroup();
    // Brings the group into the file now, because load goes on to read the group order from the
    // file's path.
    settings->sync();
}

void CmsUserStore::setLoginUserName(QString name) {
    const auto settings = openSettings(organisation(), QString::fromLatin1(kIdentityApplication));
    settings->setValue(QString::fromLatin1(kLoginNameKey), name);
    settings->sync();
}

QString CmsUserStore::getLoginUserName() {
    // Group and key are the two halves of kLoginNameKey; change them together, or the stored name
    // is no longer found.
    return readSettingValue(QString::fromLatin1(kIdentityApplication), QStringLiteral("LoginUser"),
                            QStringLiteral("loginname"), QString())
        .toString();
}
