// What memory this process may use: the machine's, its control group's and its address-space
// limit, and what it holds already. The decode budget and the number of import workers follow
// from it, so that a container or a small limit slows the import down instead of killing it.
#pragma once

#include <cstdint>
#include <string>

struct TMemoryFacts {
    std::int64_t Physical = 0;      // bytes of memory in the machine
    std::int64_t Cgroup = -1;       // the tightest memory limit of the process's control groups; -1 none
    std::int64_t AddressSpace = -1; // RLIMIT_AS (soft); -1 none
    std::int64_t Resident = 0;      // what the process holds in memory now (VmRSS)
    std::int64_t Mapped = 0;        // its address space now (VmSize), what RLIMIT_AS counts
};

// The memory the process may still take: the lower of the machine's memory and the cgroup's
// limit, less what it holds, and of the address-space limit less what it has mapped. Never
// below 0.
std::int64_t MemoryRoom(const TMemoryFacts& Facts);

// The tightest limit of the control groups that ProcSelfCgroup (the text of /proc/self/cgroup)
// names, looked up below CgroupRoot (normally /sys/fs/cgroup): cgroup v2's memory.max and
// v1's memory.limit_in_bytes, of the process's own group and of each group above it. -1 when
// none is set (v1 writes "no limit" as a number near 2^63).
std::int64_t CgroupMemoryLimit(const std::string& ProcSelfCgroup, const std::string& CgroupRoot);

// The facts as the system has them now; Proc and CgroupRoot are where it keeps them.
TMemoryFacts ReadMemoryFacts(const std::string& Proc = "/proc", const std::string& CgroupRoot = "/sys/fs/cgroup");

// Under a limit tighter than the machine, keeps the allocator from holding memory it could give
// back: large blocks are always mapped and unmapped when freed, and the threads share a few
// heaps instead of reserving 64 MiB of address space each. Call once, early.
void FitAllocatorToLimits(const TMemoryFacts& Facts);
