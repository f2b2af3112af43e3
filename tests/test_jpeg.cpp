// The JPEG image object: scaled decoding, colour handling, encoding, load errors and hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/Streams.h"
#include "tests/support/JpegFixtures.h"

namespace {

TMemoryStream StreamOf(const TBytes& Data)
{
    TMemoryStream S;
    if (!Data.empty())
        S.WriteBuffer(Data.data(), static_cast<long>(Data.size()));
    S.SetPosition(0);
    return S;
}

TRGB24 Px(const TBitmap& B, int X, int Y)
{
    return reinterpret_cast<const TRGB24*>(B.ScanLine(Y))[X];
}

TBytes Solid(TFixtureColor Color, std::vector<int> Channels, int W = 16, int H = 16, bool AdobeMarker = true)
{
    TJpegFixture Fixture;
    Fixture.AdobeMarker = AdobeMarker;
    Fixture.Width = W;
    Fixture.Height = H;
    Fixture.Color = Color;
    Fixture.Quality = 95;
    Fixture.Sample = [Channels](int, int, int C) { return Channels[static_cast<size_t>(C)]; };
    return MakeJpeg(Fixture);
}

#define EXPECT_NEAR_BYTE(Actual, Expected) EXPECT_NEAR(static_cast<int>(Actual), (Expected), 3)

// While set, every allocation of this many bytes or more fails.
std::size_t FailAllocationsFrom = 0;

} // namespace

#ifndef __SANITIZE_ADDRESS__
// Allocation failures on demand, in front of glibc's allocator (the sanitizer build has its own).
static bool AllocationFails(std::size_t Size)
{
    return FailAllocationsFrom != 0 && Size >= FailAllocationsFrom;
}
extern "C" void* __libc_malloc(std::size_t Size);
extern "C" void* __libc_realloc(void* Block, std::size_t Size);
extern "C" void* malloc(std::size_t Size) noexcept
{
    return AllocationFails(Size) ? nullptr : __libc_malloc(Size);
}
extern "C" void* realloc(void* Block, std::size_t Size) noexcept
{
    return AllocationFails(Size) ? nullptr : __libc_realloc(Block, Size);
}
#endif

TEST(JPEGImage, ScaledSizesRoundUpAsLibjpegComputes)
{
    struct Case { TJPEGScale Scale; int W, H; };
    for (bool Progressive : {false, true}) {
        TJpegFixture Fixture;
        Fixture.Width = 101;
        Fixture.Height = 37;
        Fixture.Progressive = Progressive;
        const TBytes Data = MakeJpeg(Fixture);
        TJPEGImage Jpeg;
        TMemoryStream S = StreamOf(Data);
        Jpeg.LoadFromStream(S);
        for (const Case C : {Case{jsFullSize, 101, 37}, Case{jsHalf, 51, 19}, Case{jsQuarter, 26, 10},
                             Case{jsEighth, 13, 5}}) {
            Jpeg.SetScale(C.Scale);
            EXPECT_EQ(Jpeg.Width(), C.W) << Progressive;
            EXPECT_EQ(Jpeg.Height(), C.H) << Progressive;
            TBitmap B;
            Jpeg.DecodeTo(B);
            EXPECT_EQ(B.Width(), C.W);
            EXPECT_EQ(B.Height(), C.H);
        }
    }
}

TEST(JPEGImage, DecodesIntoBlueGreenRedBytesForEveryColourSpace)
{
    struct Case {
        const char* Name;
        TBytes Data;
        int R, G, B;
    };
    // With Adobe's marker CMYK and YCCK samples are inverted (255 = no ink); without it 0 is no ink.
    const Case Cases[] = {
        {"RGB", Solid(TFixtureColor::Rgb, {200, 50, 10}), 200, 50, 10},
        {"grayscale", Solid(TFixtureColor::Gray, {90}), 90, 90, 90},
        {"CMYK", Solid(TFixtureColor::Cmyk, {255, 0, 255, 200}), 200, 0, 200},
        {"YCCK", Solid(TFixtureColor::Ycck, {255, 0, 255, 200}), 200, 0, 200},
        {"CMYK half black", Solid(TFixtureColor::Cmyk, {255, 255, 0, 128}), 128, 128, 0},
        {"CMYK without Adobe marker", Solid(TFixtureColor::Cmyk, {0, 255, 0, 55}, 16, 16, false), 200, 0, 200},
    };
    for (const Case& C : Cases) {
        TJPEGImage Jpeg;
        TMemoryStream S = StreamOf(C.Data);
        Jpeg.LoadFromStream(S);
        TBitmap B;
        Jpeg.DecodeTo(B);
        ASSERT_EQ(B.Width(), 16) << C.Name;
        const TRGB24 P = Px(B, 7, 9);
        SCOPED_TRACE(C.Name);
        EXPECT_NEAR_BYTE(P.R, C.R);
        EXPECT_NEAR_BYTE(P.G, C.G);
        EXPECT_NEAR_BYTE(P.B, C.B);
    }
}

TEST(JPEGImage, EncodesBaselineAtTheGivenQualityWithDefaultSettings)
{
    TBitmap Src;
    Src.SetSize(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            reinterpret_cast<TRGB24*>(Src.ScanLine(y))[x] = TRGB24{Byte(x * 6), Byte(y * 8), 128};
    TJPEGImage Out;
    Out.Assign(Src);
    Out.SetCompressionQuality(80);
    Out.Compress();
    TMemoryStream S;
    Out.SaveToStream(S);

    const TBytes Data(S.Memory(), S.Memory() + S.Size());
    ASSERT_GE(Data.size(), 4u);
    EXPECT_EQ(Data[0], 0xFF);
    EXPECT_EQ(Data[1], 0xD8);
    // Baseline frame, luminance sampled 2 x 2 (libjpeg's default 4:2:0).
    const long Sof = FindMarker(Data, 0xC0);
    ASSERT_GT(Sof, 0);
    EXPECT_EQ(Data[static_cast<size_t>(Sof) + 11], 0x22);
    // Quality 80 scales the standard tables by 40 %: luminance DC 16 -> 6, chrominance DC 17 -> 7.
    const long Luma = FindMarker(Data, 0xDB);
    ASSERT_GT(Luma, 0);
    EXPECT_EQ(Data[static_cast<size_t>(Luma) + 5], 6);
    const long Chroma = FindMarker(Data, 0xDB, Luma + 2);
    ASSERT_GT(Chroma, 0);
    EXPECT_EQ(Data[static_cast<size_t>(Chroma) + 5], 7);

    TJPEGImage In;
    S.SetPosition(0);
    In.LoadFromStream(S);
    TBitmap Back;
    In.DecodeTo(Back);
    ASSERT_EQ(Back.Width(), 40);
    ASSERT_EQ(Back.Height(), 30);
    EXPECT_NEAR(Px(Back, 20, 15).B, 120, 6);
    EXPECT_NEAR(Px(Back, 20, 15).G, 120, 6);
    EXPECT_NEAR(Px(Back, 20, 15).R, 128, 6);

    // Drawing puts the same picture onto a canvas at the given place.
    TBitmap Canvas;
    Canvas.SetSize(50, 50);
    In.Draw(Canvas.Canvas(), 2, 3);
    EXPECT_EQ(Px(Canvas, 2 + 20, 3 + 15).G, Px(Back, 20, 15).G);
}

TEST(JPEGImage, EncodedFileIsLibjpegsOwnAlsoWhenTheOutputOutgrowsItsFirstBuffers)
{
    // Noise compresses badly: the file is several times the size of the first output buffers.
    const auto Noise = [](int X, int Y, int C) {
        std::uint32_t H = (X * 73856093u) ^ (Y * 19349663u) ^ (C * 83492791u);
        H = (H ^ (H >> 13)) * 0x5BD1E995u;
        return static_cast<int>((H ^ (H >> 15)) & 0xFF);
    };
    TBitmap Src;
    Src.SetSize(255, 255);
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x)
            reinterpret_cast<TRGB24*>(Src.ScanLine(y))[x] =
                TRGB24{Byte(Noise(x, y, 2)), Byte(Noise(x, y, 1)), Byte(Noise(x, y, 0))};
    TJPEGImage Out;
    Out.Assign(Src);
    Out.SetCompressionQuality(80);
    TMemoryStream S;
    Out.SaveToStream(S);

    TJpegFixture Same;
    Same.Width = 255;
    Same.Height = 255;
    Same.Quality = 80;
    Same.Sample = Noise;
    const TBytes Expected = MakeJpeg(Same);
    ASSERT_GT(Expected.size(), 40000u);
    EXPECT_TRUE(TBytes(S.Memory(), S.Memory() + S.Size()) == Expected);
}

TEST(JPEGImage, RunningOutOfMemoryWhileTheOutputGrowsIsAnError)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocation failures are made in front of glibc's allocator";
#endif
    // Noise needs well over 32 KiB, so the output buffer has grown once or more before a growth
    // to 32 KiB or beyond fails; the error must free the live buffer, and only that one.
    TBitmap Src;
    Src.SetSize(255, 255);
    std::mt19937 Random(3);
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255 * 3; ++x)
            Src.ScanLine(y)[x] = static_cast<Byte>(Random());
    TJPEGImage Out;
    Out.Assign(Src);
    Out.SetCompressionQuality(80);
    FailAllocationsFrom = 32768;
    EXPECT_THROW(Out.Compress(), EJPEG);
    FailAllocationsFrom = 0;
    Out.Compress();
    EXPECT_GT(Out.Data().size(), 32768u);
}

TEST(JPEGImage, LoadErrorsRaiseAndLeaveTheImageEmpty)
{
    TScratchDir Dir;
    WriteFile(Dir.File("text.jpg"), TBytes{'h', 'e', 'l', 'l', 'o'});
    WriteFile(Dir.File("empty.jpg"), TBytes{});
    for (const std::string Name : {"text.jpg", "empty.jpg", "missing.jpg", ""}) {
        TJPEGImage Jpeg;
        EXPECT_THROW(Jpeg.LoadFromFile(Name.empty() ? Dir.Path() : Dir.File(Name)), EJPEG) << Name;
        EXPECT_TRUE(Jpeg.Empty());
        EXPECT_EQ(Jpeg.Width(), 0);
        TBitmap B;
        EXPECT_THROW(Jpeg.DecodeTo(B), EJPEG);
    }
}

// Files built to break a decoder: each must end in a clear error or in a picture.
TEST(JPEGImage, HostileFilesEndInAnErrorOrAPicture)
{
    const TBytes Base = MakeJpeg(TJpegFixture{64, 64, TFixtureColor::Rgb, false, 90, {}});
    const long Sof = FindMarker(Base, 0xC0);
    const long Sos = FindMarker(Base, 0xDA);
    ASSERT_GT(Sof, 0);
    ASSERT_GT(Sos, 0);

    TBytes Truncated(Base.begin(), Base.begin() + static_cast<long>(Base.size()) / 2);
    TBytes HeaderOnly(Base.begin(), Base.begin() + Sof + 6);

    TBytes Garbage(Base.begin(), Base.begin() + Sos + 2 + (Base[Sos + 2] << 8 | Base[Sos + 3]));
    std::mt19937 Random(6);
    for (int i = 0; i < 4000; ++i)
        Garbage.push_back(static_cast<std::uint8_t>(Random()));

    TBytes Huge = Base;
    PutWord(Huge, Sof + 5, 65500);
    PutWord(Huge, Sof + 7, 65500);

    const TBytes ProgBase = MakeJpeg(TJpegFixture{64, 64, TFixtureColor::Rgb, true, 90, {}});
    TBytes HugeProgressive = ProgBase;
    const long Sof2 = FindMarker(HugeProgressive, 0xC2);
    PutWord(HugeProgressive, Sof2 + 5, 65500);
    PutWord(HugeProgressive, Sof2 + 7, 65500);

    TJpegFixture Photo{ 2900, 2900, TFixtureColor::Rgb,
                        true, 90,   [](int X, int Y, int C) {
        return (X * 7 + Y * 13 + C * 40 + (X * Y) % 11) & 0xFF; } };
    Photo.FullChroma = true;
    TBytes CutPhoto = MakeJpeg(Photo);
    CutPhoto.resize(CutPhoto.size() / 5);

    TBytes TwelveBit = Base;
    TwelveBit[static_cast<size_t>(Sof) + 4] = 12;

    TBytes ZeroHeight = Base;
    PutWord(ZeroHeight, Sof + 5, 0);

    // A progressive file whose last scan is repeated: 10 scans of its own plus the copies.
    const TBytes Prog = MakeJpeg(TJpegFixture{16, 16, TFixtureColor::Rgb, true, 90, {}});
    long LastSos = -1;
    for (long P = FindMarker(Prog, 0xDA); P >= 0; P = FindMarker(Prog, 0xDA, P + 2))
        LastSos = P;
    const long Eoi = static_cast<long>(Prog.size()) - 2;
    auto Repeated = [&](int Copies) {
        TBytes R(Prog.begin(), Prog.begin() + Eoi);
        for (int i = 0; i < Copies; ++i)
            R.insert(R.end(), Prog.begin() + LastSos, Prog.begin() + Eoi);
        R.push_back(0xFF);
        R.push_back(0xD9);
        return R;
    };

    struct Case {
        const char* Name;
        TBytes Data;
        TJPEGScale Scale;
        int W, H; // 0 x 0: an error is expected
        const char* Message = nullptr;
    };
    const Case Cases[] = {
        { "truncated in the scan data", Truncated, jsFullSize, 64, 64 },
        { "truncated in the frame header", HeaderOnly, jsFullSize, 0, 0 },
        { "random data after the header", Garbage, jsFullSize, -1, -1 }, // either outcome is fine
        { "65500 x 65500 header", Huge, jsFullSize, 0, 0 },
        { "65500 x 65500 header at 1/2", Huge, jsHalf, 0, 0 },
        // Its 8188 x 8188 bitmap would take 200 MB for a grey picture of a few hundred bytes.
        { "65500 x 65500 header at 1/8", Huge, jsEighth, 0, 0,
          "JPEG error: the file is too short for the picture it claims (65500 x 65500 pixels)" },
        // Large enough to reserve memory (75 MB), with a fifth of its data: a picture.
        { "a photo cut to a fifth", CutPhoto, jsFullSize, 2900, 2900 },
        { "65500 x 65500 progressive at 1/8", HugeProgressive, jsEighth, 0, 0,
          "JPEG error: the picture needs more than 1024 MiB to decode" },
        { "12-bit samples", TwelveBit, jsFullSize, 0, 0 },
        { "zero height", ZeroHeight, jsFullSize, 0, 0 },
        { "990 scans", Repeated(980), jsFullSize, 16, 16 },
        { "1510 scans", Repeated(1500), jsFullSize, 0, 0, "JPEG error: the file has more than 1000 scans" },
        { "CMYK", Solid(TFixtureColor::Cmyk, { 10, 20, 30, 40 }), jsHalf, 8, 8 },
        { "YCCK", Solid(TFixtureColor::Ycck, { 10, 20, 30, 40 }), jsFullSize, 16, 16 },
        { "grayscale", Solid(TFixtureColor::Gray, { 1 }), jsEighth, 2, 2 },
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TJPEGImage Jpeg;
        Jpeg.SetScale(C.Scale);
        TBitmap B;
        std::string Error;
        try {
            TMemoryStream S = StreamOf(C.Data);
            Jpeg.LoadFromStream(S);
            Jpeg.DecodeTo(B);
        } catch (const EJPEG& E) {
            Error = E.Message();
        }
        if (C.W < 0)
            continue;
        if (C.W == 0) {
            EXPECT_EQ(Error.rfind("JPEG error: ", 0), 0u) << Error;
            EXPECT_GT(Error.size(), 14u);
            if (C.Message) {
                EXPECT_EQ(Error, C.Message);
            }
        } else {
            EXPECT_EQ(Error, "");
            EXPECT_EQ(B.Width(), C.W);
            EXPECT_EQ(B.Height(), C.H);
        }
    }
}

// A second scan whose spectral range ends past the 64 coefficients: a fault in the pixel data.
TBytes BadProgression()
{
    TBytes Data = MakeJpeg(TJpegFixture{32, 32, TFixtureColor::Rgb, true, 90, {}});
    const long Second = FindMarker(Data, 0xDA, FindMarker(Data, 0xDA) + 2);
    const int Components = Data.at(static_cast<size_t>(Second) + 4);
    Data.at(static_cast<size_t>(Second) + 5 + 2 * Components + 1) = 0x50; // Se
    return Data;
}

TEST(JPEGImage, LimitsRefuseBeforeAllocatingAndSayWhich)
{
    TJpegFixture Tiny444{16, 16, TFixtureColor::Rgb, true, 90, {}};
    Tiny444.FullChroma = true;
    TJpegFixture TinyBaseline444 = Tiny444;
    TinyBaseline444.Progressive = false;
    TJpegFixture TinyArithmetic;
    TinyArithmetic.Arithmetic = true;
    struct Case {
        const char* Name;
        TBytes Data;
        TJPEGScale Scale;
        const char* LoadError; // nullptr: the load succeeds
        const char* DecodeError;
        bool Limit = true;
    };
    const Case Cases[] = {
        // 12.9 GB of bitmap at 1/1, 201 MB at 1/8: the scale decides.
        {"65500 x 65500 at 1/1", ClaimSize(TJpegFixture{}, 65500, 65500), jsFullSize, nullptr,
         "JPEG error: the picture is too large (65500 x 65500 pixels)"},
        // 432 MB of bitmap and 864 MB of coefficients: each fits alone, not both together.
        {"12000 x 12000 progressive 4:4:4 at 1/1", ClaimSize(Tiny444, 12000, 12000), jsFullSize, nullptr,
         "JPEG error: the picture needs more than 1024 MiB to decode"},
        // 2.4 GB of coefficients at any scale.
        {"20000 x 20000 progressive 4:4:4", ClaimSize(Tiny444, 20000, 20000), jsEighth,
         "JPEG error: the picture needs more than 1024 MiB to decode", nullptr},
        // 201 million blocks: past the work budget even in one scan.
        {"65500 x 65500 4:4:4", ClaimSize(TinyBaseline444, 65500, 65500), jsEighth,
         "JPEG error: the picture is too large (65500 x 65500 pixels)", nullptr},
        // 95 million blocks, which arithmetic decoding would go through with no data left.
        {"63719 x 63763 arithmetic", ClaimSize(TinyArithmetic, 63719, 63763), jsEighth,
         "JPEG error: the picture is too large (63719 x 63763 pixels)", nullptr},
        {"bad progression", BadProgression(), jsFullSize, nullptr, nullptr, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TJPEGImage Jpeg;
        Jpeg.SetScale(C.Scale);
        TMemoryStream S = StreamOf(C.Data);
        try {
            Jpeg.LoadFromStream(S);
            EXPECT_EQ(C.LoadError, nullptr) << "loaded";
        } catch (const EJPEGLimit& E) {
            EXPECT_EQ(E.Message(), C.LoadError ? C.LoadError : "");
            EXPECT_TRUE(Jpeg.Empty());
            continue;
        }
        TBitmap B;
        try {
            Jpeg.DecodeTo(B);
            FAIL() << "decoded";
        } catch (const EJPEGLimit& E) {
            EXPECT_TRUE(C.Limit);
            EXPECT_EQ(E.Message(), C.DecodeError);
            EXPECT_EQ(B.Width(), 0); // refused before the bitmap was made
        } catch (const EJPEG& E) {
            EXPECT_FALSE(C.Limit) << E.Message();
        }
    }
}

// A stream that counts what the decoder asks of it.
class TCountingStream : public TMemoryStream {
public:
    long Read(void* Buffer, long Count) override
    {
        Largest = std::max(Largest, Count);
        const long N = TMemoryStream::Read(Buffer, Count);
        Total += N;
        return N;
    }
    long Largest = 0;
    std::int64_t Total = 0;
};

TEST(JPEGImage, ReadsTheFileInChunksAndOnlyAsFarAsItNeeds)
{
    TJpegFixture Fixture;
    Fixture.Width = 600;
    Fixture.Height = 400;
    Fixture.Sample = [](int X, int Y, int C) { return (X * X + Y * 7 + C * 90) & 0xFF; };
    const TBytes Photo = MakeJpeg(Fixture);
    ASSERT_GT(Photo.size(), 2 * TJPEGImage::InputChunk);
    // The photo, then 4 MiB of other bytes, after 10 bytes that are not the file's.
    TCountingStream S;
    S.WriteBuffer("0123456789", 10);
    S.WriteBuffer(Photo.data(), static_cast<long>(Photo.size()));
    S.SetSize(S.Size() + (4 << 20));
    S.SetPosition(10);

    TJPEGImage Jpeg;
    Jpeg.LoadFromStream(S);
    EXPECT_EQ(S.Total, static_cast<std::int64_t>(TJPEGImage::InputChunk)); // the header only
    Jpeg.SetScale(jsHalf);
    TBitmap B;
    Jpeg.DecodeTo(B);
    EXPECT_EQ(B.Width(), 300);
    EXPECT_LE(S.Largest, static_cast<long>(TJPEGImage::InputChunk));
    EXPECT_LT(S.Total, static_cast<std::int64_t>(2 * TJPEGImage::InputChunk + Photo.size()));
    EXPECT_TRUE(Jpeg.Data().empty());

    // Saving writes the file as it is, from where it started.
    TMemoryStream Out;
    Jpeg.SaveToStream(Out);
    ASSERT_EQ(Out.Size(), S.Size() - 10);
    EXPECT_TRUE(std::equal(Photo.begin(), Photo.end(), Out.Memory()));

    // A new load lets go of the old stream: the next picture decodes from its own.
    TMemoryStream Next = StreamOf(MakeJpeg(TJpegFixture{}));
    Jpeg.LoadFromStream(Next);
    Jpeg.DecodeTo(B);
    EXPECT_EQ(B.Width(), 8);
}

TEST(JPEGImage, RefusedSizeAndScanCountSayWhy)
{
    const TBytes Base = MakeJpeg(TJpegFixture{});
    TBytes Huge = Base;
    const long Sof = FindMarker(Huge, 0xC0);
    PutWord(Huge, Sof + 5, 65500);
    PutWord(Huge, Sof + 7, 65500);
    TJPEGImage Jpeg;
    TMemoryStream S = StreamOf(Huge);
    Jpeg.LoadFromStream(S);
    EXPECT_EQ(Jpeg.FrameWidth(), 65500);
    TBitmap B;
    try {
        Jpeg.DecodeTo(B);
        FAIL() << "a 65500 x 65500 picture was decoded";
    } catch (const EJPEGLimit& E) {
        EXPECT_EQ(E.Message(), "JPEG error: the picture is too large (65500 x 65500 pixels)");
    }
    EXPECT_EQ(B.Width(), 0);
    // At 1/8 the same header fits (8188 x 8188).
    Jpeg.SetScale(jsEighth);
    EXPECT_EQ(Jpeg.Width(), 8188);
    EXPECT_EQ(Jpeg.FrameWidth(), 65500);
}
