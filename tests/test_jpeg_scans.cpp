// Progressive files decoded with the scans their scale does not use left out: the pixels are
// byte for byte those of the full decode and of libjpeg's own, over a corpus of sampling
// layouts, colour spaces and scan scripts, at every scale and through the thumbnail path at
// boxes of every scale; and what fails or loads still does, except damage that lies only in a
// left-out scan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/Thumbnail.h"
#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/JpegScanFilter.h"
#include "platform/Streams.h"
#include "tests/support/JpegFixtures.h"

namespace {

enum class TLayout { S444, S422, S420, S440, S411, Gray, Cmyk, Ycck };

using TScan = TFixtureScan;
using TScript = std::vector<TScan>; // empty: libjpeg's standard script

struct TPicture {
    std::string Name;
    TLayout Layout;
    TScript Script;
    int Width = 331;
    int Height = 263;
    int RestartInterval = 0;
};

int ComponentsOf(TLayout L)
{
    return L == TLayout::Gray ? 1 : (L == TLayout::Cmyk || L == TLayout::Ycck) ? 4 : 3;
}

// Detail at every frequency, so that every scan carries data.
int Sample(int X, int Y, int C)
{
    const unsigned Hash = static_cast<unsigned>(X) * 73856093u ^ static_cast<unsigned>(Y) * 19349663u ^
                          static_cast<unsigned>(C) * 83492791u;
    return (X * 3 + Y * 2 + C * 60 + static_cast<int>((Hash >> 11) & 63) + ((X / 9 + Y / 7) % 2) * 70) & 0xFF;
}

TBytes Encode(const TPicture& P)
{
    TJpegFixture F;
    F.Width = P.Width;
    F.Height = P.Height;
    F.Color = P.Layout == TLayout::Gray   ? TFixtureColor::Gray
              : P.Layout == TLayout::Cmyk ? TFixtureColor::Cmyk
              : P.Layout == TLayout::Ycck ? TFixtureColor::Ycck
                                          : TFixtureColor::Rgb;
    F.Progressive = true;
    F.Quality = 92;
    F.Sample = Sample;
    F.RestartInterval = P.RestartInterval;
    struct THv {
        int H, V;
    };
    const THv Luma = P.Layout == TLayout::S422   ? THv{2, 1}
                     : P.Layout == TLayout::S420 ? THv{2, 2}
                     : P.Layout == TLayout::S440 ? THv{1, 2}
                     : P.Layout == TLayout::S411 ? THv{4, 1}
                                                 : THv{1, 1};
    F.LumaH = Luma.H;
    F.LumaV = Luma.V;
    F.Scans = P.Script;
    return MakeJpeg(F);
}

std::vector<int> All(int N)
{
    std::vector<int> R;
    for (int C = 0; C < N; ++C)
        R.push_back(C);
    return R;
}

// Scan scripts other than the standard one, for N components.
std::vector<std::pair<std::string, TScript>> Scripts(int N)
{
    std::vector<std::pair<std::string, TScript>> R;
    // Successive approximation on DC in separate DC scans; high bands before low ones, the
    // components in reverse order, and the DC refinement after some AC refinements.
    TScript Separate;
    for (int C = 0; C < N; ++C)
        Separate.push_back({{C}, 0, 0, 0, 2});
    for (int C = N - 1; C >= 0; --C) {
        Separate.push_back({{C}, 33, 63, 0, 1});
        Separate.push_back({{C}, 1, 32, 0, 1});
    }
    Separate.push_back({{0}, 1, 63, 1, 0});
    for (int C = 0; C < N; ++C)
        Separate.push_back({{C}, 0, 0, 2, 1});
    for (int C = N - 1; C >= 1; --C)
        Separate.push_back({{C}, 1, 63, 1, 0});
    for (int C = 0; C < N; ++C)
        Separate.push_back({{C}, 0, 0, 1, 0});
    R.emplace_back("separate DC scans with successive approximation", Separate);
    // Interleaved DC sent whole, then spectral selection alone, last component first.
    TScript Spectral{{All(N), 0, 0, 0, 0}};
    for (int C = N - 1; C >= 0; --C) {
        Spectral.push_back({{C}, 6, 63, 0, 0});
        Spectral.push_back({{C}, 1, 5, 0, 0});
    }
    R.emplace_back("interleaved DC, spectral selection only", Spectral);
    // Interleaved DC with two refinements, the last one after every AC scan; single
    // coefficient bands.
    TScript Late{{All(N), 0, 0, 0, 2}};
    for (int C = 0; C < N; ++C) {
        Late.push_back({{C}, 1, 1, 0, 0});
        Late.push_back({{C}, 2, 2, 0, 1});
    }
    Late.push_back({All(N), 0, 0, 2, 1});
    for (int C = 0; C < N; ++C) {
        Late.push_back({{C}, 3, 63, 0, 0});
        Late.push_back({{C}, 2, 2, 1, 0});
    }
    Late.push_back({All(N), 0, 0, 1, 0});
    R.emplace_back("DC refined last, single-coefficient bands", Late);
    if (N >= 3) {
        // DC of the first two components together, the rest on their own.
        TScript Pairs{{{0, 1}, 0, 0, 0, 0}};
        for (int C = 2; C < N; ++C)
            Pairs.push_back({{C}, 0, 0, 0, 0});
        for (int C = 0; C < N; ++C)
            Pairs.push_back({{C}, 1, 63, 0, 0});
        R.emplace_back("DC scans of two components and of one", Pairs);
    }
    return R;
}

std::vector<TPicture> Corpus()
{
    const std::pair<const char*, TLayout> Layouts[] = {
        {"4:4:4", TLayout::S444}, {"4:2:2", TLayout::S422}, {"4:2:0", TLayout::S420}, {"4:4:0", TLayout::S440},
        {"4:1:1", TLayout::S411}, {"grey", TLayout::Gray},  {"CMYK", TLayout::Cmyk},  {"YCCK", TLayout::Ycck},
    };
    std::vector<TPicture> R;
    for (const auto& [Name, Layout] : Layouts) {
        R.push_back({std::string(Name) + ", standard script", Layout, {}});
        for (const auto& [ScriptName, Script] : Scripts(ComponentsOf(Layout)))
            R.push_back({std::string(Name) + ", " + ScriptName, Layout, Script});
    }
    R.push_back({"4:2:0, standard script, restart markers", TLayout::S420, {}, 331, 263, 3});
    R.push_back({"4:4:4, standard script, 8 x 8", TLayout::S444, {}, 8, 8});
    R.push_back({"4:2:0, standard script, 1 x 1", TLayout::S420, {}, 1, 1});
    R.push_back({"4:4:4, standard script, 640 x 16", TLayout::S444, {}, 640, 16});
    return R;
}

TMemoryStream StreamOf(const TBytes& Data)
{
    TMemoryStream S;
    S.WriteBuffer(Data.data(), static_cast<long>(Data.size()));
    S.SetPosition(0);
    return S;
}

// The decode of Data at Scale, or the error it raised.
struct TOutcome {
    std::string Error;
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels;
};

TOutcome DecodeBytes(const TBytes& Data, TJPEGScale Scale, bool Drop)
{
    TOutcome R;
    TJPEGImage Jpeg;
    Jpeg.SetDropUnusedScans(Drop);
    Jpeg.SetScale(Scale);
    TMemoryStream S = StreamOf(Data);
    TBitmap B;
    try {
        Jpeg.LoadFromStream(S);
        Jpeg.DecodeTo(B);
    } catch (const EJPEG& E) {
        R.Error = E.Message();
        return R;
    }
    R.Width = B.Width();
    R.Height = B.Height();
    for (int Y = 0; Y < B.Height(); ++Y)
        R.Pixels.insert(R.Pixels.end(), B.ScanLine(Y), B.ScanLine(Y) + B.Width() * 3);
    return R;
}

void ExpectSame(const TOutcome& Full, const TOutcome& Dropped)
{
    EXPECT_EQ(Dropped.Error, Full.Error);
    EXPECT_EQ(Dropped.Width, Full.Width);
    EXPECT_EQ(Dropped.Height, Full.Height);
    EXPECT_TRUE(Dropped.Pixels == Full.Pixels) << "the pixels differ";
}

// libjpeg's own decode of Data at Scale, every scan, in the decoder's B,G,R rows.
std::vector<std::uint8_t> LibjpegDecode(const TBytes& Data, TJPEGScale Scale)
{
    jpeg_decompress_struct Info;
    jpeg_error_mgr Err;
    Info.err = jpeg_std_error(&Err);
    Err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&Info, TRUE);
    Info.scale_num = 1;
    Info.scale_denom = 1u << static_cast<int>(Scale);
    Info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&Info);
    std::vector<std::uint8_t> Pixels(std::size_t(Info.output_width) * 3 * Info.output_height);
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row = Pixels.data() + std::size_t(Info.output_scanline) * Info.output_width * 3;
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_destroy_decompress(&Info);
    return Pixels;
}

// The scans the filter drops from Data at 1/8, counted by running libjpeg's own reader over it.
int DroppedAtEighth(const TBytes& Data)
{
    jpeg_decompress_struct Info;
    jpeg_error_mgr Err;
    Info.err = jpeg_std_error(&Err);
    Err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&Info, TRUE);
    Info.scale_num = 1;
    Info.scale_denom = 8;
    jpeg_calc_output_dimensions(&Info);
    TJpegScanFilter Filter;
    int Dropped = 0;
    if (Filter.Start(Info)) {
        std::vector<JOCTET> Rest(Info.src->next_input_byte, Info.src->next_input_byte + Info.src->bytes_in_buffer);
        Filter.Filter(Rest.data(), Rest.data(), Rest.size());
        Dropped = Filter.Dropped();
    }
    jpeg_destroy_decompress(&Info);
    return Dropped;
}

} // namespace

TEST(JpegScanFilter, LeftOutScansChangeNoPixelAtAnyScaleOrBox)
{
    TScratchDir Dir;
    for (const TPicture& P : Corpus()) {
        SCOPED_TRACE(P.Name);
        const TBytes Data = Encode(P);
        for (TJPEGScale Scale : {jsFullSize, jsHalf, jsQuarter, jsEighth}) {
            SCOPED_TRACE(static_cast<int>(Scale));
            const TOutcome Full = DecodeBytes(Data, Scale, false);
            ASSERT_EQ(Full.Error, "");
            ExpectSame(Full, DecodeBytes(Data, Scale, true));
            // Nor does the decoder differ from libjpeg itself (CMYK it converts on its own).
            if (ComponentsOf(P.Layout) < 4) {
                EXPECT_TRUE(LibjpegDecode(Data, Scale) == Full.Pixels) << "not libjpeg's own pixels";
            }
        }
        // Every layout and script leaves something out at 1/8 (a 1 x 1 picture has one block
        // of each component, which libjpeg still scales).
        EXPECT_GT(DroppedAtEighth(Data), 0);

        // The thumbnail path, at boxes on both sides of every change of scale (331 x 263 is
        // decoded at 1/8 up to a box of 32, 1/4 up to 65, 1/2 up to 131) and at both ends.
        const std::string File = Dir.File("p.jpg");
        WriteFile(File, Data);
        TJPEGImage Full, Dropping;
        Full.SetDropUnusedScans(false);
        for (int Box : {31, 32, 33, 48, 65, 66, 100, 131, 132, 200, 255}) {
            SCOPED_TRACE(Box);
            const TThumbBox ThumbBox{Box, Box, Box, Box};
            TJpegProbe Probe;
            bool Failed = false;
            std::unique_ptr<TBitmap> A(MakeThumbImage(Full, File, ThumbBox, Probe, Failed));
            std::unique_ptr<TBitmap> B(MakeThumbImage(Dropping, File, ThumbBox, Probe, Failed));
            ASSERT_TRUE(A && B);
            ASSERT_EQ(A->Width(), B->Width());
            ASSERT_EQ(A->Height(), B->Height());
            for (int Y = 0; Y < A->Height(); ++Y)
                ASSERT_EQ(std::memcmp(A->ScanLine(Y), B->ScanLine(Y), static_cast<size_t>(A->Width()) * 3), 0) << Y;
        }
    }
}

namespace {

// Offsets of every scan header of Data.
std::vector<long> ScanHeaders(const TBytes& Data)
{
    std::vector<long> R;
    for (long P = FindMarker(Data, 0xDA); P >= 0; P = FindMarker(Data, 0xDA, P + 2))
        R.push_back(P);
    return R;
}

// Data with its scans (each header with the tables before it, up to the next scan) in Order.
TBytes Reordered(const TBytes& Data, const std::vector<int>& Order)
{
    const std::vector<long> Scans = ScanHeaders(Data);
    // A scan begins with the tables written for it between the previous scan's data and its header.
    std::vector<long> Begin{Scans[0]};
    for (size_t i = 1; i < Scans.size(); ++i) {
        const long Tables = FindMarker(Data, 0xC4, Scans[i - 1] + 2);
        Begin.push_back(Tables >= 0 && Tables < Scans[i] ? Tables : Scans[i]);
    }
    const long End = static_cast<long>(Data.size()) - 2;
    TBytes R(Data.begin(), Data.begin() + Begin[0]);
    for (int i : Order) {
        const long To = static_cast<size_t>(i) + 1 < Begin.size() ? Begin[static_cast<size_t>(i) + 1] : End;
        R.insert(R.end(), Data.begin() + Begin[static_cast<size_t>(i)], Data.begin() + To);
    }
    R.insert(R.end(), Data.end() - 2, Data.end());
    return R;
}

} // namespace

TEST(JpegScanFilter, OddAndDamagedFilesEndAsTheFullDecodeEnds)
{
    const TBytes Good = Encode({"", TLayout::S444, {}, 96, 80});
    const std::vector<long> Scans = ScanHeaders(Good);
    ASSERT_EQ(Scans.size(), 10u); // the standard script of three components

    TBytes Unknown = Good; // a marker libjpeg does not know, inside a scan that is left out
    Unknown.insert(Unknown.begin() + Scans[1] + 30, {0xFF, 0x02});
    TBytes Stranger = Good; // the last scan names a component the frame does not have
    Stranger[static_cast<size_t>(Scans.back()) + 5] = 9;
    TBytes BadRange = Good; // a luma AC scan whose band ends past the 64 coefficients
    BadRange[static_cast<size_t>(Scans[1]) + 8] = 0x50;
    TBytes Repeated(Good.begin(), Good.end() - 2); // the last scan again and again: 1010 scans
    for (int i = 0; i < 1000; ++i)
        Repeated.insert(Repeated.end(), Good.begin() + Scans.back(), Good.end() - 2);
    Repeated.insert(Repeated.end(), {0xFF, 0xD9});
    TJpegFixture Arithmetic{96, 80, TFixtureColor::Rgb, true, 90, {}};
    Arithmetic.Arithmetic = true;

    struct Case {
        const char* Name;
        TBytes Data;
        bool Loads;
    };
    const Case Cases[] = {
        {"cut in the last scan", TBytes(Good.begin(), Good.end() - 40), true},
        {"cut in a luma AC scan", TBytes(Good.begin(), Good.begin() + Scans[4] + 200), true},
        {"cut in a scan header", TBytes(Good.begin(), Good.begin() + Scans[4] + 7), false},
        {"cut in the first scan", TBytes(Good.begin(), Good.begin() + Scans[0] + 100), true},
        {"a luma AC scan before the first DC scan", Reordered(Good, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}), true},
        {"the DC refinement last", Reordered(Good, {0, 1, 2, 3, 4, 5, 7, 8, 9, 6}), true},
        {"the AC refinements first", Reordered(Good, {0, 7, 8, 9, 1, 2, 3, 4, 5, 6}), true},
        {"an unknown marker in a luma AC scan", Unknown, false},
        {"a scan of a component the frame lacks", Stranger, false},
        {"a band past the 64 coefficients", BadRange, false},
        {"1010 scans", Repeated, false},
        {"arithmetic coding", MakeJpeg(Arithmetic), true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (TJPEGScale Scale : {jsFullSize, jsEighth}) {
            const TOutcome Full = DecodeBytes(C.Data, Scale, false);
            EXPECT_EQ(Full.Error.empty(), C.Loads) << Full.Error;
            ExpectSame(Full, DecodeBytes(C.Data, Scale, true));
        }
    }
    EXPECT_EQ(DecodeBytes(Repeated, jsEighth, true).Error, "JPEG error: the file has more than 1000 scans");
}

TEST(JpegScanFilter, DamageOnlyInScansLeftOutNoLongerStopsTheDecode)
{
    const TBytes Good = Encode({"", TLayout::S444, {}, 96, 80});
    const std::vector<long> Scans = ScanHeaders(Good);
    // The luma's first AC scan names a Huffman table the file never defines.
    TBytes Damaged = Good;
    Damaged[static_cast<size_t>(Scans[1]) + 6] = 0x03;
    const TOutcome Full = DecodeBytes(Damaged, jsEighth, false);
    EXPECT_NE(Full.Error, "");
    // At 1/8 that scan is left out: the picture is what the undamaged file gives.
    ExpectSame(DecodeBytes(Good, jsEighth, false), DecodeBytes(Damaged, jsEighth, true));
    // At the scales that need it, the damage still ends the decode.
    ExpectSame(DecodeBytes(Damaged, jsQuarter, false), DecodeBytes(Damaged, jsQuarter, true));
    EXPECT_NE(DecodeBytes(Damaged, jsQuarter, true).Error, "");
}
