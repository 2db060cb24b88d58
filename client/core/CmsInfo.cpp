/*
 * Reads and writes the settings that identify the client. Loading first makes sure of a usable
 * file, by setting a damaged one aside and writing defaults where none exists, and then copies the
 * values into the fields; the version comes from a file of its own. Of the fields, only the
 * language is written back.
 */
#include "core/CmsInfo.h"

#include <QFileInfo>

#include "core/DamagedDataFiles.h"
#include "core/SettingUtility.h"
#include "core/SettingsFileCheck.h"
#include "core/VersionFile.h"

namespace {

constexpr char kCmsInfoApplication[] = "cms_info";
constexpr char kNameKey[] = "GENERAL_INFO/name";
constexpr char kLanguageKey[] = "GENERAL_INFO/language";
constexpr char kSetupProgramKey[] = "SETUP/program";
constexpr char kDefaultName[] = "QV7100";

// Must name the same organisation and application as openCmsInfo(), so that the checks look at the
// file that is then opened.
QString cmsInfoFilePath() {
    return settingsFilePath(QLatin1String(kOrganisationName), QLatin1String(kCmsInfoApplication));
}

std::unique_ptr<QSettings> openCmsInfo() {
    return openSettings(QLatin1String(kOrganisationName), QLatin1String(kCmsInfoApplication));
}

} // namespace

void CmsInfo::load(const QString& versionFolder) {
    // A damaged file would be rewritten with what Qt could read of it: it goes aside first, and the defaults
    // take its place.
    if (const QString fault = SettingsFileCheck::fault(cmsInfoFilePath()); !fault.isEmpty())
        DamagedDataFiles::keepAside(cmsInfoFilePath(), fault);
    if (!QFileInfo::exists(cmsInfoFilePath()))
        writeDefaults();
    const auto settings = openCmsInfo();
    name_ = settings->value(QLatin1String(kNameKey), QString()).toString();
    version_ = readUiTag(versionFolder);
    language_ = settings->value(QLatin1String(kLanguageKey), QString()).toString();
    setupProgram_ = settings->value(QLatin1String(kSetupProgramKey), QString()).toString();
}

void CmsInfo::writeDefaults() {
    const auto settings = openCmsInfo();
    // This drops the setup program too, so none is configured once the defaults are written.
    settings->clear();
    settings->setValue(QLatin1String(kNameKey), QLatin1String(kDefaultName));
    settings->setValue(QLatin1String(kLanguageKey), getSystemLanguage());
}

bool CmsInfo::saveLanguage() const {
    // A missing file counts as success: the language then lives in memory only, and the next
    // load() writes the system language.
    if (!QFileInfo::exists(cmsInfoFilePath()))
        return true;
    const auto settings = openCmsInfo();
    settings->setValue(QLatin1String(kLanguageKey), language_);
    return writeSettingsOut(*settings);
}

QString CmsInfo::getSystemLanguage(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Catalan:
        return QStringLiteral("Catalonian");
    case QLocale::Chinese: {
        const QLocale::Territory territory = locale.territory();
        // A Chinese locale of Taiwan gives "Traditional Chinese"; one of Singapore, like the other
        // territories, gives "Simplified Chinese".
        const bool traditional =
            territory == QLocale::HongKong || territory == QLocale::Macao || territory == QLocale::Taiwan;
        return traditional ? QStringLiteral("Traditional Chinese") : QStringLiteral("Simplified Chinese");
    }
    default:
        return QLocale::languageToString(locale.language());
    }
}
