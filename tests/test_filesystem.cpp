// File access for the import: what a folder listing takes and leaves out, its order, one file's
// look-up, the path parts, the packed file time and the display text of byte names.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/System.h"

namespace {

void WriteFile(const std::string& Name, const std::string& Bytes)
{
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(Fd, 0) << Name;
    ASSERT_EQ(::write(Fd, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
    ::close(Fd);
}

std::string ReadFile(const std::string& Name)
{
    const int Fd = ::open(Name.c_str(), O_RDONLY);
    if (Fd < 0)
        return "<cannot open>";
    char Buffer[64];
    const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
    ::close(Fd);
    return std::string(Buffer, Got > 0 ? Got : 0);
}

// A folder holding every kind of entry a picture folder can hold.
class FileSystemTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        Root = Temp.path().toStdString() + "/";
        WriteFile(Root + "B.JPG", "bb");
        WriteFile(Root + "a.jpg", "a");
        WriteFile(Root + "A.jpg", "AAA");
        WriteFile(Root + "c.jpeg", "cccc");
        WriteFile(Root + "a.jpg.bak", "");
        WriteFile(Root + "caf\xe9.jpg", "latin-1 name");
        WriteFile(Root + "\xc3\x89t\xc3\xa9.jpg", "E");
        WriteFile(Root + "\xc3\xa9t\xc3\xa9.jpg", "e");
        ASSERT_EQ(::mkdir((Root + ".thumbs").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((Root + "sub").c_str(), 0755), 0);
        WriteFile(Root + "sub/inner.jpg", "inner");
        ASSERT_EQ(::mkdir((Root + "locked").c_str(), 0755), 0);
        WriteFile(Root + "locked/hidden.jpg", "x");
        ASSERT_EQ(::chmod((Root + "locked").c_str(), 0), 0);
        ASSERT_EQ(::symlink("a.jpg", (Root + "link.jpg").c_str()), 0);
        ASSERT_EQ(::symlink("sub", (Root + "dirlink").c_str()), 0);
        ASSERT_EQ(::symlink(".", (Root + "loop").c_str()), 0);
        ASSERT_EQ(::symlink("nowhere.jpg", (Root + "dangling.jpg").c_str()), 0);
        ASSERT_EQ(::mkfifo((Root + "p.jpg").c_str(), 0644), 0);
        Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(Socket, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        const std::string SocketName = Root + "sock.jpg";
        ASSERT_LT(SocketName.size(), sizeof Address.sun_path);
        SocketName.copy(Address.sun_path, SocketName.size());
        ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    }
    void TearDown() override
    {
        // Qt removes the temporary folder by decoded names, which cannot reach a name that is
        // not UTF-8; that one goes here, and the locked folder is opened again.
        ::unlink((Root + "caf\xe9.jpg").c_str());
        ::chmod((Root + "locked").c_str(), 0755);
        if (Socket >= 0)
            ::close(Socket);
    }

    QTemporaryDir Temp;
    std::string Root;
    int Socket = -1;
};

TEST_F(FileSystemTree, ListingTakesRegularFilesAndRealFoldersInCaseInsensitiveOrder)
{
    struct Expected {
        std::string Name;
        bool IsFolder;
        Int64 Size;
    };
    // Letter case is ignored, ties go by bytes ("A" < "a"); the link to a file is a file of the
    // target's size; the links to folders, the dangling link, the pipe and the socket are gone.
    const std::vector<Expected> Want = {
        {".thumbs", true, 0},  {"A.jpg", false, 3},  {"a.jpg", false, 1},
        {"a.jpg.bak", false, 0}, {"B.JPG", false, 2}, {"c.jpeg", false, 4},
        {"caf\xe9.jpg", false, 12}, {"link.jpg", false, 1}, {"locked", true, 0},
        {"sub", true, 0},      {"\xc3\x89t\xc3\xa9.jpg", false, 1}, {"\xc3\xa9t\xc3\xa9.jpg", false, 1},
    };
    for (const std::string& Folder : {Root, Root.substr(0, Root.size() - 1)}) {
        const std::vector<TSearchRec> Got = ListFolder(Folder);
        ASSERT_EQ(Got.size(), Want.size()) << Folder;
        for (std::size_t I = 0; I < Want.size(); ++I) {
            SCOPED_TRACE(DisplayText(Want[I].Name));
            EXPECT_EQ(Got[I].Name, Want[I].Name);
            EXPECT_EQ(Got[I].IsFolder, Want[I].IsFolder);
            EXPECT_EQ(Got[I].Size, Want[I].Size);
            EXPECT_GT(Got[I].Time, 40000.0); // a date after 2009
        }
    }
    // The name that is not UTF-8 comes back as its bytes and opens the file.
    EXPECT_EQ(ReadFile(Root + ListFolder(Root)[6].Name), "latin-1 name");
}

TEST_F(FileSystemTree, MissingOrUnreadableFoldersListNothing)
{
    EXPECT_TRUE(ListFolder(Root + "missing").empty());
    EXPECT_TRUE(ListFolder(Root + "a.jpg").empty());
    EXPECT_TRUE(ListFolder("").empty());
    EXPECT_EQ(ListFolder(Root + "sub").size(), 1u);
    if (::geteuid() != 0) {
        EXPECT_TRUE(ListFolder(Root + "locked").empty());
        return;
    }
    // Root reads any folder, so the unreadable folder is listed by a child that gives up root.
    ASSERT_EQ(::chmod(Temp.path().toLocal8Bit().constData(), 0755), 0);
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const bool SeesSub = ListFolder(Root + "sub").size() == 1;
        const bool LockedEmpty = ListFolder(Root + "locked").empty();
        ::_exit(!SeesSub ? 1 : !LockedEmpty ? 2 : 0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "1: readable folder not listed, 2: unreadable folder listed, 3: setuid";
}

TEST_F(FileSystemTree, FindFileTakesOnlyRegularFilesAndOpensNothing)
{
    struct Case {
        std::string Name;
        bool File;
        bool Folder;
        Int64 Size;
    };
    // The pipe is looked up without being opened, so this test does not block on it.
    const std::vector<Case> Cases = {
        {Root + "a.jpg", true, false, 1},         {Root + "caf\xe9.jpg", true, false, 12},
        {Root + "link.jpg", true, false, 1},      {Root + "sub", false, true, 0},
        {Root + "dirlink", false, true, 0},       {Root + "p.jpg", false, false, 0},
        {Root + "sock.jpg", false, false, 0},     {Root + "dangling.jpg", false, false, 0},
        {Root + "missing.jpg", false, false, 0},  {"/dev/null", false, false, 0},
        {"", false, false, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(DisplayText(C.Name));
        TSearchRec Rec;
        Rec.Name = "untouched";
        EXPECT_EQ(FindFile(C.Name, Rec), C.File);
        EXPECT_EQ(IsRegularFile(C.Name), C.File);
        EXPECT_EQ(DirectoryExists(C.Name), C.Folder);
        if (C.File) {
            EXPECT_EQ(Rec.Name, ExtractFileName(C.Name));
            EXPECT_EQ(Rec.Size, C.Size);
            EXPECT_FALSE(Rec.IsFolder);
        } else {
            EXPECT_EQ(Rec.Name, "untouched");
        }
    }
}

TEST(FileSystem, SizesBeyondTwoGigabytesAreKept)
{
    QTemporaryDir Temp;
    const std::string Name = Temp.path().toStdString() + "/big.jpg";
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(Fd, 0);
    constexpr Int64 Big = (Int64{5} << 30) + 7; // sparse: takes no disk space
    ASSERT_EQ(::ftruncate(Fd, Big), 0);
    ::close(Fd);
    TSearchRec Rec;
    ASSERT_TRUE(FindFile(Name, Rec));
    EXPECT_EQ(Rec.Size, Big);
    const auto Listed = ListFolder(Temp.path().toStdString());
    ASSERT_EQ(Listed.size(), 1u);
    EXPECT_EQ(Listed[0].Size, Big);
}

TEST(FileSystem, PathParts)
{
    struct Case {
        std::string Name, Path, File, Ext;
    };
    const std::vector<Case> Cases = {
        {"/home/u/Pics/A.JPG", "/home/u/Pics/", "A.JPG", ".JPG"},
        {"/home/u/a.jpg.bak", "/home/u/", "a.jpg.bak", ".bak"},
        {"/home/u.d/README", "/home/u.d/", "README", ""},
        {"/home/u/.thumbs", "/home/u/", ".thumbs", ".thumbs"},
        {"/home/u/dir/", "/home/u/dir/", "", ""},
        {"name.", "", "name.", "."},
        {"plain", "", "plain", ""},
        {"/x", "/", "x", ""},
        {"/pics/caf\xe9.jpg", "/pics/", "caf\xe9.jpg", ".jpg"},
        {"", "", "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(DisplayText(C.Name));
        EXPECT_EQ(ExtractFilePath(C.Name), C.Path);
        EXPECT_EQ(ExtractFileName(C.Name), C.File);
        EXPECT_EQ(ExtractFileExt(C.Name), C.Ext);
        EXPECT_EQ(ExtractFilePath(C.Name) + ExtractFileName(C.Name), C.Name);
    }
    // Relative paths are taken from the working folder.
    char* Cwd = getcwd(nullptr, 0);
    const std::string Here = Cwd;
    std::free(Cwd);
    EXPECT_EQ(ExpandFileName("/a/./b"), "/a/./b");
    EXPECT_EQ(ExpandFileName("."), Here);
    EXPECT_EQ(ExpandFileName("./pics/"), Here + "/pics/");
    EXPECT_EQ(ExpandFileName("pics/./caf\xe9"), Here + "/pics/caf\xe9");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b/"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

// Runs the body with the time zone TZ, restoring the one before.
class WithTimeZone {
public:
    explicit WithTimeZone(const char* Zone)
    {
        if (const char* Old = std::getenv("TZ"))
            old_ = Old, had_ = true;
        ::setenv("TZ", Zone, 1);
        ::tzset();
    }
    ~WithTimeZone()
    {
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

TEST(FileSystem, FileTimesAreLocalSecondsRoundedDownToEven)
{
    constexpr double Epoch = 25569.0, Second = 1.0 / 86400.0;
    {
        WithTimeZone Utc("UTC0");
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(0), Epoch);
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(1), Epoch);
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(3), Epoch + 2 * Second);
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(-1), Epoch - 2 * Second);
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(86399), Epoch + 86398 * Second);
    }
    {
        // One hour east: the day count is local.
        WithTimeZone East("EAST-1");
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(1), Epoch + 3600 * Second);
    }
    {
        // An odd offset (as old local mean times have) moves which seconds are even.
        WithTimeZone Odd("ODD-0:00:01");
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(0), Epoch);
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(1), Epoch + 2 * Second);
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(2), Epoch + 2 * Second);
    }

    // A listed file's time is its modification time through the same rounding.
    WithTimeZone Utc("UTC0");
    QTemporaryDir Temp;
    const std::string Name = Temp.path().toStdString() + "/t.jpg";
    WriteFile(Name, "t");
    const timespec Times[2] = {{0, UTIME_OMIT}, {1'600'000'001, 900'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Name.c_str(), Times, 0), 0);
    TSearchRec Rec;
    ASSERT_TRUE(FindFile(Name, Rec));
    EXPECT_DOUBLE_EQ(Rec.Time, UnixToDateTime(1'600'000'000));
    EXPECT_DOUBLE_EQ(ListFolder(Temp.path().toStdString())[0].Time, Rec.Time);
}

TEST(FileSystem, DisplayTextReplacesEachInvalidByte)
{
    const std::string R = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"plain.jpg", "plain.jpg"},
        {"caf\xc3\xa9.jpg", "caf\xc3\xa9.jpg"},
        {"caf\xe9.jpg", "caf" + R + ".jpg"},
        {"\xf0\x9f\x93\xb7", "\xf0\x9f\x93\xb7"},   // a 4-byte character
        {"a\xc3", "a" + R},                         // cut short at the end
        {"\xc3(", R + "("},                         // continuation missing
        {"\xc0\xaf", R + R},                        // overlong "/"
        {"\xed\xa0\x80", R + R + R},                // a surrogate
        {"\xf4\x90\x80\x80", R + R + R + R},        // above U+10FFFF
        {"\x80z", R + "z"},                         // a lone continuation byte
        {"", ""},
    };
    for (const auto& [Bytes, Text] : Cases)
        EXPECT_EQ(DisplayText(Bytes), Text) << Text;
}

} // namespace
