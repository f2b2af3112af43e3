#include "app/ThumbnailPool.h"

#include <pthread.h>

#include <algorithm>

TThumbnailPool::TThumbnailPool(std::vector<std::string> Files, int Workers, TThumbBox Box)
    : files_(std::move(Files)), box_(Box)
{
    Workers = std::max(Workers, 1);
    // The loop waits for the oldest job, so while one large photo is being made the other
    // workers go on only as far as the look-ahead lets them: a photo that takes ten or twenty
    // times as long as its neighbours (a 5640 x 3172 wallpaper among screen-sized ones) would
    // leave them idle with a look-ahead of a few files per worker. A job waiting to be taken
    // holds only its compressed thumbnail (some kilobytes), and only the workers decode, so
    // the memory stays small and does not grow with the folder.
    slots_.resize(static_cast<std::size_t>(Workers) * 16);
    threads_.reserve(static_cast<std::size_t>(Workers));
    try {
        for (int W = 0; W < Workers; ++W)
            threads_.emplace_back([this] { Work(); });
    } catch (...) {
        Stop();
        throw;
    }
}

TThumbnailPool::~TThumbnailPool() { Stop(); }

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
            roomFreed_.wait(Hold,
                            [&] { return stopping_ || next_ >= files_.size() || next_ < taken_ + slots_.size(); });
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
