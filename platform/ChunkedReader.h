// Reading a stream through a buffer of its own: single bytes and short runs come from the buffer,
// so walking a file's markers costs one system call per chunk, not one per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Streams.h"
#include "platform/Types.h"

class TChunkedReader {
public:
    static constexpr std::size_t DefaultChunk = 64 * 1024;

    // Reads Stream from its current position up to its end as it is now. A read the stream
    // refuses raises what the stream raises (EReadError); running into the end is no error.
    explicit TChunkedReader(TStream& Stream, std::size_t Chunk = DefaultChunk);
    TChunkedReader(const TChunkedReader&) = delete;
    TChunkedReader& operator=(const TChunkedReader&) = delete;

    // Bytes between the reader's position and the end.
    std::int64_t Left() const { return end_ - Position(); }
    std::int64_t Position() const { return chunkStart_ + static_cast<std::int64_t>(at_); }
    std::int64_t End() const { return end_; }

    // False, having read nothing, when fewer than Count bytes are left.
    bool Read(void* Buffer, std::size_t Count);
    bool ReadByte(Byte& B)
    {
        if (at_ < held_) {
            B = buffer_[at_++];
            return true;
        }
        return Read(&B, 1);
    }
    // Moves on by Count bytes; false, not moving, when fewer are left.
    bool Skip(std::int64_t Count);

private:
    bool Fill();

    TStream& stream_;
    std::vector<Byte> buffer_;
    std::int64_t end_;
    std::int64_t chunkStart_; // the stream position of buffer_[0]
    std::size_t at_ = 0;      // the next byte in buffer_
    std::size_t held_ = 0;    // bytes in buffer_
};
