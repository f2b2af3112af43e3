// What the window keeps of a running import: how many workers it uses, and a watch that lets
// the import loop know when the window is destroyed under it.
#pragma once

#include <memory>

class TThumbnailPool;

// The number of workers an import uses unless told otherwise: one per core, at least one.
int DefaultImportWorkers();

// The import loop's own state, on the loop's stack, so that it outlives the window.
struct TImportRun {
    std::unique_ptr<TThumbnailPool> Pool;
    bool WindowGone = false;
    TImportRun* Outer = nullptr; // an import that was running when this one started
};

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
