// The memory that picture decodes running at once on several threads may take together.
// Each decode is bounded on its own (one picture's limit); this bounds their sum, so that a
// folder of pictures near that limit cannot take the machine's memory once per thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class TDecodeBudget {
public:
    explicit TDecodeBudget(std::int64_t Total) : total_(Total) {}
    std::int64_t Total() const { return total_; }
    // Waits until Bytes fit beside what others hold, then holds them. A request larger than
    // the whole budget waits until nothing else is held, so it never waits forever; a request
    // of nothing never waits.
    void Acquire(std::int64_t Bytes);
    void Release(std::int64_t Bytes);
    std::int64_t Held();

    // The budget the JPEG decoder shares: a quarter of the machine's memory, and never less
    // than one picture's limit.
    static TDecodeBudget& Shared();

private:
    const std::int64_t total_;
    std::mutex lock_;
    std::condition_variable freed_;
    std::int64_t held_ = 0;
};

// Holds Bytes of a budget for one scope.
class TDecodeReservation {
public:
    TDecodeReservation(TDecodeBudget& Budget, std::int64_t Bytes) : budget_(Budget), bytes_(Bytes) { budget_.Acquire(bytes_); }
    ~TDecodeReservation() { budget_.Release(bytes_); }
    TDecodeReservation(const TDecodeReservation&) = delete;
    TDecodeReservation& operator=(const TDecodeReservation&) = delete;

private:
    TDecodeBudget& budget_;
    const std::int64_t bytes_;
};
