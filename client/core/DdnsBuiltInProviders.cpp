/*
 * Gives two provider names from the settings group named below, each with a fixed fallback that is
 * passed along with the request. Nothing is stored here, so each call asks the settings again.
 */
#include "core/DdnsBuiltInProviders.h"

#include "core/SettingUtility.h"

namespace {

const QString kDdnsSettingsApplication = QStringLiteral("Network");
const QString kDdnsSettingsGroup = QStringLiteral("DdnsProviders");

QString ddnsProviderSetting(const char* key, const char* fallback) {
    return readSettingValue(kDdnsSettingsApplication, kDdnsSettingsGroup, QString::fromLatin1(key),
                            QString::fromLatin1(fallback))
        .toString();
}

} // namespace

QString DdnsBuiltInProviders::first() {
    return ddnsProviderSetting("First", "ddns-a.invalid");
}

QString DdnsBuiltInProviders::second() {
    return ddnsProviderSetting("Second", "ddns-b.invalid");
}
