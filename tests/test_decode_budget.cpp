// Decodes on several threads share one memory budget: a large one waits while others hold it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/DecodeBudget.h"
#include "platform/JPEGImage.h"

namespace {

using namespace std::chrono_literals;

// Whether a request of Bytes, made on another thread while Held is held, gets through before
// the holder lets go.
bool GetsThroughWhileHeld(std::int64_t Total, std::int64_t Held, std::int64_t Bytes)
{
    TDecodeBudget Budget(Total);
    Budget.Acquire(Held);
    std::atomic<bool> Through{false};
    std::thread Other([&] {
        Budget.Acquire(Bytes);
        Through = true;
        Budget.Release(Bytes);
    });
    // Long enough for a request that fits to pass, on a busy machine too.
    for (int i = 0; i < 200 && !Through; ++i)
        std::this_thread::sleep_for(5ms);
    const bool Early = Through;
    Budget.Release(Held);
    Other.join();
    EXPECT_TRUE(Through) << "a waiting request goes on once the budget is free";
    EXPECT_EQ(Budget.Held(), 0);
    return Early;
}

} // namespace

TEST(DecodeBudget, ALargeDecodeWaitsWhileOthersHoldTheBudget)
{
    struct Case {
        std::int64_t Total, Held, Bytes;
        bool Through;
    };
    const Case Cases[] = {
        {1000, 400, 600, true},   // fits beside the other
        {1000, 600, 600, false},  // waits for it
        {1000, 0, 0, true},       // small decodes reserve nothing
        {1000, 1500, 0, true},    // and never wait, also beside one larger than the budget
        {1000, 1, 1500, false},   // larger than the whole budget: waits until nothing is held
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Held << " held, " << C.Bytes << " asked of " << C.Total);
        EXPECT_EQ(GetsThroughWhileHeld(C.Total, C.Held, C.Bytes), C.Through);
    }
    TDecodeBudget Alone(1000);
    Alone.Acquire(1500); // nothing else held: it goes ahead
    EXPECT_EQ(Alone.Held(), 1500);
    Alone.Release(1500);
}

TEST(DecodeBudget, TheSharedBudgetHoldsAtLeastOnePicture)
{
    EXPECT_GE(TDecodeBudget::Shared().Total(), TJPEGImage::MaxPictureBytes);
    EXPECT_EQ(TDecodeBudget::Shared().Held(), 0);
}
