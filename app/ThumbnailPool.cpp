#include "app/ThumbnailPool.h"

#include <pthread.h>

#include <algorithm>

TThumbnailPool::TThumbnailPool(std::vector<std::string> Files, int Workers, TThumbBox Box)
    : files_(std::move(Files)), box_(Box)
{
    Workers = std::max(Workers, 1);
    // Enough jobs in hand that a slow picture does not leave the other workers idle, and few
    // enough that they cost nothing beside the catalogue.
    slots_.resize(static_cast<std::size_t>(Workers) * 4);
    threads_.reserve(static_cast<std::size_t>(Workers));
    try {
        for (int W = 0; W < Workers; ++W)
            threads_.emplace_back([this] { Work(); });
    } catch (...) {
        Stop();
        throw;
    }
}

TThumbnailPool::~TThumbnailPool()
{
    Stop();
}

void TThumbnailPool::Stop()
{
    {
        std::lock_guard<std::mutex> Hold(lock_);
        stopping_ = true;
    }
    roomFreed_.notify_all();
    for (std::thread& T : threads_)
        if (T.joinable())
            T.join();
    threads_.clear();
}

TThumbJob TThumbnailPool::Take(std::size_t I)
{
    std::unique_lock<std::mutex> Hold(lock_);
    TSlot& Slot = slots_[I % slots_.size()];
    jobDone_.wait(Hold, [&] { return Slot.Done; });
    TThumbJob Job = std::move(Slot.Job);
    Slot = TSlot{};
    taken_ = I + 1;
    Hold.unlock();
    roomFreed_.notify_all();
    return Job;
}

void TThumbnailPool::Work()
{
    pthread_setname_np(pthread_self(), ThumbnailWorkerName);
    // Each worker's own codec objects: libjpeg state is never shared between threads.
    TJPEGImage Decoder, Encoder;
    for (;;) {
        std::size_t I;
        {
            std::unique_lock<std::mutex> Hold(lock_);
            roomFreed_.wait(Hold, [&] { return stopping_ || next_ >= files_.size() || next_ < taken_ + slots_.size(); });
            if (stopping_ || next_ >= files_.size())
                return;
            I = next_++;
        }
        TThumbJob Job;
        MakeThumbJob(files_[I], box_, Decoder, Encoder, Job);
        {
            std::lock_guard<std::mutex> Hold(lock_);
            TSlot& Slot = slots_[I % slots_.size()];
            Slot.Job = std::move(Job);
            Slot.Done = true;
        }
        // Only the import loop waits for a job.
        jobDone_.notify_one();
    }
}
