#include "platform/FileSystem.h"

#include <QChar>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/System.h"

namespace {

// Length of the valid UTF-8 sequence starting at S[I] and its code point, or 0 when the byte
// there does not start one (overlong forms, surrogates and values above U+10FFFF are invalid).
std::size_t Utf8Sequence(const std::string& S, std::size_t I, char32_t& Code)
{
    const auto Byte0 = static_cast<unsigned char>(S[I]);
    if (Byte0 < 0x80) {
        Code = Byte0;
        return 1;
    }
    std::size_t Length;
    char32_t Min;
    if ((Byte0 & 0xE0) == 0xC0) {
        Length = 2, Code = Byte0 & 0x1F, Min = 0x80;
    } else if ((Byte0 & 0xF0) == 0xE0) {
        Length = 3, Code = Byte0 & 0x0F, Min = 0x800;
    } else if ((Byte0 & 0xF8) == 0xF0) {
        Length = 4, Code = Byte0 & 0x07, Min = 0x10000;
    } else {
        return 0;
    }
    if (I + Length > S.size())
        return 0;
    for (std::size_t K = 1; K < Length; ++K) {
        const auto Next = static_cast<unsigned char>(S[I + K]);
        if ((Next & 0xC0) != 0x80)
            return 0;
        Code = (Code << 6) | (Next & 0x3F);
    }
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return 0;
    return Length;
}

// Walks S by UTF-8 sequences: Valid(Code, Start, Length) for each well-formed one, Invalid(Byte)
// for each byte that is not part of one.
template <class TValid, class TInvalid>
void WalkUtf8(const std::string& S, TValid Valid, TInvalid Invalid)
{
    for (std::size_t I = 0; I < S.size();) {
        char32_t Code;
        const std::size_t Length = Utf8Sequence(S, I, Code);
        if (Length == 0) {
            Invalid(static_cast<unsigned char>(S[I]));
            ++I;
        } else {
            Valid(Code, I, Length);
            I += Length;
        }
    }
}

// The name as case-folded code points; a byte outside valid UTF-8 becomes a value above every
// code point, so such names still sort in a fixed place.
std::u32string FoldedKey(const std::string& Name)
{
    std::u32string Key;
    Key.reserve(Name.size());
    WalkUtf8(
        Name, [&](char32_t Code, std::size_t, std::size_t) { Key.push_back(QChar::toCaseFolded(Code)); },
        [&](unsigned char Byte) { Key.push_back(0x110000 + Byte); });
    return Key;
}

void Fill(TSearchRec& Rec, const std::string& Name, const struct stat& Info)
{
    Rec.Name = Name;
    Rec.IsFolder = S_ISDIR(Info.st_mode);
    Rec.Size = Rec.IsFolder ? 0 : static_cast<Int64>(Info.st_size);
    Rec.Time = FileTimeToDateTime(static_cast<std::int64_t>(Info.st_mtim.tv_sec));
    Rec.Identity.Size = static_cast<std::int64_t>(Info.st_size);
    Rec.Identity.ModifiedNs = static_cast<std::int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
    Rec.Identity.Device = static_cast<std::uint64_t>(Info.st_dev);
    Rec.Identity.Inode = static_cast<std::uint64_t>(Info.st_ino);
}

// stat of Path, also of one longer than the system takes whole: then through its folder.
bool StatPath(const std::string& Path, struct stat& Info)
{
    if (Path.empty())
        return false;
    if (Path.size() < PATH_MAX)
        return ::stat(Path.c_str(), &Info) == 0;
    const std::string Name = ExtractFileName(Path);
    const int Dir = OpenLongPath(ExtractFilePath(Path), O_PATH | O_DIRECTORY);
    if (Dir < 0)
        return false;
    const bool Done = ::fstatat(Dir, Name.empty() ? "." : Name.c_str(), &Info, 0) == 0;
    ::close(Dir);
    return Done;
}

} // namespace

int OpenLongPath(const std::string& Path, int Flags)
{
    if (Path.size() < PATH_MAX)
        return ::open(Path.c_str(), Flags | O_CLOEXEC);
    // The folders on the way, a stretch of whole names at a time, each relative to the last.
    const bool Absolute = Path[0] == '/';
    int Dir = ::open(Absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t Pos = Absolute ? 1 : 0;
    while (Dir >= 0 && Path.size() - Pos >= PATH_MAX) {
        const std::size_t Cut = Path.rfind('/', Pos + PATH_MAX - 2);
        if (Cut == std::string::npos || Cut < Pos) {
            ::close(Dir);
            errno = ENAMETOOLONG; // one name longer than a whole path may be
            return -1;
        }
        if (Cut > Pos) {
            const int Next = ::openat(Dir, Path.substr(Pos, Cut - Pos).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(Dir);
            Dir = Next;
        }
        Pos = Cut + 1;
    }
    if (Dir < 0)
        return -1;
    const int Fd = ::openat(Dir, Pos < Path.size() ? Path.c_str() + Pos : ".", Flags | O_CLOEXEC);
    const int Error = errno;
    ::close(Dir);
    errno = Error;
    return Fd;
}

std::unique_ptr<TFileStream> OpenFileForReading(const std::string& FileName)
{
    if (FileName.size() < PATH_MAX)
        return std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
    const int Dir = OpenLongPath(ExtractFilePath(FileName), O_PATH | O_DIRECTORY);
    if (Dir < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
    try {
        auto File =
            std::make_unique<TFileStream>(Dir, ExtractFileName(FileName), FileName, fmOpenRead | fmShareDenyWrite);
        ::close(Dir);
        return File;
    } catch (...) {
        ::close(Dir);
        throw;
    }
}

std::vector<TSearchRec> ListFolder(const std::string& Folder)
{
    std::vector<TSearchRec> Entries;
    DIR* Dir = nullptr;
    if (Folder.size() < PATH_MAX) {
        Dir = ::opendir(Folder.c_str());
    } else {
        // A folder deeper than a path may name is read through its own open handle.
        const int Fd = OpenLongPath(Folder, O_RDONLY | O_DIRECTORY);
        if (Fd >= 0 && !(Dir = ::fdopendir(Fd)))
            ::close(Fd);
    }
    if (!Dir)
        return Entries;
    const int Fd = ::dirfd(Dir);
    while (const dirent* Entry = ::readdir(Dir)) {
        const std::string Name = Entry->d_name;
        if (Name == "." || Name == "..")
            continue;
        struct stat Info {};
        if (::fstatat(Fd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link counts only when it leads to a regular file; a link to a folder is not
        // descended into, so a link loop never is.
        if (S_ISLNK(Info.st_mode) && (::fstatat(Fd, Entry->d_name, &Info, 0) != 0 || !S_ISREG(Info.st_mode)))
            continue;
        if (!S_ISREG(Info.st_mode) && !S_ISDIR(Info.st_mode))
            continue;
        TSearchRec Rec;
        Fill(Rec, Name, Info);
        Entries.push_back(std::move(Rec));
    }
    ::closedir(Dir);

    std::vector<std::pair<std::u32string, std::size_t>> Keys;
    Keys.reserve(Entries.size());
    for (std::size_t I = 0; I < Entries.size(); ++I)
        Keys.emplace_back(FoldedKey(Entries[I].Name), I);
    std::sort(Keys.begin(), Keys.end(), [&](const auto& A, const auto& B) {
        if (A.first != B.first)
            return A.first < B.first;
        return Entries[A.second].Name < Entries[B.second].Name;
    });
    std::vector<TSearchRec> Sorted;
    Sorted.reserve(Entries.size());
    for (const auto& K : Keys)
        Sorted.push_back(std::move(Entries[K.second]));
    return Sorted;
}

bool FindFile(const std::string& FileName, TSearchRec& Rec)
{
    // stat only: nothing is opened, so a pipe named like a picture never blocks.
    struct stat Info {};
    if (!StatPath(FileName, Info) || !S_ISREG(Info.st_mode))
        return false;
    Fill(Rec, ExtractFileName(FileName), Info);
    return true;
}

bool IsRegularFile(const std::string& FileName)
{
    struct stat Info {};
    return StatPath(FileName, Info) && S_ISREG(Info.st_mode);
}

bool DirectoryExists(const std::string& Folder)
{
    struct stat Info {};
    return StatPath(Folder, Info) && S_ISDIR(Info.st_mode);
}

std::string ExtractFilePath(const std::string& FileName)
{
    const auto Slash = FileName.rfind('/');
    return Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
}

std::string ExtractFileName(const std::string& FileName)
{
    const auto Slash = FileName.rfind('/');
    return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

std::string ExtractFileExt(const std::string& FileName)
{
    const std::string Name = ExtractFileName(FileName);
    const auto Dot = Name.rfind('.');
    return Dot == std::string::npos ? std::string() : Name.substr(Dot);
}

std::string ExpandFileName(const std::string& Path)
{
    if (!Path.empty() && Path.front() == '/')
        return Path;
    std::string Result;
    if (char* Cwd = getcwd(nullptr, 0)) {
        Result = Cwd;
        std::free(Cwd);
    }
    std::size_t Start = 0;
    while (Start <= Path.size()) {
        const std::size_t End = std::min(Path.find('/', Start), Path.size());
        const std::string Part = Path.substr(Start, End - Start);
        if (!Part.empty() && Part != ".")
            Result += "/" + Part;
        Start = End + 1;
    }
    if (!Path.empty() && Path.back() == '/')
        Result += "/";
    return Result.empty() ? "/" : Result;
}

std::string IncludeTrailingPathDelimiter(const std::string& Path)
{
    return !Path.empty() && Path.back() == '/' ? Path : Path + "/";
}

double FileTimeToDateTime(std::int64_t UnixSeconds)
{
    // The packed time counts local seconds in pairs; the local offset may be odd (old zone
    // offsets), so the rounding is done on the local second.
    const std::time_t T = static_cast<std::time_t>(UnixSeconds);
    std::tm Local{};
    localtime_r(&T, &Local);
    const std::int64_t LocalSeconds = UnixSeconds + Local.tm_gmtoff;
    const std::int64_t Odd = ((LocalSeconds % 2) + 2) % 2;
    return UnixToDateTime(UnixSeconds - Odd);
}

std::string DisplayText(const std::string& Bytes)
{
    std::string Text;
    Text.reserve(Bytes.size());
    WalkUtf8(
        Bytes, [&](char32_t, std::size_t Start, std::size_t Length) { Text.append(Bytes, Start, Length); },
        [&](unsigned char) { Text += "\xEF\xBF\xBD"; });
    return Text;
}
