#pragma once

#include <QString>

// The scheduled-backup program's folder below the data folder; its task database and its logs lie there.
inline constexpr char kSavetideSubfolder[] = "Savetide/";

// "<data folder>/Savetide/", ending in "/".
QString savetideFolder();
