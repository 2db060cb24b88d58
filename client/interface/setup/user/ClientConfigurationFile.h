#pragma once

#include <QString>

// Tells a client configuration file (what ClientConfigurationExport writes: a 32-bit big-endian length, then
// a zlib stream of a tar archive) from any other file before an import hands it on and every client closes.
// Only the length and the archive's first header are read, so a large or hostile file costs no memory.
class ClientConfigurationFile {
public:
    // The tar archive's first header block unpacks and is a sound tar header.
    static bool isConfiguration(const QString& path);
};
