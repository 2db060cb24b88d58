/*
 * Computes replies from the camera count and the disk table instead of looking them up as stored
 * settings. A request's number selects the reply; the calculator requests share one daily byte
 * count, which grows with the number of cameras. Days are rounded down and sizes up, so neither
 * answer promises more room than there is. A separate step merges such replies behind scripted
 * ones, which take precedence.
 */
#include "RecorderOwnReplies.h"

#include <algorithm>
#include <map>
#include <string>

#include "RecordedBackup.h"
#include "ReplyItem.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr int kCalculatorTotalDays = 8;
constexpr int kCalculatorDaysFromSize = 67;
constexpr int kCalculatorSizeFromDays = 68;
constexpr int kChannelCountItem = 70;
constexpr const char* kChannelCountType = "14";
constexpr int kCalculatorSizeItem = 45;
constexpr int kCalculatorDaysItem = 54;
constexpr int kCalculatorDiskGroup = 1100003;
constexpr int kDiskCapacityItem = 32;
constexpr int kDiskCapacityUnitItem = 122;
constexpr long long kCalculatorSecondsPerDay = 86400;
constexpr long long kCalculatorBytesPerGigabyte = 1LL << 30;
constexpr long long kCalculatorMostNumber = 1LL << 40;
// A capacity that stays within 64 bits in kilobytes.
constexpr long long kCalculatorLargestCapacity = 1LL << 30;

// The number an Item of the Request holds; nothing when it holds none.
std::optional<long long> calculatorNumberOf(const SettingDocument::Request& request, int item) {
    // An Item with the right name but an unreadable number is passed over, so a later one of the
    // same name can still supply the value.
    for (const SettingDocument::Item& each : request.items) {
        long long value = 0;
        if (each.name == item && TextFields::number(each.text, value, 0LL, kCalculatorMostNumber))
            return value;
    }
    return std::nullopt;
}

SettingRecord calculatorAnswer(int item, long long value) {
    return SettingRecord{0, -1, item, {}, std::to_string(value)};
}

// Gigabytes of a capacity in one of the disk table's units; 0 for an unknown unit.
long long diskGigabytesOf(long long capacity, const std::string& unit) {
    // Powers of 1024 from the unit to a kilobyte.
    static const std::map<std::string, int> kSteps = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 3}};
    const auto found = kSteps.find(unit);
    if (found == kSteps.end())
        return 0;
    // Goes up to kilobytes and then down to whole gigabytes: 2 TB is 2 << 30 >> 20 = 2048, while
    // 1500 MB is 1536000 KB and gives 1.
    return ((capacity << (10 * found->second)) >> 20);
}

} // namespace

std::optional<std::vector<SettingRecord>>
RecorderOwnReplies::answer(const SettingDocument::Request& request) const {
    if (request.name == kDeviceInformation)
        return std::vector<SettingRecord>{
            replyItem(kChannelCountItem, cameras_, {{"type", kChannelCountType}})};
    // Zero when there are no cameras; the two replies that divide by it then answer 0 days.
    const long long perDay = bytesPerDay();
    if (request.name == kCalculatorTotalDays)
        return std::vector<SettingRecord>{calculatorAnswer(
            kCalculatorDaysItem, perDay == 0 ? 0 : diskGigabytes() * kCalculatorBytesPerGigabyte / perDay)};
    if (request.name == kCalculatorDaysFromSize) {
        // A missing or unreadable size counts as 0 and so gives 0 days instead of no reply.
        const long long gigabytes = calculatorNumberOf(request, kCalculatorSizeItem).value_or(0);
        return std::vector<SettingRecord>{calculatorAnswer(
            kCalculatorDaysItem, perDay == 0 ? 0 : gigabytes * kCalculatorBytesPerGigabyte / perDay)};
    }
    if (request.name == kCalculatorSizeFromDays) {
        const long long days = calculatorNumberOf(request, kCalculatorDaysItem).value_or(0);
        // Adding one byte less than a gigabyte before dividing rounds up: a need of 2 GB and one
        // byte gives 3, exactly 2 GB gives 2, and 0 days give 0.
        return std::vector<SettingRecord>{
            calculatorAnswer(kCalculatorSizeItem, (days * perDay + kCalculatorBytesPerGigabyte - 1) /
                                                      kCalculatorBytesPerGigabyte)};
    }
    return std::nullopt;
}

std::vector<SettingRecord> RecorderOwnReplies::joined(std::vector<SettingRecord> scripted,
                                                      const std::vector<SettingRecord>& own) {
    // The count is taken before anything is appended, so own items are compared with the scripted
    // ones only and two equal own items would both be kept.
    const std::size_t scriptedCount = scripted.size();
    for (const SettingRecord& item : own) {
        // The iterators are taken anew for each item because an append may move the vector's
        // storage and invalidate them.
        const auto begin = scripted.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(scriptedCount);
        if (std::none_of(begin, end, [&](const SettingRecord& given) {
                return given.item == item.item && given.attributes == item.attributes;
            }))
            scripted.push_back(item);
    }
    return scripted;
}

long long RecorderOwnReplies::bytesPerDay() const {
    return cameras_ * RecordedBackup::kBytesPerSecond * kCalculatorSecondsPerDay;
}

// Each disk is rounded down to whole gigabytes before it is added: two disks of 1536 MB count as 1
// + 1 = 2, not 3.
long long RecorderOwnReplies::diskGigabytes() const {
    long long total = 0;
    for (int disk : store_.uids(kCalculatorDiskGroup)) {
        const std::vector<SettingRecord> capacity =
            store_.items(kCalculatorDiskGroup, disk, kDiskCapacityItem);
        const std::vector<SettingRecord> unit =
            store_.items(kCalculatorDiskGroup, disk, kDiskCapacityUnitItem);
        // A disk without a capacity, a unit or a readable number adds nothing, and the others
        // still count.
        long long value = 0;
        if (!capacity.empty() && !unit.empty() &&
            TextFields::number(capacity.front().text, value, 0LL, kCalculatorLargestCapacity))
            total += diskGigabytesOf(value, unit.front().text);
    }
    return total;
}

} // namespace emulator
