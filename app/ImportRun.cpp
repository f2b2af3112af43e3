/*
 * Hands the import loop one thumbnail job per file, made by worker threads if a pool started and
 * on the loop's own thread otherwise. StartWorkers comes first, then TakeThumbJob for each index;
 * a null Run.Pool is what tells the latter to do the work itself. The watch chains nested runs
 * through Outer, so its destructor reaches the outer ones too.
 */
#include "app/ImportRun.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "app/ThumbnailPool.h"
#include "platform/DecodeBudget.h"
#include "platform/JPEGImage.h"

TImportRun::TImportRun() = default;
// Defined here because the header only declares TThumbnailPool, and unique_ptr needs the complete
// type to delete it.
TImportRun::~TImportRun() = default;

// hardware_concurrency may return 0 when the number is not known; max turns that into 1.
int DefaultImportWorkers() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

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

void TImportWatch::Leave(TImportRun& Run) { running_ = Run.Outer; }

void StartWorkers(TImportRun& Run, const std::vector<std::string>& Files, int Workers, const TThumbBox& Box)
{
    // Under a memory limit, fewer workers: each may decode a picture that reserves nothing.
    Workers = TDecodeBudget::Shared().Threads(Workers, TJPEGImage::SmallDecodeBytes);
    if (Workers <= 1 || Files.size() <= 1)
        return;
    try {
        Run.Pool = std::make_unique<TThumbnailPool>(Files, Workers, Box);
    } catch (const std::system_error&) {
        // No threads to be had: the loop makes every thumbnail itself.
    }
}

TThumbJob TakeThumbJob(TImportRun& Run, const std::vector<std::string>& Files, std::size_t I, const TThumbBox& Box,
                       TJPEGImage& Decoder)
{
    const std::string& FileName = Files[I];
    if (Run.Pool && (I >= Run.Pool->Count() || Run.Pool->FileName(I) != FileName))
        Run.Pool.reset();
    TThumbJob Job;
    if (Run.Pool)
        Job = Run.Pool->Take(I);
    else
        MakeThumbJob(FileName, Box, Decoder, Run.Encoder, Job);
    return Job;
}
