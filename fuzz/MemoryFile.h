// A file name for bytes the fuzz targets write: an anonymous in-memory file named through
// /proc, which leaves nothing behind however the run ends.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>

#include "platform/Streams.h"

inline const std::string& MemoryFile()
{
    static const std::string Name = [] {
        const int Fd = memfd_create("fuzz-jpeg", 0);
        if (Fd < 0)
            std::abort();
        return "/proc/self/fd/" + std::to_string(Fd);
    }();
    return Name;
}

inline void WriteMemoryFile(const std::uint8_t* Data, std::size_t Size)
{
    TFileStream File(MemoryFile(), fmCreate);
    File.WriteBuffer(Data, static_cast<long>(Size));
}
