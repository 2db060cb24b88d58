/*
 * Makes the packages that the unpack tests serve and the file checks they use afterwards. The two
 * archive builders run outside programs, tar and python3, write the archive into the object's
 * scratch folder and hand back its bytes; an empty string means that the program failed. The
 * sources of the tar package stay in that folder, so they can be compared with the unpacked files
 * as long as the object lives.
 */
#include "PlayerPackages.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "CapturedProgram.h"

namespace exporttest {

using testsupport::CapturedProgram;

std::string PlayerPackages::tarPackage() {
    std::filesystem::create_directories(folder_.file("player/sub"));
    folder_.write("player/a.txt", "the player's notes\n");
    std::string binary(70000, '\0');
    // The fixed seed gives the same bytes on each run, and random content hardly compresses, so
    // the package stays about as large as the file.
    std::mt19937 generator(7);
    for (char& byte : binary) {
        byte = static_cast<char>(generator());
    }
    folder_.write("player/sub/b.bin", binary);
    const std::string package = folder_.file("good.tar.gz");
    // With -C the members are stored under their relative names, and as only files are listed, the
    // archive has no entries for the folders.
    if (!CapturedProgram::run({"tar", "czf", package, "-C", folder_.path(), "player/a.txt", "player/sub/b.bin"})) {
        return {};
    }
    return readFile(package);
}

std::string PlayerPackages::tarfilePackage(const std::vector<Member>& members) {
    const std::string package = folder_.file("tarfile.tar.gz");
    // After the package path the arguments come in threes: kind, name, data. With two members,
    // fields[0::3] picks positions 0 and 3, the two kinds. Unlike tar, tarfile stores a name such
    // as "../x.txt" as given.
    const std::string script = "import io, sys, tarfile\n"
                               "kinds = {'file': tarfile.REGTYPE, 'symlink': tarfile.SYMTYPE, 'hardlink': tarfile.LNKTYPE}\n"
                               "fields = sys.argv[2:]\n"
                               "with tarfile.open(sys.argv[1], 'w:gz') as archive:\n"
                               "    for kind, name, data in zip(fields[0::3], fields[1::3], fields[2::3]):\n"
                               "        member = tarfile.TarInfo(name)\n"
                               "        member.type = kinds[kind]\n"
                               "        if kind == 'file':\n"
                               "            member.size = len(data.encode())\n"
                               "            archive.addfile(member, io.BytesIO(data.encode()))\n"
                               "        else:\n"
                               "            member.linkname = data\n"
                               "            archive.addfile(member)\n";
    std::vector<std::string> arguments{"python3", "-c", script, package};
    for (const Member& member : members) {
        // These words must match the keys of the script's kinds table.
        const char* kind = member.kind == Member::File ? "file" : member.kind == Member::SymbolicLink ? "symlink" : "hardlink";
        arguments.insert(arguments.end(), {kind, member.name, member.data});
    }
    if (!CapturedProgram::run(arguments)) {
        return {};
    }
    return readFile(package);
}

std::string PlayerPackages::noArchive() {
    std::string bytes(100, '\0');
    std::mt19937 generator(100);
    for (char& byte : bytes) {
        byte = static_cast<char>(generator());
    }
    return bytes;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool sameBytes(const std::string& first, const std::string& second) {
    return CapturedProgram::run({"cmp", first, second}).has_value();
}

bool existsOrLinks(const std::string& path) {
    std::error_code error;
    // Looks at the link itself, so a dangling link counts as existing. An error other than a
    // missing path also counts as existing, because its type is not not_found.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace exporttest
