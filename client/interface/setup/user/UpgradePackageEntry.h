#pragma once

#include <cstdint>

// The entry behind a package's header (bytes 48 to 323): the embedded archive's name and where it lies in
// the file, counted from the file's start.
struct UpgradePackageEntry {
    char archiveName[256];
    uint32_t archiveOffset;
    uint32_t archiveLength;
    uint8_t unread[12];
};

static_assert(sizeof(UpgradePackageEntry) == 276, "UpgradePackageEntry is bytes 48 to 323 of a package");
