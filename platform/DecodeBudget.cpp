#include "platform/DecodeBudget.h"

#include <unistd.h>

#include <algorithm>

#include "platform/JPEGImage.h"

void TDecodeBudget::Acquire(std::int64_t Bytes)
{
    // Nothing to hold: no wait, and no wake-up of the others on release.
    if (Bytes <= 0)
        return;
    std::unique_lock<std::mutex> Hold(lock_);
    freed_.wait(Hold, [&] { return held_ == 0 || held_ + Bytes <= total_; });
    held_ += Bytes;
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

TDecodeBudget& TDecodeBudget::Shared()
{
    static TDecodeBudget Budget([] {
        const long Pages = sysconf(_SC_PHYS_PAGES);
        const long PageSize = sysconf(_SC_PAGE_SIZE);
        const std::int64_t Memory = Pages > 0 && PageSize > 0 ? std::int64_t(Pages) * PageSize : 0;
        return std::max(Memory / 4, TJPEGImage::MaxPictureBytes);
    }());
    return Budget;
}
