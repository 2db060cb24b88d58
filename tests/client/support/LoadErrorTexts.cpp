/*
 * Loads one translation from a temporary program folder, which is the working folder only while
 * the language command runs.
 */
#include "LoadErrorTexts.h"

#include "core/IfGlobalObjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

void loadErrorTexts(const QString& translationFile) {
    static QTemporaryDir programFolder;
    // The copied file marks the work as done; the static folder keeps it until the program ends.
    if (QFile::exists(programFolder.filePath("language/English.qm"))) {
        return;
    }
    ASSERT_TRUE(QDir(programFolder.path()).mkpath("language"));
    ASSERT_TRUE(QFile::copy(translationFile, programFolder.filePath("language/English.qm")));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(programFolder.path());
    IfGlobalObjects::getInstance()->recvCmd(1006, "Language=English");
    QDir::setCurrent(previous);
}
