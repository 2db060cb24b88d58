/*
 * Supplies fixed texts, except for the interface tag, which is asked for anew on each call from
 * the folder given at construction.
 */
#include "interface/shell/AboutTexts.h"

#include "core/VersionFile.h"

#include <QCoreApplication>

AboutTexts::AboutTexts(const QString& versionFolder) : versionFolder_(versionFolder) {}

QString AboutTexts::model() const {
    return QStringLiteral("QV7100");
}

QString AboutTexts::uiTag() const {
    return readUiTag(versionFolder_);
}

QString AboutTexts::legalNotice() const {
    // Translations are found by the context "QObject" and this exact English text, so changing a
    // word here loses them until they are updated.
    return QCoreApplication::translate(
        "QObject",
        "Copyright (C) the makers of this client. All rights reserved.\n\n"
        "This program is protected by copyright law. Copying or passing on this program, or any part of it, "
        "without permission is not allowed.\n\n"
        "The program is provided as it is, without warranty of any kind.");
}
