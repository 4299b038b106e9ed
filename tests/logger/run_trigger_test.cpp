#include "run_trigger.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

// The bytes this test program holds from operator new: every allocation of the program goes
// through the two functions below, so a test sees what the code under test keeps.
std::atomic<std::int64_t> heldBytes{0};

struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
};

} // namespace

void* operator new(std::size_t size) {
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header)
        throw std::bad_alloc();
    header->size = size;
    heldBytes += static_cast<std::int64_t>(size);
    return header + 1;
}

void operator delete(void* block) noexcept {
    if (!block)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    heldBytes -= static_cast<std::int64_t>(header->size);
    std::free(header);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace kestrova::logger {
namespace {

constexpr std::int64_t PreTrigger = 1 << 20;
constexpr std::size_t Channels = 4;

// Up to 2^27 pre-trigger values may wait for the start crossing: once they are written, the
// rest of the run must not hold their memory.
TEST(RunTrigger, ReleasedScansGiveTheirMemoryBack) {
    AcquisitionPlan plan;
    plan.channels.assign(Channels, {0, 0});
    plan.startWhen = Condition{{0}, Crossing::Direction::Rising, 1e9}; // never crossed
    const std::int64_t before = heldBytes;
    RunTrigger trigger(plan, PreTrigger);
    const std::array<float, Channels> scan{};
    for (std::int64_t i = 0; i < PreTrigger; ++i)
        ASSERT_FALSE(trigger.starts(scan.data()));
    ASSERT_EQ(trigger.kept(), static_cast<std::size_t>(PreTrigger));
    const auto ring = static_cast<std::int64_t>(PreTrigger * Channels * sizeof(float));
    ASSERT_GE(heldBytes - before, ring) << "the kept scans are held";

    trigger.release();
    EXPECT_EQ(trigger.kept(), 0u);
    EXPECT_LT(heldBytes - before, ring / 100) << "the written scans' memory is still held";
}

} // namespace
} // namespace kestrova::logger
