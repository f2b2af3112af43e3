// How many of the import's worker threads are alive in this process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ThumbnailPool.h"

// The import's workers alive in this process, by the name they give themselves.
inline std::size_t LiveWorkers()
{
    std::size_t N = 0;
    for (const auto& E : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream Comm(E.path() / "comm");
        std::string Name;
        std::getline(Comm, Name);
        N += Name == ThumbnailWorkerName;
    }
    return N;
}
