// libFuzzer target over option 40's sorting: the first bytes choose the header size, the hit limit and the
// windows (key, times, capacity); the rest is the day index, in a buffer of exactly its size. Every hit
// written must lie in its window's capacity and in the window's time span.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "KyvCode.h"
#include "features/eventSearch/DayIndexSorter.h"

namespace {

using Quor::Fuzz::require;

constexpr size_t kMostWindows = 4;
constexpr uint32_t kMostCapacity = 8;

uint32_t wordOf(Quor::Fuzz::Script& script) {
    return static_cast<uint32_t>(script.word()) << 16 | script.word();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quor::Fuzz::Script script(data, size);
    const int32_t is64BitServer = script.byte() & 1;
    const uint32_t maximumHits = script.byte();
    const size_t windowCount = script.byte() % (kMostWindows + 1);
    std::vector<KyvEventSearchWindow> windows(windowCount);
    std::vector<std::vector<KyvEventSearchHit>> hits(windowCount);
    for (size_t i = 0; i < windowCount; ++i) {
        const uint32_t key = script.byte() % 4;
        const uint32_t begin = wordOf(script);
        const uint32_t end = wordOf(script);
        const uint32_t capacity = script.byte() % (kMostCapacity + 1);
        hits[i].resize(capacity);
        windows[i] = {key, {KYV_TIME_LINUX, begin, 0}, {KYV_TIME_LINUX, end, 0}, capacity, hits[i].data()};
    }
    size_t got = 0;
    const uint8_t* rest = script.bytes(size, got);
    std::vector<uint8_t> index(rest, rest + got);
    KyvEventSearchBuffer buffer{static_cast<uint32_t>(index.size()), index.data()};
    KyvEventSearchInfo request{};
    request.windowCount = static_cast<uint32_t>(windowCount);
    request.indexBuffer = &buffer;
    request.maximumHits = maximumHits;
    request.windows = windows.data();
    require(Quor::eventsearch::DayIndexSorter::sort(request, is64BitServer) == KYVCODE_S_OKAY);
    uint32_t total = 0;
    for (size_t i = 0; i < windowCount; ++i) {
        require(windows[i].hitCount <= hits[i].size());
        total += windows[i].hitCount;
        for (uint32_t h = 0; h < windows[i].hitCount; ++h) {
            require(hits[i][h].key == windows[i].key);
            require(hits[i][h].beginTime.high >= windows[i].beginTime.high);
            require(hits[i][h].endTime.high <= windows[i].endTime.high);
        }
    }
    require(total <= maximumHits);
    return 0;
}
