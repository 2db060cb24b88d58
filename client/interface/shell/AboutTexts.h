#pragma once

#include <QString>

// The three product texts the information dialog shows: the product model, the user-interface tag of the
// program's "Version.ini" and the legal notice. The folder of "Version.ini" defaults to the program
// folder; tests give their own.
class AboutTexts {
public:
    explicit AboutTexts(const QString& versionFolder = QString());

    QString model() const;
    QString uiTag() const;
    QString legalNotice() const;

private:
    QString versionFolder_;
};
