/*
 * Keeps a window of the stream in buffer_: chunkStart_ is the stream position of its first byte,
 * at_ the next byte to hand out and held_ the number of valid bytes. Read copies out of the window
 * and calls Fill when it runs dry, while Skip moves inside it or drops it. Fill seeks before it
 * reads, so a skip costs no stream access until the next byte is wanted.
 */
#include "platform/ChunkedReader.h"

#include <algorithm>
#include <cstring>

TChunkedReader::TChunkedReader(TStream& Stream, std::size_t Chunk)
    : stream_(Stream), buffer_(std::max<std::size_t>(Chunk, 16))
{
    chunkStart_ = Stream.Position();
    end_ = std::max(Stream.Size(), chunkStart_);
}

// Call this only when the buffer is used up: chunkStart_ moves on by held_, so bytes still unread
// would be lost. After a Skip past the buffer held_ is 0 and chunkStart_ stays.
bool TChunkedReader::Fill()
{
    chunkStart_ += static_cast<std::int64_t>(held_);
    at_ = held_ = 0;
    const std::int64_t Want = std::min<std::int64_t>(static_cast<std::int64_t>(buffer_.size()), end_ - chunkStart_);
    if (Want <= 0)
        return false;
    if (stream_.Seek(chunkStart_, soBeginning) != chunkStart_)
        return false;
    const long N = stream_.Read(buffer_.data(), static_cast<long>(Want));
    held_ = N > 0 ? static_cast<std::size_t>(N) : 0;
    // A file cut while it is read ends where its data ends.
    if (static_cast<std::int64_t>(held_) < Want)
        end_ = chunkStart_ + static_cast<std::int64_t>(held_);
    return held_ > 0;
}

bool TChunkedReader::Read(void* Buffer, std::size_t Count)
{
    if (Left() < static_cast<std::int64_t>(Count))
        return false;
    auto* Out = static_cast<Byte*>(Buffer);
    while (Count > 0) {
        if (at_ == held_ && !Fill())
            return false;
        const std::size_t N = std::min(Count, held_ - at_);
        std::memcpy(Out, buffer_.data() + at_, N);
        at_ += N;
        Out += N;
        Count -= N;
    }
    return true;
}

bool TChunkedReader::Skip(std::int64_t Count)
{
    if (Count < 0 || Left() < Count)
        return false;
    if (Count <= static_cast<std::int64_t>(held_ - at_)) {
        at_ += static_cast<std::size_t>(Count);
        return true;
    }
    // Past the buffer: the next read starts a chunk there.
    chunkStart_ = Position() + Count;
    at_ = held_ = 0;
    return true;
}
