// Reads from many threads at once give the records of a read made alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CapabilityTestFiles.h"

namespace {

// One read of a record and its entry tables, comparable byte for byte with another read of the same kind.
template <typename Record> class RecordRead {
public:
    using Blocks = std::function<std::vector<CapabilityListValue*>(Record&)>;

    // The blocks function is called on the new record just to count its list blocks, and one table
    // is made for each. This works because record_ is initialised before the body runs.
    RecordRead(int typeId, std::string path, Blocks blocks, int32_t slots)
        : typeId_(typeId), path_(std::move(path)), blocks_(std::move(blocks)), slots_(slots),
          record_(std::make_unique<Record>()) {
        for (size_t i = 0; i < blocks_(*record_).size(); ++i) {
            tables_.push_back(std::make_unique<CapabilityListEntry[]>(static_cast<size_t>(slots_)));
        }
    }

    // Clears the record and its tables, links them and reads.
    void read() {
        // Has to come before the linking, since it clears the table pointers too. Zeroing also
        // gives the padding bytes a known value, which the comparison by bytes relies on.
        std::memset(static_cast<void*>(record_.get()), 0, sizeof(Record));
        const std::vector<CapabilityListValue*> blocks = blocks_(*record_);
        for (size_t i = 0; i < blocks.size(); ++i) {
            std::memset(tables_[i].get(), 0, sizeof(CapabilityListEntry) * static_cast<size_t>(slots_));
            blocks[i]->entries = tables_[i].get();
        }
        kyvReadCapabilityFromFile(typeId_, record_.get(), path_.c_str());
    }

    // The same record bytes, the table links aside, and the same table bytes.
    bool sameAs(const RecordRead& other) const {
        std::vector<unsigned char> mine = recordBytes();
        std::vector<unsigned char> theirs = other.recordBytes();
        if (mine != theirs) {
            return false;
        }
        const size_t tableBytes = sizeof(CapabilityListEntry) * static_cast<size_t>(slots_);
        for (size_t i = 0; i < tables_.size(); ++i) {
            if (std::memcmp(tables_[i].get(), other.tables_[i].get(), tableBytes) != 0) {
                return false;
            }
        }
        return true;
    }

private:
    // Two reads use different tables, so their pointers always differ; they are set to null in a
    // copy, and the record itself stays linked. The copy is made with memcpy to carry the padding
    // bytes along.
    std::vector<unsigned char> recordBytes() const {
        Record copy;
        std::memcpy(static_cast<void*>(&copy), record_.get(), sizeof(Record));
        for (CapabilityListValue* block : blocks_(copy)) {
            block->entries = nullptr;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(&copy);
        return std::vector<unsigned char>(bytes, bytes + sizeof(Record));
    }

    int typeId_;
    std::string path_;
    Blocks blocks_;
    int32_t slots_;
    std::unique_ptr<Record> record_;
    std::vector<std::unique_ptr<CapabilityListEntry[]>> tables_;
};

// Must list every list block of the record: one left out gets no table, and its entries are not
// compared.
std::vector<CapabilityListValue*> analogSetupBlocks(PtzAnalogSetupCapability& record) {
    return {&record.connection.ComPort.listValue, &record.connection.PtzID.listValue,
            &record.connection.BaudRate.listValue, &record.connection.Protocol.listValue,
            &record.preset.DwellTime.listValue};
}

std::vector<CapabilityListValue*> systemBasicBlocks(SystemBasicCapability& record) {
    return {&record.Language.listValue, &record.TimeZone.listValue, &record.TimeSyncAt.listValue};
}

RecordRead<PtzAnalogSetupCapability> analogSetupRead() {
    return {KYVCST_SESSION_PTZ_ANALOG_SETUP, captest::fixture("PTZ.xml"), analogSetupBlocks,
            KYVCST_PTZ_LIST_SLOTS};
}

RecordRead<SystemBasicCapability> systemBasicRead() {
    return {KYVCST_SESSION_SYSTEM_BASIC, captest::fixture("System.xml"), systemBasicBlocks,
            KYVCST_LIST_SLOTS};
}

TEST(CapabilityConcurrency, ParallelReadsEqualAReadAlone) {
    constexpr int kGroupReaders = 8;
    constexpr int kReadsPerThread = 500;

    // Both reference reads finish before the first thread starts and are only read from then on,
    // so the threads can share them without a lock.
    auto analogAlone = analogSetupRead();
    analogAlone.read();
    auto basicAlone = systemBasicRead();
    basicAlone.read();

    std::atomic<int> differences{0};
    auto readMany = [&](auto makeRead, const auto& alone) {
        // Each thread has a record and tables of its own, so only the library's state is shared.
        auto read = makeRead();
        for (int i = 0; i < kReadsPerThread; ++i) {
            read.read();
            if (!read.sameAs(alone)) {
                ++differences;
            }
        }
    };
    // Eight threads read one file and a ninth reads another with a different record type, 500
    // times each, 4500 reads in all. The lambdas refer to locals of this test, so the threads must
    // be joined before it ends.
    std::vector<std::thread> threads;
    for (int t = 0; t < kGroupReaders; ++t) {
        threads.emplace_back([&] { readMany(analogSetupRead, analogAlone); });
    }
    threads.emplace_back([&] { readMany(systemBasicRead, basicAlone); });
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, differences.load());
}

} // namespace
