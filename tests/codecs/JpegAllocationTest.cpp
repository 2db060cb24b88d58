// Once its buffers have grown, the decoder takes no memory per picture. Counts global operator new.
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

#include "JpegFixtures.h"
#include "JpegPlugin.h"

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }

using namespace QuorTest;

TEST(JpegAllocation, RepeatedPicturesAllocateNothing) {
    JpegRecipe baseline;
    baseline.width = 320;
    baseline.height = 240;
    JpegRecipe progressive = baseline;
    progressive.progressive = true;
    JpegRecipe restarts = baseline;
    restarts.restartInterval = 3;
    for (const JpegRecipe& recipe : {baseline, progressive, restarts}) {
        const Bytes jpeg = encodeJpeg(recipe);
        Quor::JpegPlugin plugin;
        DecoderFrameInfo info{};
        const long fresh = allocations.load();
        ASSERT_NE(plugin.decodeFrame(jpeg.data(), static_cast<int32_t>(jpeg.size()), info), nullptr);
        EXPECT_GT(allocations.load() - fresh, 0) << "the counter sees the first picture's buffers";
        for (uint8_t flags : {uint8_t{0}, uint8_t{DECODE_EIGHTH_SIZE}}) {
            info.flags = flags;
            ASSERT_NE(plugin.decodeFrame(jpeg.data(), static_cast<int32_t>(jpeg.size()), info), nullptr);
            const long before = allocations.load();
            ASSERT_NE(plugin.decodeFrame(jpeg.data(), static_cast<int32_t>(jpeg.size()), info), nullptr);
            EXPECT_EQ(allocations.load() - before, 0) << "progressive " << recipe.progressive << " flags " << int(flags);
            EXPECT_EQ(info.status, 0);
        }
    }
}
