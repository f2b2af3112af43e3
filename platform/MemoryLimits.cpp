#include "platform/MemoryLimits.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// A limit file's value; -1 for "max", for v1's "no limit" (a page-rounded 2^63 - 1) or when
// the file cannot be read.
std::int64_t ReadLimit(const std::string& File)
{
    std::ifstream In(File);
    std::string Text;
    if (!(In >> Text) || Text == "max")
        return -1;
    try {
        const long long Value = std::stoll(Text);
        return Value <= 0 || Value >= (std::int64_t(1) << 62) ? -1 : Value;
    } catch (...) {
        return -1;
    }
}

std::int64_t Lower(std::int64_t A, std::int64_t B)
{
    if (A < 0)
        return B;
    if (B < 0)
        return A;
    return std::min(A, B);
}

// The tightest of File in Group and every group above it, below Root.
std::int64_t TightestUpwards(const std::string& Root, std::string Group, const std::string& File)
{
    std::int64_t Limit = -1;
    for (;;) {
        Limit = Lower(Limit, ReadLimit(Root + Group + "/" + File));
        if (Group.empty() || Group == "/")
            return Limit;
        const auto Slash = Group.rfind('/');
        Group = Slash == std::string::npos || Slash == 0 ? std::string() : Group.substr(0, Slash);
    }
}

// "VmRSS:     1234 kB" as bytes.
std::int64_t StatusField(const std::string& Status, const std::string& Key)
{
    const auto At = Status.find(Key + ":");
    if (At == std::string::npos)
        return 0;
    std::istringstream In(Status.substr(At + Key.size() + 1));
    long long KiB = 0;
    In >> KiB;
    return KiB * 1024;
}

} // namespace

std::int64_t MemoryRoom(const TMemoryFacts& Facts)
{
    const std::int64_t Memory = Lower(Facts.Physical > 0 ? Facts.Physical : -1, Facts.Cgroup);
    std::int64_t Room = Memory < 0 ? -1 : Memory - Facts.Resident;
    if (Facts.AddressSpace >= 0)
        Room = Lower(Room, Facts.AddressSpace - Facts.Mapped);
    return std::max<std::int64_t>(Room, 0);
}

std::int64_t CgroupMemoryLimit(const std::string& ProcSelfCgroup, const std::string& CgroupRoot)
{
    std::int64_t Limit = -1;
    std::istringstream Lines(ProcSelfCgroup);
    for (std::string Line; std::getline(Lines, Line);) {
        // hierarchy-ID:controllers:path; v2's line is "0::path".
        const auto A = Line.find(':');
        const auto B = A == std::string::npos ? A : Line.find(':', A + 1);
        if (B == std::string::npos)
            continue;
        const std::string Controllers = Line.substr(A + 1, B - A - 1);
        const std::string Group = Line.substr(B + 1);
        if (Controllers.empty())
            Limit = Lower(Limit, TightestUpwards(CgroupRoot, Group, "memory.max"));
        std::istringstream Names(Controllers);
        for (std::string Name; std::getline(Names, Name, ',');)
            if (Name == "memory")
                Limit = Lower(Limit, TightestUpwards(CgroupRoot + "/memory", Group, "memory.limit_in_bytes"));
    }
    return Limit;
}

TMemoryFacts ReadMemoryFacts(const std::string& Proc, const std::string& CgroupRoot)
{
    TMemoryFacts Facts;
    const long Pages = sysconf(_SC_PHYS_PAGES);
    const long PageSize = sysconf(_SC_PAGE_SIZE);
    Facts.Physical = Pages > 0 && PageSize > 0 ? std::int64_t(Pages) * PageSize : 0;
    {
        std::ifstream In(Proc + "/self/cgroup");
        std::stringstream Text;
        Text << In.rdbuf();
        Facts.Cgroup = CgroupMemoryLimit(Text.str(), CgroupRoot);
    }
    rlimit As{};
    if (getrlimit(RLIMIT_AS, &As) == 0 && As.rlim_cur != RLIM_INFINITY)
        Facts.AddressSpace = static_cast<std::int64_t>(As.rlim_cur);
    std::ifstream In(Proc + "/self/status");
    std::stringstream Status;
    Status << In.rdbuf();
    Facts.Resident = StatusField(Status.str(), "VmRSS");
    Facts.Mapped = StatusField(Status.str(), "VmSize");
    return Facts;
}

void FitAllocatorToLimits(const TMemoryFacts& Facts)
{
    const bool Limited = (Facts.Cgroup >= 0 && Facts.Cgroup < Facts.Physical) || Facts.AddressSpace >= 0;
    if (!Limited)
        return;
    // Freed bitmaps and coefficient buffers go back to the system at once instead of staying
    // in a heap that grew for them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Each thread's own heap reserves 64 MiB of address space, which RLIMIT_AS counts in full.
    if (Facts.AddressSpace >= 0)
        mallopt(M_ARENA_MAX, 2);
}
