// Byte streams: the in-memory stream that holds thumbnails and the file stream.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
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

// The system call file streams read with. Tests put a stand-in in its place to make reads fail
// the way a failing card does; nullptr restores read(). Safe to change while streams read.
using TReadCall = ssize_t (*)(int Fd, void* Buffer, size_t Count);
void SetFileReadCall(TReadCall Call);

// What the system says of an open file, to tell whether it is still the file that was listed.
struct TFileIdentity {
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0; // last write, nanoseconds since 1970
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// A file opened for reading or writing; fmCreate creates (or empties) it. Opened for reading,
// only a regular file (a symbolic link is followed) opens: a pipe, socket or device does not.
// Failing to open raises EFOpenError, failing to create EFCreateError. A read the system
// refuses (EIO from a failing card or a dropped share) raises EReadError with the system's
// reason; only the end of the file makes a read come short.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, unsigned Mode);
    // Opens Name inside the open folder DirFd (openat), with the checks of the constructor
    // above; FileName is the full name the messages give. For a path too long to open whole.
    TFileStream(int DirFd, const std::string& Name, const std::string& FileName, unsigned Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    long Read(void* Buffer, long Count) override;
    long Write(const void* Buffer, long Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    const std::string& FileName() const { return name_; }
    // The open file's size, time and identity as the system has them now.
    TFileIdentity Identity() const;

private:
    void Open(int DirFd, const std::string& Name, unsigned Mode);
    std::string name_;
    // Unbuffered, so that a failing write is seen by the write that failed.
    int fd_ = -1;
};
