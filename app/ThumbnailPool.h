// Worker threads that make the thumbnails of an import ahead of the import loop, which takes
// them in the files' order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ImportJob.h"

// The name each worker thread carries (as ps and top show it).
inline constexpr char ThumbnailWorkerName[] = "thumbnailer";

// Workers take the files in order, each with a decoder and an encoder of its own, and run
// MakeThumbJob on them. A worker touches only its own job, its own codec objects and the
// pool's queue under the lock: never a control, the catalogue, the cache or the window's state.
// At most LookAhead jobs are made or kept beyond the one the loop waits for, so the memory used
// does not depend on the number of files.
class TThumbnailPool {
public:
    // Starts Workers threads (at least one) on Files.
    TThumbnailPool(std::vector<std::string> Files, int Workers, TThumbBox Box);
    ~TThumbnailPool();
    TThumbnailPool(const TThumbnailPool&) = delete;
    TThumbnailPool& operator=(const TThumbnailPool&) = delete;

    std::size_t Count() const { return files_.size(); }
    const std::string& FileName(std::size_t I) const { return files_[I]; }
    std::size_t LookAhead() const { return slots_.size(); }

    // Waits for file I's job and hands it over. Jobs are taken once each, in order: I is 0 on
    // the first call and one more on each call after.
    TThumbJob Take(std::size_t I);
    // Tells the workers to stop and waits for them; a worker finishes the file it is on.
    // Nothing can be taken afterwards. Called again, it does nothing.
    void Stop();

private:
    struct TSlot {
        bool Done = false;
        TThumbJob Job;
    };
    void Work();

    const std::vector<std::string> files_; // read by every thread, written by none
    const TThumbBox box_;
    std::mutex lock_;
    std::condition_variable roomFreed_; // a job was taken, or the pool stops
    std::condition_variable jobDone_;
    // Guarded by lock_: job I lives in slots_[I % size] from its claim until it is taken.
    std::vector<TSlot> slots_;
    std::size_t next_ = 0;  // the next file to claim
    std::size_t taken_ = 0; // files handed over so far
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
