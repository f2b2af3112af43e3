// Byte streams: the in-memory stream that holds thumbnails and the file stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream : public TObject {
public:
    // Reads up to Count bytes; returns how many were read (0 at the end).
    virtual long Read(void* Buffer, long Count) = 0;
    // Writes up to Count bytes; returns how many were written.
    virtual long Write(const void* Buffer, long Count) = 0;
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    // Checked transfers: a short read raises EReadError, a short write EWriteError.
    void ReadBuffer(void* Buffer, long Count);
    void WriteBuffer(const void* Buffer, long Count);

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
    std::int64_t Size();
};

class TMemoryStream : public TStream {
public:
    long Read(void* Buffer, long Count) override;
    long Write(const void* Buffer, long Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    const std::uint8_t* Memory() const { return data_.data(); }
    std::uint8_t* Memory() { return data_.data(); }
    void SetSize(std::int64_t NewSize);
    void Clear();
    void LoadFromFile(const std::string& FileName);

private:
    std::vector<std::uint8_t> data_;
    std::int64_t pos_ = 0;
};

enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmCreate = 0xFF00
};

// A file opened for reading or writing; fmCreate creates (or empties) it. Opened for reading,
// only a regular file (a symbolic link is followed) opens: a pipe, socket or device does not.
// Failing to open raises EFOpenError, failing to create EFCreateError.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, unsigned Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    long Read(void* Buffer, long Count) override;
    long Write(const void* Buffer, long Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

private:
    // Unbuffered, so that a failing write is seen by the write that failed.
    int fd_ = -1;
};
