#include "app/ThumbnailPool.h"

#include <pthread.h>

#include <algorithm>
#include <system_error>

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"

namespace {

// A file whose estimate passes this many times the folder's median goes first.
constexpr double CostlyFactor = 4;
// Files estimated by one worker at a time.
constexpr std::size_t EstimateChunk = 64;

} // namespace

double TThumbnailPool::EstimateCost(const std::string& FileName)
{
    TSearchRec Rec;
    try {
        if (!FindFile(FileName, Rec))
            return 0;
    } catch (...) {
        return 0;
    }
    // Entropy decoding goes through every byte; a progressive file also walks its whole frame
    // of coefficients, in memory, several times.
    double Cost = static_cast<double>(Rec.Size);
    if (Rec.Size < LargeFile)
        return Cost;
    TJPEGImage Header;
    try {
        Header.LoadFromFile(FileName);
    } catch (...) {
        return Cost;
    }
    if (Header.Progressive())
        Cost += static_cast<double>(Header.FrameWidth()) * Header.FrameHeight() / 4;
    return Cost;
}

TThumbnailPool::TThumbnailPool(std::vector<std::string> Files, int Workers, TThumbBox Box)
    : files_(std::move(Files)), box_(Box), slots_(files_.size()), claimed_(files_.size()), costs_(files_.size())
{
    Workers = std::max(Workers, 1);
    threads_.reserve(static_cast<std::size_t>(Workers));
    try {
        for (int W = 0; W < Workers; ++W)
            threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // A worker that cannot start (no threads or no memory left) means fewer workers; with
        // none the import loop makes every thumbnail itself.
        if (threads_.empty())
            throw;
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
    work_.notify_all();
    for (std::thread& T : threads_)
        if (T.joinable())
            T.join();
    threads_.clear();
}

std::vector<std::size_t> TThumbnailPool::StartOrder()
{
    std::lock_guard<std::mutex> Hold(lock_);
    return started_;
}

TThumbJob TThumbnailPool::Take(std::size_t I)
{
    std::unique_lock<std::mutex> Hold(lock_);
    TSlot& Slot = slots_[I];
    jobDone_.wait(Hold, [&] { return Slot.Done; });
    TThumbJob Job = std::move(Slot.Job);
    Slot = TSlot{};
    taken_ = I + 1;
    // A worker that waits may now start the file the loop needs next.
    const bool Waiting = !claimed_[std::min(taken_, files_.size() - 1)];
    Hold.unlock();
    if (Waiting)
        work_.notify_one();
    return Job;
}

void TThumbnailPool::Estimate(std::size_t Begin, std::size_t End)
{
    for (std::size_t I = Begin; I < End; ++I)
        costs_[I] = EstimateCost(files_[I]);
    std::lock_guard<std::mutex> Hold(lock_);
    estimated_ += End - Begin;
    if (estimated_ < files_.size())
        return;
    std::vector<double> Sorted(costs_);
    const auto Middle = Sorted.begin() + static_cast<std::ptrdiff_t>(Sorted.size() / 2);
    std::nth_element(Sorted.begin(), Middle, Sorted.end());
    const double Limit = *Middle * CostlyFactor;
    for (std::size_t I = 0; I < files_.size(); ++I)
        if (costs_[I] > Limit)
            costly_.push_back(I);
    std::stable_sort(costly_.begin(), costly_.end(), [&](std::size_t A, std::size_t B) { return costs_[A] > costs_[B]; });
    ordered_ = true;
    work_.notify_all();
}

bool TThumbnailPool::Claim(std::size_t& I)
{
    const std::size_t N = files_.size();
    auto Take = [&](std::size_t File) {
        claimed_[File] = 1;
        ++claimedCount_;
        started_.push_back(File);
        I = File;
        return true;
    };
    // The file the loop waits for first, then the costly ones, then the rest in order.
    if (taken_ < N && !claimed_[taken_])
        return Take(taken_);
    if (!ordered_)
        return false;
    while (nextCostly_ < costly_.size() && claimed_[costly_[nextCostly_]])
        ++nextCostly_;
    if (nextCostly_ < costly_.size())
        return Take(costly_[nextCostly_]);
    while (nextInOrder_ < N && claimed_[nextInOrder_])
        ++nextInOrder_;
    if (nextInOrder_ < N)
        return Take(nextInOrder_);
    return false;
}

void TThumbnailPool::Work()
{
    pthread_setname_np(pthread_self(), ThumbnailWorkerName);
    // Each worker's own codec objects: libjpeg state is never shared between threads.
    TJPEGImage Decoder, Encoder;
    for (;;) {
        std::size_t I = 0;
        {
            std::unique_lock<std::mutex> Hold(lock_);
            for (;;) {
                if (stopping_ || claimedCount_ == files_.size())
                    return;
                if (Claim(I))
                    break;
                if (nextEstimate_ < files_.size()) {
                    // Until every file's cost is known, a worker with nothing to make helps
                    // estimating.
                    const std::size_t Begin = nextEstimate_;
                    nextEstimate_ = std::min(files_.size(), Begin + EstimateChunk);
                    const std::size_t End = nextEstimate_;
                    Hold.unlock();
                    Estimate(Begin, End);
                    Hold.lock();
                    continue;
                }
                work_.wait(Hold);
            }
        }
        TThumbJob Job;
        MakeThumbJob(files_[I], box_, Decoder, Encoder, Job);
        {
            std::lock_guard<std::mutex> Hold(lock_);
            TSlot& Slot = slots_[I];
            Slot.Job = std::move(Job);
            Slot.Done = true;
        }
        // Only the import loop waits for a job.
        jobDone_.notify_one();
    }
}
