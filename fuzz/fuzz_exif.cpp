// The orientation tag from outside bytes: any JPEG prefix or APP1 body gives a value from 1 to
// 8, reading nothing beyond the data (the sanitizer build checks the reads).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/ExifOrientation.h"
#include "platform/Streams.h"
#include "tests/support/JpegFixtures.h"

// The same bytes are tried as a bare segment body, as a stream and as a whole file in memory. A
// trap reports a broken rule as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // A copy of exactly Size bytes, so that a read past the end is seen.
    const std::vector<std::uint8_t> Bytes(Data, Data + Size);
    const int FromSegment = ExifOrientationOfSegment(Bytes.data(), Bytes.size());
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), static_cast<long>(Bytes.size()));
    // Writing left the position at the end; without the rewind the reader would find no data.
    Stream.SetPosition(0);
    const int FromStream = ReadExifOrientation(Stream);
    // Both calls see the same file, so they must agree; the segment result reads the bytes
    // differently and is only checked for range.
    if (ExifOrientationOfJpeg(Bytes.data(), Bytes.size()) != FromStream)
        __builtin_trap();
    for (int Value : {FromSegment, FromStream})
        if (Value < 1 || Value > 8)
            __builtin_trap();

    // The sides differ so that a quarter turn shows: orientations 5 to 8 swap them and give width
    // 2, while 1 to 4 keep 3.
    TBitmap B;
    B.SetSize(3, 2);
    ApplyExifOrientation(B, FromStream);
    if (B.Width() != (FromStream >= 5 ? 2 : 3))
        __builtin_trap();
    return 0;
}

// Each byte order gives two seeds, the bare segment body and a JPEG containing it.
std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    TJpegFixture Fixture;
    Fixture.Width = 4;
    Fixture.Height = 2;
    const TBytes Jpeg = MakeJpeg(Fixture);
    for (const char* Order : {"II*\0", "MM\0*"}) {
        const bool Big = Order[0] == 'M';
        // The explicit lengths here and below keep the zero bytes, which would otherwise end the
        // text.
        std::string Body("Exif\0\0", 6);
        Body.append(Order, 4);
        // 0x0112 becomes 01 12 in big-endian order and 12 01 in little-endian.
        auto U16 = [&](unsigned V) {
            Body += Big ? static_cast<char>(V >> 8) : static_cast<char>(V);
            Body += Big ? static_cast<char>(V) : static_cast<char>(V >> 8);
        };
        auto U32 = [&](unsigned V) {
            U16(Big ? V >> 16 : V & 0xFFFF);
            U16(Big ? V & 0xFFFF : V >> 16);
        };
        // The directory's offset counts from the byte order mark, so 8 points just past this
        // field.
        U32(8);
        // One entry follows: the orientation tag, type 3 (16-bit), count 1, value 6 and two bytes
        // of padding. The final zero says that no further directory comes.
        U16(1);
        U16(0x0112);
        U16(3);
        U32(1);
        U16(6);
        U16(0);
        U32(0);
        Seeds.push_back(Body);
        // The segment length includes its own two bytes: a body of 32 gives 34, stored high byte
        // first in either byte order.
        const std::size_t Length = Body.size() + 2;
        // The new segment goes between the two-byte start marker and the rest of the JPEG.
        std::string File(Jpeg.begin(), Jpeg.begin() + 2);
        File += "\xFF\xE1";
        File += static_cast<char>(Length >> 8);
        File += static_cast<char>(Length);
        File += Body;
        File.append(Jpeg.begin() + 2, Jpeg.end());
        Seeds.push_back(File);
    }
    return Seeds;
}
