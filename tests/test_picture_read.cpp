// Reading a whole picture for the preview: through the decoder's chunks, up to the picture's
// end and no further, whatever the file holds after it; a refused read says why.
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <unistd.h>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Picture.h"
#include "platform/Streams.h"
#include "tests/support/JpegFixtures.h"

namespace {

std::atomic<long long> BytesRead{ 0 };
std::atomic<int> FailAfter{ -1 }; // reads left before one fails with EIO; -1 never

ssize_t CountingRead(int Fd, void* Buffer, size_t Count)
{
    if (FailAfter >= 0 && FailAfter-- == 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t N = ::read(Fd, Buffer, Count);
    if (N > 0)
        BytesRead += N;
    return N;
}

std::int64_t PeakMemory()
{
    std::ifstream In("/proc/self/status");
    for (std::string Line; std::getline(In, Line);)
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stoll(Line.substr(6)) * 1024;
    return -1;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5\n"; }

TJpegFixture Photo(int W, int H)
{
    TJpegFixture Fx;
    Fx.Width = W;
    Fx.Height = H;
    Fx.Sample = [](int X, int Y, int C) { return (X * 5 + Y * 3 + C * 70) & 0xFF; };
    return Fx;
}

// What previewing Name took: its peak memory above the start and the bytes it read.
struct TCost {
    std::int64_t Peak;
    long long Read;
    int Width;
};
TCost Preview(const std::string& Name)
{
    TPicture Picture;
    BytesRead = 0;
    ResetPeakMemory();
    const std::int64_t Before = PeakMemory();
    Picture.LoadFromFile(Name);
    return { PeakMemory() - Before, BytesRead.load(), Picture.Width() };
}

struct TStandInRead {
    TStandInRead() { SetFileReadCall(CountingRead); }
    ~TStandInRead()
    {
        SetFileReadCall(nullptr);
        FailAfter = -1;
    }
};

} // namespace

TEST(ReadPicture, APictureFollowedByAGigabyteReadsOnlyThePicture)
{
    TScratchDir Dir;
    const TBytes Data = MakeJpeg(Photo(1200, 900));
    WriteFile(Dir.File("plain.jpg"), Data);
    WriteFile(Dir.File("padded.jpg"), Data);
    // A sparse gigabyte of zeros after the picture: nothing is written to the disk.
    ASSERT_EQ(truncate(Dir.File("padded.jpg").c_str(), static_cast<off_t>(Data.size()) + (off_t(1) << 30)), 0);
    TStandInRead Counting;
    const TCost Plain = Preview(Dir.File("plain.jpg"));
    const TCost Padded = Preview(Dir.File("padded.jpg"));
    std::printf("plain: peak %lld KiB, %lld bytes read; padded: peak %lld KiB, %lld bytes read\n",
                static_cast<long long>(Plain.Peak >> 10), Plain.Read, static_cast<long long>(Padded.Peak >> 10),
                Padded.Read);
    EXPECT_EQ(Padded.Width, 1200);
    EXPECT_LT(Padded.Read, static_cast<long long>(Data.size()) + (1 << 20));
    EXPECT_LT(Padded.Peak, Plain.Peak + (std::int64_t(4) << 20));
}

TEST(ReadPicture, ARefusedReadIsAFailureThatSaysWhy)
{
    TScratchDir Dir;
    WriteFile(Dir.File("a.jpg"), MakeJpeg(Photo(1200, 900)));
    // A PNG named like a picture goes through the toolkit's reader, chunk by chunk too.
    QImage Png(40, 30, QImage::Format_RGB32);
    Png.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Png.save(&Buffer, "PNG");
    WriteFile(Dir.File("p.jpg"), TBytes(Bytes.begin(), Bytes.end()));
    for (const char* Name : { "a.jpg", "p.jpg" })
        for (int At : { 0, 1, 2 }) {
            SCOPED_TRACE(std::string(Name) + " read " + std::to_string(At));
            TStandInRead Failing;
            FailAfter = At;
            TPicture Picture;
            try {
                Picture.LoadFromFile(Dir.File(Name));
                ADD_FAILURE() << "loaded";
            } catch (const EInvalidGraphic& E) {
                EXPECT_EQ(E.Message(),
                          "Cannot load picture: " + Dir.File(Name) + "\nThe file cannot be read: Input/output error");
            }
            EXPECT_TRUE(Picture.Empty());
        }
    TPicture Png2;
    Png2.LoadFromFile(Dir.File("p.jpg"));
    EXPECT_EQ(Png2.Width(), 40);
}
