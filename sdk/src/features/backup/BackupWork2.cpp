/*
 * Second stage of a backup: reads a spooled block list and requests each file it names. A line is
 * turned into a checked local path, the local file is removed, skipped or measured for a resume,
 * and a BackupAsyncSocketHandler2 appends the answer to it. The work owns the list file and holds
 * one pending unit, so the run cannot end before its requests have been started.
 */
#include "BackupWork2.h"

#include <cctype>
#include <cstring>
#include <new>

#include "BackupAsyncSocketHandler2.h"
#include "BackupFolder.h"
#include "BackupService.h"
#include "CharClasses.h"
#include "Device.h"
#include "KyvCode.h"
#include "SdkLog.h"

namespace Quor::backup {

namespace {

constexpr const char* kFilePrefix = "/Quor/BU/";
constexpr size_t kBlockListLineSize = 256;
constexpr int64_t kDayBlockLimit = 32 * 1024 * 1024;
constexpr int64_t kOtherFileLimit = 64 * 1024 * 1024;

// A part of a local path taken from the recorder must stay one plain name inside the folder.
bool isPlainName(const std::string& part) {
    // A name such as "a/b" or ".." would lead to another folder, so both are refused.
    return !part.empty() && part.find_first_of("/\\") == std::string::npos && part.find("..") == std::string::npos;
}

// Files at least this large are complete; an index block file is never continued.
int64_t sizeLimitOf(const std::string& path) {
    if (path.find("DayBlockFile") != std::string::npos)
        return kDayBlockLimit;
    if (path.find("IndexBlockFile") != std::string::npos)
        return 0;
    return kOtherFileLimit;
}

} // namespace

BackupWork2::BackupWork2(BackupService& service, FILE* blockList) : service_(service), blockList_(blockList) {
    service_.addPending(1);
}

BackupWork2::~BackupWork2() {
    // The list is still open here if doWork never ran. The report comes last, as it may end the
    // run and with it the service's lifetime.
    if (blockList_ != nullptr)
        std::fclose(blockList_);
    service_.report(1);
}

Device* BackupWork2::owner() const {
    return &service_.getDevice();
}

void BackupWork2::doWork() {
    char buffer[kBlockListLineSize];
    // One read takes at most 255 characters, line end included. The stop test comes first, so a
    // stopped run reads no further line.
    while (!service_.isStopping() && std::fgets(buffer, sizeof buffer, blockList_) != nullptr) {
        const char* start = buffer;
        while (isWhiteSpace(*start))
            ++start;
        if (*start == '\0' || *start == '#')
            continue;
        std::string line(start);
        // What follows the first blank is dropped, including the line end that fgets keeps.
        line.erase(std::find_if(line.begin(), line.end(), isWhiteSpace), line.end());
        const int result = processLine(line, service_.period().resumeDownload);
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, &service_, "function processLine(str, info->resumeDownload) return ERROR(%d)", result);
            service_.fail(result);
            break;
        }
    }
    std::fclose(blockList_);
    // Cleared so that the destructor does not close the list a second time.
    blockList_ = nullptr;
}

int BackupWork2::localPathOf(const std::string& line, std::string& path) const {
    const size_t prefixLength = std::strlen(kFilePrefix);
    if (line.rfind(kFilePrefix, 0) != 0 || line.size() <= prefixLength || !std::isdigit(static_cast<unsigned char>(line[prefixLength])))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    // "/Quor/BU/7/x/DayBlockFile3.bin" has slashes at 10 and 12 and its dot at 26. The folder part
    // is "7", the name "DayBlockFile3", and the local path ends in "7/DayBlockFile3". The middle
    // part and the extension do not enter the path, so they are not checked.
    const size_t firstSlash = line.find('/', prefixLength);
    const size_t secondSlash = firstSlash == std::string::npos ? firstSlash : line.find('/', firstSlash + 1);
    const size_t dot = secondSlash == std::string::npos ? secondSlash : line.find('.', secondSlash + 1);
    if (dot == std::string::npos)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    const std::string folderPart = line.substr(prefixLength, firstSlash - prefixLength);
    const std::string name = line.substr(secondSlash + 1, dot - secondSlash - 1);
    if (!isPlainName(folderPart) || !isPlainName(name))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    const std::string folder = service_.folder() + folderPart + "/";
    if (folder.size() + name.size() > BackupFolder::kMaxPathLength)
        return KYVCODE_E_BUFFER_FULL;
    const int result = BackupFolder::create(folder);
    if (result != KYVCODE_S_OKAY)
        return result;
    path = folder + name;
    return KYVCODE_S_OKAY;
}

bool BackupWork2::prepareLocalFile(const std::string& path, int32_t resumeDownload) {
    // One work handles many lines, so the offset of the previous file must not carry over.
    offset_ = 0;
    if (resumeDownload <= 0) {
        // The handler appends, so an old file has to go or the new content would be added behind
        // it.
        std::remove(path.c_str());
        return true;
    }
    FILE* existing = std::fopen(path.c_str(), "rb");
    if (existing == nullptr)
        return true;
    std::fseek(existing, 0, SEEK_END);
    const int64_t size = std::ftell(existing);
    std::fclose(existing);
    // A day block file of 33554432 bytes is skipped, while one of 1000000 bytes is continued from
    // offset 1000000. With its limit of 0, an index block file that exists is skipped even when
    // empty.
    if (size >= sizeLimitOf(path))
        return false;
    offset_ = size;
    return true;
}

int BackupWork2::processLine(const std::string& line, int32_t resumeDownload) {
    std::string path;
    const int checked = localPathOf(line, path);
    if (checked != KYVCODE_S_OKAY)
        return checked;
    // A skipped file counts as success, and no file-written event is posted for it.
    if (!prepareLocalFile(path, resumeDownload))
        return KYVCODE_S_OKAY;
    SimpleAsyncSocket* socket = nullptr;
    const int result = service_.getDevice().getSocketPool().acquireAsyncSocket(&socket);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &service_, "function service->getDevice().acquireAsyncSocket(&sock) return ERROR(%d)", result);
        return result;
    }
    if (service_.isStopping()) {
        service_.getDevice().releaseAsyncSocket(socket);
        return 0;
    }
    // A cut index block file must not stay behind: a later resumed run would take it for complete
    // and skip it.
    const bool resumable = sizeLimitOf(path) > 0;
    auto* handler = new (std::nothrow) BackupAsyncSocketHandler2(service_, socket, path, resumable);
    if (handler == nullptr) {
        service_.getDevice().releaseAsyncSocket(socket);
        return KYVCODE_E_OUT_OF_MEMORY;
    }
    // The offset equals the size of the local file, so the requested remainder fits where the
    // handler appends it.
    socket->doHttpRequestEx(handler, "GET", line, "", static_cast<uint64_t>(offset_));
    return KYVCODE_S_OKAY;
}

} // namespace Quor::backup
