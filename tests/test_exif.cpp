// Upright camera photos: the orientation tag of a JPEG's Exif block and the pixel routine that
// applies it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <memory>

#include "app/main.h"
#include "app/Pixels.h"
#include "platform/Bitmap.h"
#include "platform/ExifOrientation.h"
#include "platform/Forms.h"
#include "platform/JPEGImage.h"
#include "platform/Picture.h"
#include "platform/Streams.h"
#include "tests/support/BitmapCompare.h"
#include "tests/support/JpegFixtures.h"

namespace {

// An Exif APP1 body holding IFD0 with a camera make and then the orientation entry.
struct TExifBlock {
    bool BigEndian = false;
    int Orientation = 6;
    std::uint16_t Type = 3;    // SHORT
    std::uint32_t Count = 1;
    std::uint32_t IfdOffset = 8;
    bool WithOrientation = true;
};

TBytes ExifBody(const TExifBlock& Block)
{
    TBytes B = {'E', 'x', 'i', 'f', 0, 0};
    auto U16 = [&](std::uint32_t V) {
        if (Block.BigEndian)
            B.insert(B.end(), {Byte(V >> 8), Byte(V)});
        else
            B.insert(B.end(), {Byte(V), Byte(V >> 8)});
    };
    auto U32 = [&](std::uint32_t V) {
        if (Block.BigEndian) {
            U16(V >> 16);
            U16(V & 0xFFFF);
        } else {
            U16(V & 0xFFFF);
            U16(V >> 16);
        }
    };
    if (Block.BigEndian)
        B.insert(B.end(), {'M', 'M', 0, '*'});
    else
        B.insert(B.end(), {'I', 'I', '*', 0});
    U32(Block.IfdOffset);
    U16(Block.WithOrientation ? 2 : 1);
    U16(0x010F); // Make, ASCII, 4 bytes held in the entry itself
    U16(2);
    U32(4);
    B.insert(B.end(), {'C', 'a', 'm', 0});
    if (Block.WithOrientation) {
        U16(0x0112);
        U16(Block.Type);
        U32(Block.Count);
        U16(static_cast<std::uint32_t>(Block.Orientation));
        U16(0);
    }
    U32(0); // no next IFD
    return B;
}

// Offset of the orientation entry's end in the body built above.
constexpr std::size_t OrientationEntryEnd = 6 + 8 + 2 + 12 + 12;

int OfSegment(const TBytes& Body, std::size_t Length)
{
    return ExifOrientationOfSegment(Body.data(), Length);
}
int OfSegment(const TBytes& Body) { return OfSegment(Body, Body.size()); }

// Jpeg with an APP1 segment holding Body inserted at At (by default right after SOI).
TBytes WithApp1(const TBytes& Jpeg, const TBytes& Body, long At = 2)
{
    const std::size_t Length = Body.size() + 2;
    TBytes Segment = {0xFF, 0xE1, Byte(Length >> 8), Byte(Length)};
    Segment.insert(Segment.end(), Body.begin(), Body.end());
    TBytes Result = Jpeg;
    Result.insert(Result.begin() + At, Segment.begin(), Segment.end());
    return Result;
}

// The orientation of a JPEG file's bytes, read from a stream and from the buffer alike.
int OfStream(const TBytes& Data)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Data.data(), static_cast<long>(Data.size()));
    Stream.SetPosition(0);
    const int FromStream = ReadExifOrientation(Stream);
    // An exact copy, so that the sanitizer build sees any read past the end.
    const TBytes Copy(Data);
    EXPECT_EQ(ExifOrientationOfJpeg(Copy.data(), Copy.size()), FromStream);
    return FromStream;
}

// A 4 x 2 white picture with a red top-left corner.
TBytes RedCornerJpeg()
{
    TJpegFixture Fixture;
    Fixture.Width = 4;
    Fixture.Height = 2;
    Fixture.Quality = 100;
    Fixture.Sample = [](int X, int Y, int C) { return X == 0 && Y == 0 && C != 0 ? 0 : 255; };
    return MakeJpeg(Fixture);
}

// A bitmap whose pixel (x, y) holds the letter 'a' + y * W + x in each channel.
TBitmap* Lettered(TBitmap& B, int W, int H)
{
    B.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            std::memset(B.ScanLine(y) + x * 3, 'a' + y * W + x, 3);
    return &B;
}

// The letters of B row by row, rows separated by "/"; a channel that disagrees shows as "?".
std::string Letters(const TBitmap& B)
{
    std::string S;
    for (int y = 0; y < B.Height(); ++y) {
        if (y > 0)
            S += '/';
        for (int x = 0; x < B.Width(); ++x) {
            const Byte* P = B.ScanLine(y) + x * 3;
            S += P[0] == P[1] && P[1] == P[2] ? static_cast<char>(P[0]) : '?';
        }
    }
    return S;
}

} // namespace

TEST(ExifOrientationOfSegment, ReadsEveryValueInBothByteOrders)
{
    for (bool BigEndian : {false, true})
        for (int Orientation = 1; Orientation <= 8; ++Orientation) {
            TExifBlock Block;
            Block.BigEndian = BigEndian;
            Block.Orientation = Orientation;
            EXPECT_EQ(OfSegment(ExifBody(Block)), Orientation) << "big endian " << BigEndian;
        }
}

TEST(ExifOrientationOfSegment, MalformedBlocksCountAsUpright)
{
    struct TCase {
        const char* What;
        TExifBlock Block;
    };
    std::vector<TCase> Cases;
    auto Add = [&](const char* What, auto Change) {
        for (bool BigEndian : {false, true}) {
            TExifBlock Block;
            Block.BigEndian = BigEndian;
            Change(Block);
            Cases.push_back({What, Block});
        }
    };
    Add("value 0", [](TExifBlock& B) { B.Orientation = 0; });
    Add("value 9", [](TExifBlock& B) { B.Orientation = 9; });
    Add("value 0xFFFF", [](TExifBlock& B) { B.Orientation = 0xFFFF; });
    Add("type LONG", [](TExifBlock& B) { B.Type = 4; });
    Add("tag count 0", [](TExifBlock& B) { B.Count = 0; });
    Add("tag count 2", [](TExifBlock& B) { B.Count = 2; });
    Add("no orientation tag", [](TExifBlock& B) { B.WithOrientation = false; });
    Add("IFD at the block's end", [](TExifBlock& B) { B.IfdOffset = 8 + 2 + 24 + 4; });
    Add("IFD one byte before the end", [](TExifBlock& B) { B.IfdOffset = 8 + 2 + 24 + 3; });
    Add("IFD far outside", [](TExifBlock& B) { B.IfdOffset = 0xFFFFFFF0u; });
    for (const TCase& C : Cases)
        EXPECT_EQ(OfSegment(ExifBody(C.Block)), 1) << C.What << ", big endian " << C.Block.BigEndian;
}

TEST(ExifOrientationOfSegment, ABlockCutShortCountsAsUpright)
{
    for (bool BigEndian : {false, true}) {
        TExifBlock Block;
        Block.BigEndian = BigEndian;
        Block.Orientation = 8;
        const TBytes Body = ExifBody(Block);
        for (std::size_t Length = 0; Length < OrientationEntryEnd; ++Length)
            EXPECT_EQ(OfSegment(TBytes(Body.begin(), Body.begin() + Length)), 1) << "length " << Length;
        // The bytes after the entry (the next IFD's offset) are not needed.
        EXPECT_EQ(OfSegment(TBytes(Body.begin(), Body.begin() + OrientationEntryEnd)), 8);
    }
}

TEST(ExifOrientationOfSegment, WrongSignatureOrByteOrderCountsAsUpright)
{
    TBytes Body = ExifBody({});
    for (auto [At, Value] : {std::pair{5, 'X'}, {0, 'e'}, {6, 'M'}, {8, 0}, {9, '*'}}) {
        TBytes Changed = Body;
        Changed[At] = static_cast<Byte>(Value);
        EXPECT_EQ(OfSegment(Changed), 1) << "byte " << At;
    }
}

TEST(ReadExifOrientation, FindsTheExifSegmentAmongTheMarkers)
{
    const TBytes Jpeg = RedCornerJpeg();
    ASSERT_EQ(FindMarker(Jpeg, 0xE0), 2); // libjpeg writes JFIF's APP0 first
    const long AfterApp0 = 2 + 2 + (Jpeg[4] << 8 | Jpeg[5]);
    const TBytes Exif = ExifBody({});
    const TBytes Xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'x', 0};

    EXPECT_EQ(OfStream(Jpeg), 1);
    EXPECT_EQ(OfStream(WithApp1(Jpeg, Exif)), 6);
    EXPECT_EQ(OfStream(WithApp1(Jpeg, Exif, AfterApp0)), 6);
    EXPECT_EQ(OfStream(WithApp1(WithApp1(Jpeg, Exif), Xmp)), 6);
    // Only the first Exif block counts.
    TExifBlock Three;
    Three.Orientation = 3;
    EXPECT_EQ(OfStream(WithApp1(WithApp1(Jpeg, Exif), ExifBody(Three))), 3);
    // An Exif block after the frame header is not looked at.
    EXPECT_EQ(OfStream(WithApp1(Jpeg, Exif, FindMarker(Jpeg, 0xDA))), 1);
}

TEST(ReadExifOrientation, NeverReadsPastTheData)
{
    const std::size_t SegmentEnd = 2 + 4 + ExifBody({}).size();
    const TBytes Data = WithApp1(RedCornerJpeg(), ExifBody({}));
    // Cut anywhere inside the Exif segment, even after the orientation entry (the segment's
    // length then claims more than the file holds), the file gives 1.
    for (std::size_t Size = 0; Size < SegmentEnd; ++Size)
        EXPECT_EQ(OfStream(TBytes(Data.begin(), Data.begin() + Size)), 1) << "size " << Size;
    EXPECT_EQ(OfStream(TBytes(Data.begin(), Data.begin() + SegmentEnd)), 6);
    // Not a JPEG file, and an APP1 length below 2.
    EXPECT_EQ(OfStream(TBytes(Data.begin() + 2, Data.end())), 1);
    TBytes ShortLength = Data;
    ShortLength[4] = 0;
    ShortLength[5] = 1;
    EXPECT_EQ(OfStream(ShortLength), 1);
}

TEST(ReadExifOrientation, AFileThatCannotBeOpenedCountsAsUpright)
{
    TScratchDir Dir;
    EXPECT_EQ(ExifOrientationOfFile(Dir.File("missing.jpg")), 1);
    EXPECT_EQ(ExifOrientationOfFile(Dir.Path()), 1);
    WriteFile(Dir.File("turned.jpg"), WithApp1(RedCornerJpeg(), ExifBody({})));
    EXPECT_EQ(ExifOrientationOfFile(Dir.File("turned.jpg")), 6);
}

TEST(ApplyExifOrientation, TurnsAndMirrorsEachOfTheEight)
{
    // Stored as  a b c
    //            d e f
    const char* Upright[9] = {
        "abc/def", "abc/def", "cba/fed", "fed/cba", "def/abc", "ad/be/cf", "da/eb/fc", "fc/eb/da", "cf/be/ad",
    };
    for (int Orientation = 0; Orientation <= 9; ++Orientation) {
        TBitmap B;
        ApplyExifOrientation(*Lettered(B, 3, 2), Orientation);
        EXPECT_EQ(Letters(B), Upright[Orientation % 9 == 0 ? 1 : Orientation]) << "orientation " << Orientation;
    }
}

TEST(ApplyExifOrientation, HandlesSingleRowsAndColumns)
{
    TBitmap Row;
    ApplyExifOrientation(*Lettered(Row, 4, 1), 6);
    EXPECT_EQ(Letters(Row), "a/b/c/d");
    TBitmap Column;
    ApplyExifOrientation(*Lettered(Column, 1, 3), 6);
    EXPECT_EQ(Letters(Column), "cba");
    ApplyExifOrientation(*Lettered(Column, 1, 3), 8);
    EXPECT_EQ(Letters(Column), "abc");
    TBitmap Empty;
    ApplyExifOrientation(Empty, 6);
    EXPECT_TRUE(Empty.Empty());
}

TEST(ApplyExifOrientation, RoundTripsThroughTheInverse)
{
    // 6 and 8 undo each other; every other orientation is its own inverse.
    const int Inverse[9] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
    for (int Orientation = 1; Orientation <= 8; ++Orientation) {
        TBitmap B;
        Lettered(B, 5, 3);
        ApplyExifOrientation(B, Orientation);
        ApplyExifOrientation(B, Inverse[Orientation]);
        TBitmap Original;
        EXPECT_EQ(Letters(B), Letters(*Lettered(Original, 5, 3))) << "orientation " << Orientation;
    }
}

namespace {

// The corner (bit 0 right, bit 1 bottom) that is reddest: JPEG blurs the colours of so small
// a picture, but the red corner stays the reddest.
int RedCorner(const TBitmap& B)
{
    int Best = -1, BestRedness = -1000;
    for (int Corner = 0; Corner < 4; ++Corner) {
        const int X = Corner & 1 ? B.Width() - 1 : 0, Y = Corner & 2 ? B.Height() - 1 : 0;
        const Byte* P = B.ScanLine(Y) + X * 3;
        const int Redness = P[2] - (P[0] + P[1]) / 2;
        if (Redness > BestRedness)
            Best = Corner, BestRedness = Redness;
    }
    return Best;
}

class UprightPhoto : public ::testing::Test {
protected:
    void SetUp() override
    {
        F = CreateForm<TfrmMain>();
        F->MaxThumbW = 255;
        F->MaxThumbH = 255;
        SetMessageBoxHandler([](const std::string&, const std::string& Text) { FAIL() << Text; });
    }
    void TearDown() override
    {
        SetMessageBoxHandler({});
        F.reset();
    }
    std::string Write(const std::string& Name, const TBytes& Data)
    {
        WriteFile(Dir.File(Name), Data);
        return Dir.File(Name);
    }
    std::unique_ptr<TBitmap> Thumb(const std::string& File) { return std::unique_ptr<TBitmap>(F->ThumbImage(File)); }

    TScratchDir Dir;
    TFormPtr<TfrmMain> F;
};

} // namespace

// The thumbnail made at import and the preview both show the photo upright.
TEST_F(UprightPhoto, ThumbnailAndPreviewComeOutUprightForEachOrientation)
{
    // Where the stored top-left corner shows in the upright picture.
    const int Corner[9] = {0, 0, 1, 3, 2, 0, 1, 3, 2};
    const TBytes Plain = RedCornerJpeg();
    for (bool BigEndian : {false, true})
        for (int Orientation = 1; Orientation <= 8; ++Orientation) {
            TExifBlock Block;
            Block.BigEndian = BigEndian;
            Block.Orientation = Orientation;
            const std::string File = Write("turned.jpg", WithApp1(Plain, ExifBody(Block)));
            const bool Swapped = Orientation >= 5;
            const std::string What = "orientation " + std::to_string(Orientation) + (BigEndian ? ", MM" : ", II");

            const auto T = Thumb(File);
            ASSERT_TRUE(T) << What;
            EXPECT_EQ(T->Width(), Swapped ? 2 : 4) << What;
            EXPECT_EQ(T->Height(), Swapped ? 4 : 2) << What;
            EXPECT_EQ(RedCorner(*T), Corner[Orientation]) << What;

            TPicture Preview;
            Preview.LoadFromFile(File);
            ASSERT_EQ(Preview.Width(), Swapped ? 2 : 4) << What;
            ASSERT_EQ(Preview.Height(), Swapped ? 4 : 2) << What;
            EXPECT_EQ(RedCorner(*Preview.Graphic()), Corner[Orientation]) << What;
        }
}

// Without the tag, with orientation 1 or with a broken block, a photo gives exactly the pixels
// it gave before orientations were read: the decoded picture shrunk into the box.
TEST_F(UprightPhoto, WithoutAUsableTagThePixelsAreUnchanged)
{
    TJpegFixture Fixture;
    Fixture.Width = 600;
    Fixture.Height = 400;
    const TBytes Plain = MakeJpeg(Fixture);
    TExifBlock CountZero, OutsideOffset, WrongType;
    CountZero.Count = 0;
    OutsideOffset.IfdOffset = 4000;
    WrongType.Type = 4;
    TExifBlock One;
    One.Orientation = 1;
    TBytes Body = ExifBody({});
    const std::vector<TBytes> Files = {
        Plain,
        WithApp1(Plain, ExifBody(One)),
        WithApp1(Plain, ExifBody(CountZero)),
        WithApp1(Plain, ExifBody(OutsideOffset)),
        WithApp1(Plain, ExifBody(WrongType)),
        WithApp1(Plain, TBytes(Body.begin(), Body.begin() + OrientationEntryEnd - 1)), // cut short
    };

    // Today's thumbnail: decoded at full size (600 x 400 is not twice 255 x 255 both ways),
    // then shrunk into the box.
    TJPEGImage Jpeg;
    Jpeg.SetScale(jsFullSize);
    const std::string PlainFile = Write("plain.jpg", Plain);
    Jpeg.LoadFromFile(PlainFile);
    TBitmap Decoded, Expected;
    Jpeg.DecodeTo(Decoded);
    Expected.SetSize(255, 170);
    ShrinkBitmap(Decoded, Expected);
    // Today's preview: the file as the image reader decodes it.
    TBitmap Full;
    Full.AssignQImage(QImage(QString::fromStdString(PlainFile)));

    for (std::size_t i = 0; i < Files.size(); ++i) {
        const std::string File = Write("photo" + std::to_string(i) + ".jpg", Files[i]);
        const auto T = Thumb(File);
        ASSERT_TRUE(T);
        EXPECT_TRUE(SamePixels(*T, Expected)) << "file " << i;
        TPicture Preview;
        Preview.LoadFromFile(File);
        EXPECT_TRUE(SamePixels(*Preview.Graphic(), Full)) << "file " << i;
    }
}
