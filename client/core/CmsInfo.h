#pragma once

#include <QLocale>
#include <QString>

// The client's identity record: its name and language in the "cms_info" settings and its version from the
// program's version file. Plain data, read and written on the GUI thread.
class CmsInfo {
public:
    CmsInfo() = default;

    // Creates the settings file with its defaults when it is missing (a damaged one is set aside first,
    // DamagedDataFiles), then reads the record. The version file is looked for in the given folder, the
    // program folder when empty.
    void load(const QString& versionFolder = QString());
    // Empties the settings file and writes the default name and the system language.
    static void writeDefaults();
    // Writes the record's language, only into a settings file that exists; false when that file could not be
    // written (it is then left as it was).
    bool saveLanguage() const;

    // The language name of the locale ("Catalonian" for Catalan, "Traditional Chinese" or "Simplified
    // Chinese" for Chinese by its territory); the system locale by default.
    static QString getSystemLanguage(const QLocale& locale = QLocale::system());

    QString getName() const { return name_; }
    QString getVersion() const { return version_; }
    QString getLanguage() const { return language_; }
    // The path of the outside setup program; empty when none is configured, the window's own setup page.
    QString getSetupProgram() const { return setupProgram_; }
    void setLanguage(const QString& language) { language_ = language; }

private:
    QString name_;
    QString version_;
    QString language_;
    QString setupProgram_;
};
