#pragma once

#include <QString>

// The recorder's address text as the one folder name the clips go below: "/", "\" and ".." become "_", so
// that the name neither leaves the save folder nor reaches below it; a lone "." becomes "_" as well.
QString clipFolderName(const QString& address);
