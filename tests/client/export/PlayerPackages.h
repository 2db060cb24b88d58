#pragma once

#include <string>
#include <vector>

#include "ScratchFolder.h"

namespace exporttest {

// The player packages the tests serve, made in a scratch folder of their own.
class PlayerPackages {
public:
    // "player/a.txt" and "player/sub/b.bin" packed with `tar czf`; their sources stay in the folder.
    std::string tarPackage();
    // One member of a package made with Python's tarfile.
    struct Member {
        enum Kind { File, SymbolicLink, HardLink };
        Kind kind;
        std::string name;
        // A file's content or a link's target.
        std::string data;
    };
    // A gzip-compressed tar made with Python's tarfile, as a recorder might send it.
    std::string tarfilePackage(const std::vector<Member>& members);
    // 100 bytes that are no archive.
    static std::string noArchive();

    // The source of a member of tarPackage.
    std::string source(const std::string& member) const { return folder_.file(member); }

private:
    testsupport::ScratchFolder folder_;
};

std::string readFile(const std::string& path);
// `cmp` finds both files the same.
bool sameBytes(const std::string& first, const std::string& second);
// Without following a link.
bool existsOrLinks(const std::string& path);

} // namespace exporttest
