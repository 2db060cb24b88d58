/*
 * Stores received GOP data in one file and a fixed-size entry per GOP in another, so that a GOP
 * can be found again by time. After create, data and entries are appended; findGop then turns a
 * time into an offset, and positionData moves the data reader there. Each append flushes, because
 * the readers use separate handles and would miss bytes still in a writer's buffer.
 */
#include "GopStorageFiles.h"

#include <cstring>

#include "PlayClock.h"
#include "TimeUtility.h"

namespace Quor {

namespace {

// Shifting byte by byte gives the same file layout on any host: 0x01020304 is stored as 04 03 02
// 01.
void put32(uint8_t* bytes, uint32_t value) {
    for (int byte = 0; byte < 4; ++byte)
        bytes[byte] = static_cast<uint8_t>(value >> (8 * byte));
}

uint32_t get32(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int byte = 3; byte >= 0; --byte)
        value = (value << 8) | bytes[byte];
    return value;
}

// Fills 12 bytes: type, high and low, four each. getTime has to read the same layout.
void putTime(uint8_t* bytes, const KyvTime& time) {
    put32(bytes, static_cast<uint32_t>(time.type));
    put32(bytes + 4, time.high);
    put32(bytes + 8, time.low);
}

KyvTime getTime(const uint8_t* bytes) {
    return KyvTime{static_cast<int32_t>(get32(bytes)), get32(bytes + 4), get32(bytes + 8)};
}

// To the microsecond in the forms that have microseconds, else by the seconds.
bool notAfter(const KyvTime& first, const KyvTime& second) {
    int64_t a = 0;
    int64_t b = 0;
    if (PlayClock::toMicroseconds(first, a) && PlayClock::toMicroseconds(second, b))
        return a <= b;
    return getTimeSeconds(first) <= getTimeSeconds(second);
}

// Resetting the pointer makes a second close harmless and lets null mean "not open" everywhere
// else.
void closeFile(FILE*& file) {
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

} // namespace

GopStorageFiles::~GopStorageFiles() {
    close();
}

int GopStorageFiles::create(const std::string& folder, const std::string& name) {
    dataPath_ = folder + "/" + name + ".media";
    indexPath_ = folder + "/" + name + ".index";
    std::lock_guard lock(fileLock_);
    // A reader keeps what it buffered of the files as they were, and a rewind within that buffer reads it
    // again: the next GOP seek opens the new files afresh.
    closeReaders();
    closeFile(dataWriter_);
    dataWriter_ = std::fopen(dataPath_.c_str(), "wb");
    closeFile(indexWriter_);
    indexWriter_ = std::fopen(indexPath_.c_str(), "w+b");
    // The bits add up: 3 when both files opened, 1 for the data file alone, 2 for the index alone.
    return (dataWriter_ != nullptr ? kData : kNone) | (indexWriter_ != nullptr ? kIndex : kNone);
}

bool GopStorageFiles::appendData(const void* data, size_t size, bool& flushFailed) {
    std::lock_guard lock(fileLock_);
    flushFailed = false;
    if (dataWriter_ == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, dataWriter_) == size;
    // The flush is tried even after a short write, so flushFailed describes the flush alone.
    flushFailed = std::fflush(dataWriter_) != 0;
    return written && !flushFailed;
}

bool GopStorageFiles::appendIndex(const GopIndexEntry& entry) {
    if (indexWriter_ == nullptr)
        return false;
    uint8_t bytes[GopIndexEntry::kSize];
    putTime(bytes, entry.beginTime);
    putTime(bytes + 12, entry.endTime);
    put32(bytes + 24, entry.offset);
    const bool written = std::fwrite(bytes, 1, 12, indexWriter_) == 12 &&
                         std::fwrite(bytes + 12, 1, 12, indexWriter_) == 12 &&
                         std::fwrite(bytes + 24, 1, 4, indexWriter_) == 4;
    // The flush stands first in the condition so that it also runs after a failed write.
    return std::fflush(indexWriter_) == 0 && written;
}

bool GopStorageFiles::readEntry(FILE* file, GopIndexEntry& entry) {
    uint8_t bytes[GopIndexEntry::kSize];
    // An incomplete entry at the end of the file counts as the end of the index.
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    entry.beginTime = getTime(bytes);
    entry.endTime = getTime(bytes + 12);
    entry.offset = get32(bytes + 24);
    return true;
}

bool GopStorageFiles::findGop(const KyvTime& time, GopIndexEntry& entry, bool& indexMissing) {
    std::lock_guard lock(fileLock_);
    indexMissing = false;
    if (indexReader_ != nullptr)
        std::rewind(indexReader_);
    else
        indexReader_ = std::fopen(indexPath_.c_str(), "r+b");
    // Once set, the flag holds until close, even if the readers are closed in between.
    readBack_ = readBack_ || indexReader_ != nullptr;
    if (indexReader_ == nullptr) {
        indexMissing = true;
        return false;
    }
    // A GOP whose end is the next one's begin does not hold the times of the next one: of the GOPs that
    // hold the time, the latest begun wins.
    bool found = false;
    GopIndexEntry read;
    while (readEntry(indexReader_, read)) {
        // With GOPs of 0 to 10 s and 10 to 20 s, the time 10 s lies in both and the second wins.
        // When begin times are equal, the entry later in the file wins.
        if (notAfter(read.beginTime, time) && notAfter(time, read.endTime) &&
            (!found || notAfter(entry.beginTime, read.beginTime))) {
            entry = read;
            found = true;
        }
    }
    if (!found)
        closeReaders();
    return found;
}

bool GopStorageFiles::nextGopOffset(uint32_t offset, uint32_t& next) {
    // A handle of its own leaves the position of indexReader_ alone.
    FILE* index = std::fopen(indexPath_.c_str(), "rb");
    if (index == nullptr)
        return false;
    GopIndexEntry entry;
    bool found = false;
    // Entries are scanned in file order. With offsets 0, 5000 and 9000, asking after 5000 gives
    // 9000; asking after 9000 gives false and leaves next untouched.
    while (!found && readEntry(index, entry))
        found = entry.offset > offset;
    std::fclose(index);
    if (found)
        next = entry.offset;
    return found;
}

bool GopStorageFiles::positionData(uint32_t offset) {
    std::lock_guard lock(fileLock_);
    if (dataReader_ != nullptr)
        std::rewind(dataReader_);
    else
        dataReader_ = std::fopen(dataPath_.c_str(), "r+b");
    readBack_ = readBack_ || dataReader_ != nullptr;
    return dataReader_ != nullptr && std::fseek(dataReader_, static_cast<long>(offset), SEEK_SET) == 0;
}

// Callers already hold fileLock_; locking it here would deadlock, since std::mutex is not
// recursive.
void GopStorageFiles::closeReaders() {
    closeFile(indexReader_);
    closeFile(dataReader_);
}

void GopStorageFiles::close() {
    std::lock_guard lock(fileLock_);
    closeFile(dataWriter_);
    closeFile(indexWriter_);
    closeReaders();
    // Files that were never opened for reading stay on disk. The reset below keeps a repeated
    // close from removing anything.
    if (readBack_) {
        std::remove(dataPath_.c_str());
        std::remove(indexPath_.c_str());
    }
    readBack_ = false;
}

} // namespace Quor
