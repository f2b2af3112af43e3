/*
 * Moves bytes between callers and either a growable block of memory or a Linux file descriptor,
 * through one stream interface. The checked transfers and the size query are built on the virtual
 * Read, Write and Seek, so both kinds of stream share them. Both file constructors go through
 * Open, which settles access and refuses unsuitable files before any byte is read; the descriptor
 * then belongs to the stream until its destructor. A failed file read raises at once, while a
 * failed write shows as a short count.
 */
#include "platform/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

#include <atomic>

namespace {
// Shared by every file stream and atomic, so it can be swapped while another thread reads; null
// means the plain read().
std::atomic<TReadCall> ReadCall{ nullptr };
} // namespace

void SetFileReadCall(TReadCall Call) { ReadCall.store(Call); }

void TStream::ReadBuffer(void* Buffer, long Count)
{
    // A zero count returns without calling Read, so an empty transfer succeeds even at the end of
    // the stream.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, long Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError();
}

std::int64_t TStream::Size()
{
    // The size is found by moving the position, then putting it back: at 10 in a 100-byte stream
    // the three seeks go to 10, 100 and 10.
    const std::int64_t Pos = Seek(0, soCurrent);
    const std::int64_t Result = Seek(0, soEnd);
    Seek(Pos, soBeginning);
    return Result;
}

long TMemoryStream::Read(void* Buffer, long Count)
{
    // Seek may leave the position beyond the data, so this test also keeps the subtraction below
    // from going negative.
    if (Count <= 0 || pos_ >= static_cast<std::int64_t>(data_.size()))
        return 0;
    const long N = static_cast<long>(std::min<std::int64_t>(Count, static_cast<std::int64_t>(data_.size()) - pos_));
    std::memcpy(Buffer, data_.data() + pos_, static_cast<size_t>(N));
    pos_ += N;
    return N;
}

long TMemoryStream::Write(const void* Buffer, long Count)
{
    if (Count <= 0)
        return 0;
    const std::int64_t End = pos_ + Count;
    // Writing beyond the end fills the gap with zeros: with 4 bytes held and the position at 10,
    // writing 2 grows the data to 12 and bytes 4 to 9 become 0.
    if (End > static_cast<std::int64_t>(data_.size()))
        data_.resize(static_cast<size_t>(End));
    std::memcpy(data_.data() + pos_, Buffer, static_cast<size_t>(Count));
    pos_ = End;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    std::int64_t Base = 0;
    if (Origin == soCurrent)
        Base = pos_;
    else if (Origin == soEnd)
        Base = static_cast<std::int64_t>(data_.size());
    // Clamped at zero only; a position past the end is allowed and the data grows at the next
    // write.
    pos_ = std::max<std::int64_t>(0, Base + Offset);
    return pos_;
}

void TMemoryStream::SetSize(std::int64_t NewSize)
{
    data_.resize(static_cast<size_t>(std::max<std::int64_t>(0, NewSize)));
    pos_ = std::min<std::int64_t>(pos_, static_cast<std::int64_t>(data_.size()));
}

void TMemoryStream::Clear()
{
    data_.clear();
    data_.shrink_to_fit();
    pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    const std::int64_t N = File.Size();
    SetSize(N);
    pos_ = 0;
    // The bytes go straight into the vector, so the position stays at the start. For an empty file
    // the zero count keeps the possibly null data pointer from being used.
    File.ReadBuffer(data_.data(), static_cast<long>(N));
}

TFileStream::TFileStream(const std::string& FileName, unsigned Mode) : name_(FileName)
{
    Open(AT_FDCWD, FileName, Mode);
}

TFileStream::TFileStream(int DirFd, const std::string& Name, const std::string& FileName, unsigned Mode)
    : name_(FileName)
{
    Open(DirFd, Name, Mode);
}

void TFileStream::Open(int DirFd, const std::string& Name, unsigned Mode)
{
    const std::string& FileName = name_;
    // Compared whole before the access bits are masked: 0xFF00 & 0x3 is 0, which would pass for
    // fmOpenRead.
    if (Mode == fmCreate) {
        fd_ = ::openat(DirFd, Name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
        return;
    }
    // The share bits drop out here: fmOpenRead | fmShareDenyWrite is 0x20, which masks to 0 and
    // opens read-only.
    const unsigned Access = Mode & 0x3;
    const int Flags = Access == fmOpenRead ? O_RDONLY : Access == fmOpenWrite ? O_WRONLY : O_RDWR;
    // Opening a named pipe for reading waits for a writer; without blocking, the open returns
    // at once and the check below refuses it.
    const bool ReadOnly = Access == fmOpenRead;
    fd_ = ::openat(DirFd, Name.c_str(), Flags | O_CLOEXEC | (ReadOnly ? O_NONBLOCK : 0));
    if (fd_ < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
    // Linux opens a folder for reading, where the original platform refuses it as a file; a
    // pipe, socket or device read as a picture could block or never end.
    struct stat Info {};
    const bool Stated = ::fstat(fd_, &Info) == 0;
    const char* Refusal = nullptr;
    if (Stated && S_ISDIR(Info.st_mode))
        Refusal = std::strerror(EISDIR);
    else if (ReadOnly && (!Stated || !S_ISREG(Info.st_mode)))
        Refusal = "Not a regular file";
    // Open runs inside a constructor, and a constructor that throws gets no destructor call, so
    // the descriptor has to be closed here.
    if (Refusal) {
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + Refusal);
    }
    if (ReadOnly)
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

long TFileStream::Read(void* Buffer, long Count)
{
    // Loaded once, so one Read uses the same call throughout even if it is replaced meanwhile.
    const TReadCall Call = ReadCall.load();
    long Done = 0;
    while (Done < Count) {
        char* At = static_cast<char*>(Buffer) + Done;
        const size_t Want = static_cast<size_t>(Count - Done);
        const ssize_t N = Call ? Call(fd_, At, Want) : ::read(fd_, At, Want);
        if (N < 0 && errno == EINTR)
            continue;
        // A refused read is no end of file: taken for one, a failing card's half-read photo
        // would be decoded as a cut-off one and catalogued.
        if (N < 0) {
            // Copied before the message is built, since later calls may change errno.
            const std::string Reason = std::strerror(errno);
            throw EReadError("Cannot read file \"" + name_ + "\". " + Reason, Reason);
        }
        if (N == 0)
            break;
        Done += N;
    }
    return Done;
}

TFileIdentity TFileStream::Identity() const
{
    struct stat Info {};
    // A failed query gives the all-zero identity instead of raising.
    if (::fstat(fd_, &Info) != 0)
        return {};
    TFileIdentity R;
    R.Size = static_cast<std::int64_t>(Info.st_size);
    R.ModifiedNs = static_cast<std::int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
    R.Device = static_cast<std::uint64_t>(Info.st_dev);
    R.Inode = static_cast<std::uint64_t>(Info.st_ino);
    return R;
}

long TFileStream::Write(const void* Buffer, long Count)
{
    long Done = 0;
    while (Done < Count) {
        const ssize_t N = ::write(fd_, static_cast<const char*>(Buffer) + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR)
            continue;
        // The bytes written so far are returned; WriteBuffer turns the short count into
        // EWriteError.
        if (N <= 0)
            break;
        Done += N;
    }
    return Done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<std::int64_t>(::lseek(fd_, static_cast<off_t>(Offset), Whence));
}
