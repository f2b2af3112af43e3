// Memory and file streams: checked transfers, seeking, and what opening a file can refuse.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "tests/support/JpegFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

// Checks that the buffer calls of memory and file streams transfer the full count or raise, and
// that opening refuses whatever is not a regular file. The memory stream needs no disk, while the
// file cases use temporary folders. The pipe and device cases run under a helper that reports
// whether the open got stuck, so a blocking open shows as a failure.
TEST(Streams, CheckedTransfersRaiseOnAShortReadOrWrite)
{
    TMemoryStream M;
    M.WriteBuffer("abcdef", 6);
    // Seek returns the new position: 6 - 2 = 4.
    EXPECT_EQ(M.Seek(-2, soEnd), 4);
    char Two[2];
    M.ReadBuffer(Two, 2);
    EXPECT_EQ(std::string(Two, 2), "ef");
    // The position is now at the end, so even one byte is too many.
    EXPECT_THROW(M.ReadBuffer(Two, 1), EReadError);
    M.SetPosition(8); // writing past the end fills the gap with zeros
    M.WriteBuffer("g", 1);
    // The gap at 6 and 7 counts: 8 + 1 = 9.
    EXPECT_EQ(M.Size(), 9);
    EXPECT_EQ(M.Memory()[6], 0);

    QTemporaryDir Dir;
    const std::string Name = Dir.filePath("f.bin").toStdString();
    {
        // The inner scope closes the file before it is opened again for reading.
        TFileStream Out(Name, fmCreate);
        Out.WriteBuffer("xyz", 3);
    }
    TFileStream In(Name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(In.Size(), 3);
    EXPECT_THROW(In.WriteBuffer("q", 1), EWriteError);
    char Four[4];
    // Three bytes exist and four are asked for, so a partial read raises too.
    EXPECT_THROW(In.ReadBuffer(Four, 4), EReadError);
}

TEST(Streams, OpeningWhatIsNoFileRaises)
{
    QTemporaryDir Dir;
    const std::string Folder = Dir.path().toStdString();
    EXPECT_THROW(TFileStream(Folder + "/missing.jpg", fmOpenRead), EFOpenError);
    // A folder is no file, even one named like a picture.
    EXPECT_THROW(TFileStream(Folder, fmOpenRead | fmShareDenyWrite), EFOpenError);
    TMemoryStream M;
    EXPECT_THROW(M.LoadFromFile(Folder), EFOpenError);
    EXPECT_THROW(TFileStream(Folder + "/no/such/folder/f", fmCreate), EFCreateError);
}

TEST(Streams, OnlyRegularFilesOpenForReadingAndAPipeDoesNotBlock)
{
    TScratchDir Dir;
    const std::string File = Dir.File("f.jpg");
    WriteFile(File, TBytes{1, 2, 3});
    // The link is followed, and what counts is the file it leads to.
    ASSERT_EQ(symlink(File.c_str(), Dir.File("link.jpg").c_str()), 0);
    const std::string Fifo = Dir.File("p.jpg");
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);

    TFileStream Link(Dir.File("link.jpg"), fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(Link.Size(), 3);
    for (const std::string& Name : {Fifo, std::string("/dev/zero")}) {
        // The closure swallows the exception, so this flag is what tells a refusal from a
        // successful open.
        bool Raised = false;
        EXPECT_FALSE(BlocksOnFifo(Fifo, [&] {
            try {
                TFileStream S(Name, fmOpenRead | fmShareDenyWrite);
            } catch (const EFOpenError& E) {
                Raised = true;
                EXPECT_EQ(E.Message(), "Cannot open file \"" + Name + "\". Not a regular file");
            }
        })) << Name;
        EXPECT_TRUE(Raised) << Name;
    }
}
