#include "platform/DecodeBudget.h"

#include <algorithm>

#include "platform/MemoryLimits.h"

namespace {
// A thread's stack, which an address-space limit counts in full.
constexpr std::int64_t ThreadStack = std::int64_t(8) << 20;
} // namespace

bool TDecodeBudget::Acquire(std::int64_t Bytes)
{
    // Nothing to hold: no wait, and no wake-up of the others on release.
    if (Bytes <= 0)
        return true;
    if (Bytes > total_)
        return false;
    std::unique_lock<std::mutex> Hold(lock_);
    freed_.wait(Hold, [&] { return held_ + Bytes <= total_; });
    held_ += Bytes;
    return true;
}

void TDecodeBudget::Release(std::int64_t Bytes)
{
    if (Bytes <= 0)
        return;
    {
        std::lock_guard<std::mutex> Hold(lock_);
        held_ -= Bytes;
    }
    freed_.notify_all();
}

std::int64_t TDecodeBudget::Held()
{
    std::lock_guard<std::mutex> Hold(lock_);
    return held_;
}

std::int64_t TDecodeBudget::SmallDecode(std::int64_t Cap) const { return std::min(Cap, total_ / 8); }

int TDecodeBudget::Threads(int Wanted, std::int64_t Cap) const
{
    // What the threads' unreserved decodes take together stays within a third of the budget.
    const std::int64_t Each = SmallDecode(Cap) + ThreadStack;
    return static_cast<int>(std::clamp<std::int64_t>(total_ / 3 / Each, 1, std::max(Wanted, 1)));
}

TDecodeBudget& TDecodeBudget::Shared()
{
    static TDecodeBudget Budget(std::max(MemoryRoom(ReadMemoryFacts()) / 4 * 3, std::int64_t(16) << 20));
    return Budget;
}
