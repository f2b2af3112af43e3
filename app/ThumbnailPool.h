// Worker threads that make the thumbnails of an import ahead of the import loop, which takes
// them in the files' order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ImportJob.h"

// The name each worker thread carries (as ps and top show it).
inline constexpr char ThumbnailWorkerName[] = "thumbnailer";

// Workers make the jobs, each with a decoder and an encoder of its own, and run MakeThumbJob
// on them. A worker touches only its own job, its own codec objects and the pool's state under
// the lock: never a control, the catalogue, the cache or the window's state.
//
// The files that cost far more than the folder's usual one are made first, the costliest
// first, so that one large photo near the end does not keep the import waiting for it after
// everything else is done; the others follow in the files' order, which the loop takes them in,
// and the file the loop waits for always goes before the rest. The cost of a file is estimated
// before anything is decoded: its size, and for a large file its frame size and whether it is
// progressive, read from its header. Every file may be made ahead of the loop: a job that
// waits to be taken holds only its compressed thumbnail, which the catalogue keeps anyway.
class TThumbnailPool {
public:
    // Starts Workers threads (at least one) on Files; when a thread cannot be started, goes on
    // with those that did, and raises std::system_error only when none did.
    TThumbnailPool(std::vector<std::string> Files, int Workers, TThumbBox Box);
    ~TThumbnailPool();
    TThumbnailPool(const TThumbnailPool&) = delete;
    TThumbnailPool& operator=(const TThumbnailPool&) = delete;

    std::size_t Count() const { return files_.size(); }
    const std::string& FileName(std::size_t I) const { return files_[I]; }
    // The workers that started: fewer than asked when threads ran out, at least one.
    std::size_t Workers() const { return threads_.size(); }

    // Waits for file I's job and hands it over. Jobs are taken once each, in order: I is 0 on
    // the first call and one more on each call after.
    TThumbJob Take(std::size_t I);
    // Tells the workers to stop and waits for them; a worker finishes the file it is on.
    // Nothing can be taken afterwards. Called again, it does nothing.
    void Stop();
    // The files the workers have started so far, in the order they started them.
    std::vector<std::size_t> StartOrder();

    // A file's estimated cost, in about tens of nanoseconds of one core: from its size alone
    // below LargeFile bytes, else also from its header.
    static constexpr std::int64_t LargeFile = 256 * 1024;
    static double EstimateCost(const std::string& FileName);

private:
    struct TSlot {
        bool Done = false;
        TThumbJob Job;
    };
    void Work();
    bool Claim(std::size_t& I); // under the lock
    void Estimate(std::size_t Begin, std::size_t End);

    const std::vector<std::string> files_; // read by every thread, written by none
    const TThumbBox box_;
    std::mutex lock_;
    std::condition_variable work_; // the loop took a job, the order is known, or the pool stops
    std::condition_variable jobDone_;
    // Guarded by lock_, one entry per file: job I lives in slots_[I] from its claim until it
    // is taken.
    std::vector<TSlot> slots_;
    std::vector<char> claimed_;
    std::vector<double> costs_; // each written by the worker that estimated it, before ordered_
    std::size_t nextEstimate_ = 0; // the first file not handed out for estimating
    std::size_t estimated_ = 0;
    bool ordered_ = false;
    std::vector<std::size_t> costly_; // the files that go first, costliest first
    std::size_t nextCostly_ = 0;
    std::size_t nextInOrder_ = 0;
    std::size_t claimedCount_ = 0;
    std::vector<std::size_t> started_;
    std::size_t taken_ = 0; // files handed over so far
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
