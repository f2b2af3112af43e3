// The header probe, the box fit and thumbnail creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/Pixels.h"
#include "app/Thumbnail.h"
#include "app/main.h"
#include "platform/ChunkedReader.h"
#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/System.h"
#include "tests/support/BitmapCompare.h"
#include "tests/support/JpegFixtures.h"

namespace {

// Follows a picture from its header to its thumbnail: the probe reads the frame size, the box fit
// computes the target, and the main window's loader picks a decoding scale and resamples. Input
// files are generated, then patched at known marker offsets to produce each damaged or costly
// variant. Window tests share one form across their cases, which also shows that a failed or
// unusual file leaves nothing behind that spoils the next one. Load failures arrive as captured
// messages, while errors in the pixel data arrive as exceptions.
TJpegFixture Picture(int W, int H, bool Progressive = false)
{
    TJpegFixture Fixture;
    Fixture.Width = W;
    Fixture.Height = H;
    Fixture.Progressive = Progressive;
    Fixture.Quality = 75;
    // Varies by 8 x 8 block and component, so a wrongly scaled or shifted picture differs in its
    // pixels.
    Fixture.Sample = [](int X, int Y, int C) { return (X / 8 * 40 + Y / 8 * 20 + C * 60) & 0xFF; };
    return Fixture;
}

// A main window as the program makes it, with the message box and the clock under control.
class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        F = CreateForm<TfrmMain>();
        // Fixes the thumbnail box; the expected scales and sizes in the tests are worked out for
        // 255 x 255.
        F->MaxThumbW = 255;
        F->MaxThumbH = 255;
        SetMessageBoxHandler([this](const std::string&, const std::string& Text) { Messages.push_back(Text); });
        SetNowSource([this] { return Clock; });
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so they are removed before the form and the members
        // they write to are destroyed.
        SetMessageBoxHandler({});
        SetNowSource({});
        F.reset();
    }

    // Returns the full path so that a file can be written inside a table of cases or a call.
    std::string Write(const std::string& Name, const TBytes& Data)
    {
        const std::string Path = Dir.File(Name);
        WriteFile(Path, Data);
        return Path;
    }

    TFormPtr<TfrmMain> F;
    TScratchDir Dir;
    std::vector<std::string> Messages;
    double Clock = 45000.0;
};

} // namespace

// ---- GetJpegSize ----------------------------------------------------------------------------

TEST(GetJpegSize, FindsOnlySequentialFrameHeaders)
{
    TScratchDir Dir;
    const TBytes Base = MakeJpeg(Picture(300, 200));
    // The offset of the FF byte; the marker code follows at + 1, the height at + 5 and + 6, and
    // the width at + 7 and + 8.
    const long Sof = FindMarker(Base, 0xC0);
    const TBytes Soi = {0xFF, 0xD8};
    auto Join = [](std::initializer_list<TBytes> Parts) {
        TBytes R;
        for (const TBytes& P : Parts)
            R.insert(R.end(), P.begin(), P.end());
        return R;
    };
    // Dropping the two start bytes lets the cases insert bytes between them and the first real
    // segment.
    const TBytes AfterSoi(Base.begin() + 2, Base.end());
    TBytes Extended = Base;
    // Changes only the marker code, so the same frame header now announces extended sequential
    // coding.
    Extended[static_cast<size_t>(Sof) + 1] = 0xC1;

    struct Case {
        const char* Name;
        TBytes Data;
        int W, H; // -1 x -1: left untouched
    };
    // The truncated case is cut at Sof + 7, after the height and before the width. It expects -1
    // for both, so a half-read size must not be handed out. A segment length counts its own two
    // bytes, which is why 0 is invalid.
    const Case Cases[] = {
        {"baseline", Base, 300, 200},
        {"extended sequential", Extended, 300, 200},
        {"progressive", MakeJpeg(Picture(300, 200, true)), -1, -1},
        {"fill bytes before a marker", Join({Soi, {0xFF, 0xFF}, AfterSoi}), 300, 200},
        {"markers without length", Join({Soi, {0xFF, 0x01, 0xFF, 0xD3}, AfterSoi}), 300, 200},
        {"truncated in the frame header", TBytes(Base.begin(), Base.begin() + Sof + 7), -1, -1},
        {"ends after a marker", Join({Soi, {0xFF}}), -1, -1},
        {"ends inside a length", Join({Soi, {0xFF, 0xE0, 0x00}}), -1, -1},
        {"segment runs past the end", Join({Soi, {0xFF, 0xE0, 0x7F, 0xFF, 0x00}}), -1, -1},
        {"segment length below 2", Join({Soi, {0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0}}), -1, -1},
        {"not a JPEG", TBytes{'h', 'e', 'l', 'l', 'o', ' ', 'w'}, -1, -1},
        {"empty", TBytes{}, -1, -1},
    };
    for (const Case& C : Cases) {
        const std::string Path = Dir.File("probe.jpg");
        WriteFile(Path, C.Data);
        // Values that no picture can have, so an output left untouched can be told from one that
        // was written.
        int W = -1, H = -1;
        GetJpegSize(Path, W, H);
        EXPECT_EQ(W, C.W) << C.Name;
        EXPECT_EQ(H, C.H) << C.Name;
    }
    int W = 0, H = 0;
    // A file that cannot be opened raises, unlike one whose contents give no size.
    EXPECT_THROW(GetJpegSize(Dir.File("missing.jpg"), W, H), EFOpenError);
}

std::atomic<int> ReadCalls{ 0 };
// Stands in for the system's read with the same signature and passes everything through, so the
// probe sees real data while the calls are counted.
ssize_t CountedRead(int Fd, void* Buffer, size_t Count)
{
    ++ReadCalls;
    return ::read(Fd, Buffer, Count);
}

TEST(GetJpegSize, ReadsByTheChunkAndGivesUpOnEndlessMarkers)
{
    TScratchDir Dir;
    const TBytes Base = MakeJpeg(Picture(300, 200));
    // Puts the padding right after the start marker, so the probe has to step through all of it
    // before it can reach the frame header.
    auto Padded = [&](const TBytes& Pad) {
        TBytes R = { 0xFF, 0xD8 };
        R.insert(R.end(), Pad.begin(), Pad.end());
        R.insert(R.end(), Base.begin() + 2, Base.end());
        return R;
    };
    auto Repeat = [](TBytes Unit, std::size_t Times) {
        TBytes R;
        for (std::size_t I = 0; I < Times; ++I)
            R.insert(R.end(), Unit.begin(), Unit.end());
        return R;
    };
    struct Case {
        const char* Name;
        TBytes Data;
        bool Found;
    };
    // The margin of 100 below the limit leaves steps for the segments the real file has before its
    // frame header. Going 10 over is enough to fail on the padding alone.
    const std::size_t Under = MaxProbeSteps - 100, Over = MaxProbeSteps + 10;
    const Case Cases[] = {
        { "fill bytes within the budget", Padded(TBytes(Under, 0xFF)), true },
        { "empty segments within the budget", Padded(Repeat({ 0xFF, 0xFE, 0x00, 0x02 }, Under)), true },
        { "fill bytes past the budget", Padded(TBytes(Over, 0xFF)), false },
        { "empty segments past the budget", Padded(Repeat({ 0xFF, 0xFE, 0x00, 0x02 }, Over)), false },
        { "markers without length past the budget", Padded(Repeat({ 0xFF, 0xD0 }, Over)), false },
    };
    SetFileReadCall(CountedRead);
    for (const Case& C : Cases) {
        const std::string Path = Dir.File("probe.jpg");
        WriteFile(Path, C.Data);
        int W = -1, H = -1;
        // Reset for every case, after the file is written, so that only this probe's reads count.
        ReadCalls = 0;
        if (C.Found) {
            GetJpegSize(Path, W, H);
            EXPECT_EQ(W, 300) << C.Name;
        } else {
            EXPECT_THROW(GetJpegSize(Path, W, H), EJPEGLimit) << C.Name;
            // The size stays untouched when the limit is hit, even though a valid frame header
            // follows the padding.
            EXPECT_EQ(W, -1) << C.Name;
        }
        // One system call per chunk of the buffer, not one per byte.
        EXPECT_LE(ReadCalls.load(), static_cast<int>(C.Data.size() / TChunkedReader::DefaultChunk) + 2) << C.Name;
    }
    // The hook is global, so it is put back for the tests that run after this one.
    SetFileReadCall(nullptr);
}

// ---- FitSize --------------------------------------------------------------------------------

TEST(FitSize, KeepsTheAspectTruncatesAndNeverEnlarges)
{
    struct Case { int W, H, MaxW, MaxH; TBoxSize Expected; };
    // The smaller ratio decides: 300 x 100 in 255 x 255 gives 100 * 255 / 300 = 85, but in 255 x
    // 50 the height limits and the width becomes 150. Truncation can reach 0, as for 3000 x 10
    // with 0.85, so a caller that needs a bitmap has to raise it to 1. An empty side gives 0 x 0.
    const Case Cases[] = {
        {0, 500, 255, 255, {0, 0}},     {100, 50, 255, 255, {100, 50}},  {300, 300, 255, 255, {255, 255}},
        {300, 100, 255, 255, {255, 85}}, {255, 191, 255, 255, {255, 191}}, {2041, 100, 255, 255, {255, 12}},
        {3000, 10, 255, 255, {255, 0}},  {500, 375, 255, 255, {255, 191}}, {100, 300, 255, 255, {85, 255}},
        {255, 8, 31, 31, {31, 0}},       {300, 100, 255, 50, {150, 50}},   {100, 300, 50, 255, {50, 150}},
        {254, 254, 255, 255, {254, 254}}, {100, 255, 255, 255, {100, 255}}, {0, 0, 255, 255, {0, 0}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FitSize(C.W, C.H, C.MaxW, C.MaxH), C.Expected) << C.W << "x" << C.H << " in " << C.MaxW << "x" << C.MaxH;
}

// ---- ThumbImage -----------------------------------------------------------------------------

TEST_F(Window, ThumbImagePicksTheDecodeScaleFromTheProbedSize)
{
    struct Case { int W, H; TJPEGScale Scale; int DW, DH, TW, TH; };
    // The cases agree with taking the smallest scale that leaves both sides at least 255: 1100 x
    // 1030 at a quarter is 275 x 258, and an eighth would be too small. The thumbnail is fitted
    // from the decoded size: 258 * 255 / 275 gives 239, whereas 1030 * 255 / 1100 would give 238.
    // For 3000 x 10 the fitted height of 0 is raised to 1.
    const Case Cases[] = {
        {255, 191, jsFullSize, 255, 191, 255, 191},
        {510, 510, jsHalf, 255, 255, 255, 255},
        {2041, 100, jsFullSize, 2041, 100, 255, 12},
        {3000, 10, jsFullSize, 3000, 10, 255, 1},
        {1100, 1030, jsQuarter, 275, 258, 255, 239},
        {4000, 3000, jsEighth, 500, 375, 255, 191},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H));
        const std::string Path = Write("p.jpg", MakeJpeg(Picture(C.W, C.H)));
        // The caller owns the returned bitmap, hence the smart pointer around each result.
        std::unique_ptr<TBitmap> T(F->ThumbImage(Path));
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(F->PicWidth, C.W);
        EXPECT_EQ(F->PicHeight, C.H);
        // The form keeps its JPEG object after the call, which lets the test look at the scale and
        // the decoded size that were used.
        EXPECT_EQ(F->JpegImage->Scale(), C.Scale);
        EXPECT_EQ(F->JpegImage->Width(), C.DW);
        EXPECT_EQ(F->JpegImage->Height(), C.DH);
        EXPECT_EQ(T->Width(), C.TW);
        EXPECT_EQ(T->Height(), C.TH);
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(Window, ThumbImageOfAPictureThatFitsIsTheDecodedPicture)
{
    const std::string Path = Write("p.jpg", MakeJpeg(Picture(255, 191)));
    std::unique_ptr<TBitmap> T(F->ThumbImage(Path));
    ASSERT_NE(T, nullptr);
    TBitmap Decoded;
    // Decodes the picture still loaded in the form a second time. Equal pixels show that no
    // resampling or sharpening was applied.
    F->JpegImage->DecodeTo(Decoded);
    EXPECT_TRUE(SamePixels(*T, Decoded));
}

TEST_F(Window, EveryFileIsScaledFromItsOwnFrameHeader)
{
    // The probe finds no size in progressive or arithmetic-coded files and leaves the last
    // photo's; the scale and the thumbnail still come from each file's own size.
    auto Coded = [](int W, int H, bool Progressive, bool Arithmetic) {
        TJpegFixture Fixture = Picture(W, H, Progressive);
        Fixture.Arithmetic = Arithmetic;
        return MakeJpeg(Fixture);
    };
    const std::string Photo = Write("photo.jpg", MakeJpeg(Picture(4000, 3000)));
    struct Case {
        const char* Name;
        TBytes Data;
        TJPEGScale Scale;
        int TW, TH;
    };
    const Case Cases[] = {
        {"progressive 227 x 149", Coded(227, 149, true, false), jsFullSize, 227, 149},
        {"arithmetic 227 x 149", Coded(227, 149, false, true), jsFullSize, 227, 149},
        {"progressive 1920 x 1080", Coded(1920, 1080, true, false), jsQuarter, 255, 143},
        {"arithmetic 1920 x 1080", Coded(1920, 1080, false, true), jsQuarter, 255, 143},
        {"progressive arithmetic 1920 x 1080", Coded(1920, 1080, true, true), jsQuarter, 255, 143},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Loads the large photo first in every case to leave 4000 x 3000 in the form. A scale
        // taken from that stale size would decode the 227 x 149 picture at an eighth.
        std::unique_ptr<TBitmap> T(F->ThumbImage(Photo));
        ASSERT_NE(T, nullptr);
        T.reset(F->ThumbImage(Write("p.jpg", C.Data)));
        ASSERT_NE(T, nullptr);
        // Still the photo's size: the probe wrote nothing for the second file, so these fields
        // cannot be relied on as the size of the latest picture.
        EXPECT_EQ(F->PicWidth, 4000);
        EXPECT_EQ(F->PicHeight, 3000);
        // For 1920 x 1080 a quarter is 480 x 270, and 270 * 255 / 480 = 143.4 gives the height of
        // 143; an eighth would be only 240 x 135.
        EXPECT_EQ(F->JpegImage->Scale(), C.Scale);
        EXPECT_EQ(T->Width(), C.TW);
        EXPECT_EQ(T->Height(), C.TH);
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(Window, FilesThatCostTooMuchOrAreNoFilesFailToLoadAndTheNextLoads)
{
    TJpegFixture Tiny = Picture(16, 16, true);
    // Full chroma stores all three components at full size: 20000 * 20000 * 3 coefficients of 2
    // bytes are the 2.4 GB of the case below.
    TJpegFixture Tiny444 = Tiny;
    Tiny444.FullChroma = true;
    const std::string Good = Write("good.jpg", MakeJpeg(Picture(510, 510)));
    const std::string Fifo = Dir.File("p.jpg");
    // No writer is connected to the pipe, so an ordinary blocking open for reading would wait here
    // without end.
    ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(Good.c_str(), Dir.File("link.jpg").c_str()), 0);
    struct Case {
        const char* Name;
        std::string File;
        bool Loads;
    };
    const Case Cases[] = {
        // A few kilobytes: 5000 scans over 16000 x 16000, each a walk over the whole frame.
        {"many scans over a large frame", Write("scans.jpg", ManyScans(Tiny, 16000, 16000, 5000)), false},
        // 2.4 GB of coefficients to hold, whatever the scale.
        {"over 1 GiB to decode", Write("big.jpg", ClaimSize(Tiny444, 20000, 20000)), false},
        {"named pipe", Fifo, false},
        {"device", "/dev/zero", false},
        {"symbolic link to a photo", Dir.File("link.jpg"), true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Messages.clear();
        // Declared outside the closure so that the result outlives the guarded call.
        std::unique_ptr<TBitmap> T;
        EXPECT_FALSE(BlocksOnFifo(Fifo, [&] { T.reset(F->ThumbImage(C.File)); }));
        if (C.Loads) {
            ASSERT_NE(T, nullptr);
            EXPECT_TRUE(Messages.empty());
        } else {
            EXPECT_EQ(T, nullptr);
            // One message for one failure: neither a silent skip nor a second report for the same
            // file.
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0], "An error occured when dealing with: " + C.File);
        }
        // The next good file loads.
        T.reset(F->ThumbImage(Good));
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->Width(), 255);
    }
}

TEST_F(Window, ThumbImageReportsFilesItCannotLoadAndGoesOn)
{
    TBytes ZeroHeight = MakeJpeg(Picture(40, 40));
    const long Sof = FindMarker(ZeroHeight, 0xC0);
    // Clears both bytes of the height, leaving a well-formed header that describes a picture
    // without rows.
    ZeroHeight[static_cast<size_t>(Sof) + 5] = 0;
    ZeroHeight[static_cast<size_t>(Sof) + 6] = 0;
    const std::string Files[] = {
        Write("text.jpg", TBytes{'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}),
        Write("empty.jpg", TBytes{}),
        Write("zero.jpg", ZeroHeight),
        Dir.File("missing.jpg"),
    };
    for (const std::string& Name : Files) {
        Messages.clear();
        // A failed load is reported and answered with null instead of an exception, so a caller
        // working through many files can go on but has to check the result.
        EXPECT_EQ(F->ThumbImage(Name), nullptr) << Name;
        ASSERT_EQ(Messages.size(), 1u) << Name;
        EXPECT_EQ(Messages[0], "An error occured when dealing with: " + Name);
    }
    Messages.clear();
    EXPECT_EQ(F->ThumbImage(""), nullptr);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(Window, ThumbImageRaisesErrorsInThePixelData)
{
    // A header that loads, and a second scan whose spectral range ends past 64 coefficients.
    TBytes Data = MakeJpeg(Picture(32, 32, true));
    // The search starts just past the first scan marker; starting on it would find the same one
    // again.
    const long Second = FindMarker(Data, 0xDA, FindMarker(Data, 0xDA) + 2);
    // The byte at + 4 is the number of components, each followed by two bytes, then come the start
    // and end of the spectral range. With one component the end lies at 5 + 2 + 1 = 8, and 0x50 is
    // 80, above the highest valid index of 63.
    Data.at(static_cast<size_t>(Second) + 5 + 2 * Data.at(static_cast<size_t>(Second) + 4) + 1) = 0x50;
    const std::string Path = Write("scans.jpg", Data);
    // The header is valid, so the file gets past loading and fails only while the pixels are
    // decoded. That error reaches the caller as an exception and no message is shown, so callers
    // have to be ready for both forms of failure.
    EXPECT_THROW(F->ThumbImage(Path), EJPEG);
    EXPECT_TRUE(Messages.empty());
}
