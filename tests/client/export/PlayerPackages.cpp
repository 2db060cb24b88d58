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
    std::mt19937 generator(7);
    for (char& byte : binary) {
        byte = static_cast<char>(generator());
    }
    folder_.write("player/sub/b.bin", binary);
    const std::string package = folder_.file("good.tar.gz");
    if (!CapturedProgram::run({"tar", "czf", package, "-C", folder_.path(), "player/a.txt", "player/sub/b.bin"})) {
        return {};
    }
    return readFile(package);
}

std::string PlayerPackages::linkAndParentPackage() {
    const std::string package = folder_.file("evil.tar.gz");
    const std::string script = "import io, sys, tarfile\n"
                               "with tarfile.open(sys.argv[1], 'w:gz') as archive:\n"
                               "    data = b'outside'\n"
                               "    member = tarfile.TarInfo('../x.txt')\n"
                               "    member.size = len(data)\n"
                               "    archive.addfile(member, io.BytesIO(data))\n"
                               "    link = tarfile.TarInfo('l')\n"
                               "    link.type = tarfile.SYMTYPE\n"
                               "    link.linkname = '/etc'\n"
                               "    archive.addfile(link)\n";
    if (!CapturedProgram::run({"python3", "-c", script, package})) {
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
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace exporttest
