#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "QuorSDK.h"

namespace Quor {

// One entry of the GOP index file: 28 bytes, little-endian.
struct GopIndexEntry {
    static constexpr size_t kSize = 28;

    KyvTime beginTime{};
    KyvTime endTime{};
    // Where the GOP's first record starts in the data file.
    uint32_t offset = 0;
};

// The two temporary files of a playback stream in storage mode: the GOP data as received, and an index of
// the GOPs requested. The receive thread writes them; the delivery pass and the GOP seek read them through
// handles of their own. Data reads and writes take the file lock.
class GopStorageFiles {
public:
    enum Opened { kNone = 0, kData = 1, kIndex = 2 };

    GopStorageFiles() = default;
    GopStorageFiles(const GopStorageFiles&) = delete;
    GopStorageFiles& operator=(const GopStorageFiles&) = delete;
    ~GopStorageFiles();

    // Starts both files afresh as "<folder>/<name>.media" and "<folder>/<name>.index"; which were opened.
    int create(const std::string& folder, const std::string& name);
    // False on a short write or a failed flush (`flushFailed` tells which).
    bool appendData(const void* data, size_t size, bool& flushFailed);
    bool appendIndex(const GopIndexEntry& entry);
    bool hasIndex() const { return indexWriter_ != nullptr; }
    bool hasDataWriter() const { return dataWriter_ != nullptr; }

    // The index entry of the GOP that holds `time` (from its begin to its end; where two do, the later one);
    // false when none (both readers are then closed) or the index cannot be opened (`indexMissing`).
    bool findGop(const KyvTime& time, GopIndexEntry& entry, bool& indexMissing);
    // The offset of the first indexed GOP that starts after `offset`; false when there is none.
    bool nextGopOffset(uint32_t offset, uint32_t& next);
    // Opens or rewinds the data reader and moves it to `offset`.
    bool positionData(uint32_t offset);

    // Data reading for the delivery pass; hold the file lock around each use.
    FILE* dataReader() const { return dataReader_; }
    std::mutex& fileLock() { return fileLock_; }

    // Closes every handle; the files are deleted when they had been read back (by a GOP seek).
    void close();

    const std::string& dataPath() const { return dataPath_; }
    const std::string& indexPath() const { return indexPath_; }

private:
    static bool readEntry(FILE* file, GopIndexEntry& entry);
    void closeReaders();

    FILE* dataWriter_ = nullptr;
    FILE* indexWriter_ = nullptr;
    FILE* dataReader_ = nullptr;
    FILE* indexReader_ = nullptr;
    std::string dataPath_;
    std::string indexPath_;
    // A reader was opened on the files since they were named.
    bool readBack_ = false;
    std::mutex fileLock_;
};

} // namespace Quor
