/*
 * Links running imports from the innermost outwards, so that destroying the window marks and stops
 * each of them; Leave must come in the reverse order of Enter.
 */
#include "app/mainImportRun.h"

#include <algorithm>
#include <thread>

#include "app/ThumbnailPool.h"

int DefaultImportWorkers()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

TImportWatch::~TImportWatch()
{
    for (TImportRun* Run = running_; Run; Run = Run->Outer) {
        Run->WindowGone = true;
        if (Run->Pool)
            Run->Pool->Stop();
    }
}

void TImportWatch::Enter(TImportRun& Run)
{
    Run.Outer = running_;
    running_ = &Run;
}

void TImportWatch::Leave(TImportRun& Run)
{
    running_ = Run.Outer;
}
