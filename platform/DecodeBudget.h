// The memory that picture decodes running at once on several threads may take together.
// Each decode is bounded on its own (one picture's limit); this bounds their sum, so that a
// folder of pictures near that limit cannot take the process's memory once per thread, and
// follows the memory the process may really use (its cgroup's and address-space limits).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class TDecodeBudget {
public:
    explicit TDecodeBudget(std::int64_t Total) : total_(Total) {}
    std::int64_t Total() const { return total_; }
    // Waits until Bytes fit beside what others hold, then holds them: true. A request larger
    // than the whole budget could never fit: false at once, nothing held. A request of nothing
    // never waits.
    bool Acquire(std::int64_t Bytes);
    void Release(std::int64_t Bytes);
    std::int64_t Held();

    // A decode that needs less than this goes ahead without a reservation: the smaller of
    // Cap and an eighth of the budget.
    std::int64_t SmallDecode(std::int64_t Cap) const;
    // How many of Wanted threads may decode at once, each holding up to SmallDecode(Cap)
    // without a reservation and its stack beside it, within a third of the budget; at least 1.
    int Threads(int Wanted, std::int64_t Cap) const;

    // The budget the JPEG decoder shares: three quarters of the memory the process could still
    // take when it was first asked for (the lower of the machine's memory and the cgroup's limit
    // less what it held, and of the address-space limit less what it had mapped), at least
    // 16 MiB. The decodes that reserve nothing take at most a third of that again (Threads), so
    // that all of them together stay within what the process could take.
    static TDecodeBudget& Shared();

private:
    const std::int64_t total_;
    std::mutex lock_;
    std::condition_variable freed_;
    std::int64_t held_ = 0;
};

// Holds Bytes of a budget for one scope, if they could be had (Held()).
class TDecodeReservation {
public:
    TDecodeReservation(TDecodeBudget& Budget, std::int64_t Bytes)
        : budget_(Budget), bytes_(Bytes), held_(budget_.Acquire(bytes_))
    {
    }
    ~TDecodeReservation()
    {
        if (held_)
            budget_.Release(bytes_);
    }
    TDecodeReservation(const TDecodeReservation&) = delete;
    TDecodeReservation& operator=(const TDecodeReservation&) = delete;
    bool Held() const { return held_; }

private:
    TDecodeBudget& budget_;
    const std::int64_t bytes_;
    const bool held_;
};
