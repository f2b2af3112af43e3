// What the window keeps of a running import: how many workers it uses, a watch that lets the
// import loop know when the window is destroyed under it, and where the loop takes each file's
// outcome from: the worker pool, or the loop itself.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/ImportJob.h"
#include "platform/JPEGImage.h"

class TThumbnailPool;

// The number of workers an import uses unless told otherwise: one per core, at least one.
int DefaultImportWorkers();

// The import loop's own state, on the loop's stack, so that it outlives the window.
struct TImportRun {
    TImportRun();
    ~TImportRun();
    std::unique_ptr<TThumbnailPool> Pool;
    // One encoder for the whole import when the loop makes thumbnails itself; each job sets
    // its quality.
    TJPEGImage Encoder;
    bool WindowGone = false;
    // Set once the person has ticked "Do not show again" on a load failure's box: later
    // failures are only listed, and shown together when the import ends.
    bool QuietFailures = false;
    std::vector<std::string> MoreFailures;
    TImportRun* Outer = nullptr; // an import that was running when this one started
};

// Starts Run's workers on Files when more than one worker is asked for and there is more than
// one file. Without threads to be had nothing starts, and the loop makes every job itself.
void StartWorkers(TImportRun& Run, const std::vector<std::string>& Files, int Workers, const TThumbBox& Box);

// File I's job, I counting up from 0 one call at a time: taken from the pool (waited for if a
// worker is still on it), or made now with Decoder when no pool runs. Should the list change
// under the loop, the pool stops and the rest is made here.
TThumbJob TakeThumbJob(TImportRun& Run, const std::vector<std::string>& Files, std::size_t I, const TThumbBox& Box,
                       TJPEGImage& Decoder);

// Held by the window: when the window is destroyed while an import runs (inside the messages
// the loop processes), the import's workers are stopped and joined here, and the loop learns
// not to touch the window again.
class TImportWatch {
public:
    TImportWatch() = default;
    ~TImportWatch();
    TImportWatch(const TImportWatch&) = delete;
    TImportWatch& operator=(const TImportWatch&) = delete;

    // Run is the window's running import from here until Leave; it may start inside another.
    void Enter(TImportRun& Run);
    // Call only while the window exists (Run.WindowGone false).
    void Leave(TImportRun& Run);

private:
    TImportRun* running_ = nullptr;
};
