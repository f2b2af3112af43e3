// Decodes on several threads share one memory budget: a large one waits while others hold it,
// one that could never fit is refused, and the budget follows the memory the process may use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/DecodeBudget.h"
#include "platform/JPEGImage.h"
#include "platform/MemoryLimits.h"
#include "tests/support/JpegFixtures.h"

#include <filesystem>
#include <fstream>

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
        { 1000, 400, 600, true },  // fits beside the other
        { 1000, 600, 600, false }, // waits for it
        { 1000, 0, 0, true },      // small decodes reserve nothing
        { 1000, 1000, 0, true },   // and never wait, also beside a full budget
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Held << " held, " << C.Bytes << " asked of " << C.Total);
        EXPECT_EQ(GetsThroughWhileHeld(C.Total, C.Held, C.Bytes), C.Through);
    }
    // Larger than the whole budget: it could never fit, so it is refused at once, also with
    // nothing else held, and holds nothing.
    TDecodeBudget Alone(1000);
    EXPECT_FALSE(Alone.Acquire(1500));
    EXPECT_EQ(Alone.Held(), 0);
    EXPECT_TRUE(Alone.Acquire(1000));
    Alone.Release(1000);
}

TEST(DecodeBudget, SmallDecodesAndThreadsFollowTheBudget)
{
    const std::int64_t MiB = std::int64_t(1) << 20;
    struct Case {
        std::int64_t Total;
        int Wanted;
        std::int64_t Small;
        int Threads;
    };
    const Case Cases[] = {
        { 12000 * MiB, 15, 64 * MiB, 15 }, // a large machine: every core, 64 MiB unreserved
        { 560 * MiB, 15, 64 * MiB, 2 },    // under a 1 GB address-space limit: two workers
        { 240 * MiB, 15, 30 * MiB, 2 },    // under a 512 MB limit: an eighth, two workers
        { 96 * MiB, 15, 12 * MiB, 1 },     // under a 256 MB limit: the loop alone
        { 12000 * MiB, 0, 64 * MiB, 1 },
    };
    for (const Case& C : Cases) {
        TDecodeBudget Budget(C.Total);
        EXPECT_EQ(Budget.SmallDecode(64 * MiB), C.Small) << C.Total;
        EXPECT_EQ(Budget.Threads(C.Wanted, 64 * MiB), C.Threads) << C.Total;
    }
}

TEST(MemoryLimits, TheRoomIsTheTightestLimitLessWhatIsHeld)
{
    const std::int64_t MiB = std::int64_t(1) << 20;
    struct Case {
        const char* Name;
        TMemoryFacts Facts;
        std::int64_t Room;
    };
    const Case Cases[] = {
        { "the machine", { 24000 * MiB, -1, -1, 100 * MiB, 900 * MiB }, 23900 * MiB },
        { "a cgroup", { 24000 * MiB, 256 * MiB, -1, 100 * MiB, 900 * MiB }, 156 * MiB },
        { "an address-space limit", { 24000 * MiB, -1, 1024 * MiB, 100 * MiB, 900 * MiB }, 124 * MiB },
        { "both", { 24000 * MiB, 512 * MiB, 4096 * MiB, 100 * MiB, 900 * MiB }, 412 * MiB },
        { "over the limit already", { 24000 * MiB, 64 * MiB, -1, 100 * MiB, 900 * MiB }, 0 },
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MemoryRoom(C.Facts), C.Room) << C.Name;
}

TEST(MemoryLimits, TheCgroupLimitIsTheTightestOnTheWayUpInV1AndV2)
{
    TScratchDir Root;
    auto Put = [&](const std::string& Path, const std::string& Text) {
        std::filesystem::create_directories(std::filesystem::path(Root.Path() + Path).parent_path());
        std::ofstream(Root.Path() + Path) << Text << "\n";
    };
    Put("/user.slice/app/memory.max", "max");
    Put("/user.slice/memory.max", "536870912");
    Put("/memory/docker/abc/memory.limit_in_bytes", "9223372036854771712"); // v1: no limit
    Put("/memory/docker/memory.limit_in_bytes", "268435456");
    Put("/memory/memory.limit_in_bytes", "9223372036854771712");
    EXPECT_EQ(CgroupMemoryLimit("0::/user.slice/app\n", Root.Path()), 536870912);
    EXPECT_EQ(CgroupMemoryLimit("4:memory:/docker/abc\n1:cpu:/docker/abc\n", Root.Path()), 268435456);
    EXPECT_EQ(CgroupMemoryLimit("12:cpu,memory:/docker/abc\n0::/user.slice/app\n", Root.Path()), 268435456);
    EXPECT_EQ(CgroupMemoryLimit("0::/\n", Root.Path()), -1);
    EXPECT_EQ(CgroupMemoryLimit("", Root.Path()), -1);
}

TEST(DecodeBudget, TheSharedBudgetIsThreeQuartersOfTheRoomTheProcessHad)
{
    const std::int64_t Room = MemoryRoom(ReadMemoryFacts());
    EXPECT_GE(TDecodeBudget::Shared().Total(), std::int64_t(16) << 20);
    EXPECT_LE(TDecodeBudget::Shared().Total(),
              std::max(Room / 4 * 3 + (std::int64_t(64) << 20), std::int64_t(16) << 20));
    EXPECT_EQ(TDecodeBudget::Shared().Held(), 0);
}
