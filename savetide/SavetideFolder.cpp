/*
 * Builds the program's folder path; getDataPath() must already end in "/".
 */
#include "SavetideFolder.h"

#include "core/SettingUtility.h"

QString savetideFolder() {
    return getDataPath() + QLatin1String(kSavetideSubfolder);
}
