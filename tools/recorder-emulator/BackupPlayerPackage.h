#pragma once

#include <string>

namespace emulator {

// The recorder's backup-player package, "Tivreel.tar.gz": a gzip-compressed tar of a folder "Tivreel" with
// a short read-me, made once in memory so that a backup with the player has something to unpack.
class BackupPlayerPackage {
public:
    // The package's bytes; empty when compressing failed.
    static std::string bytes();

private:
    // A tar of one plain file at `name`, with its two closing blocks.
    static std::string tarOf(const std::string& name, const std::string& content);
    static std::string gzipped(const std::string& data);
};

} // namespace emulator
