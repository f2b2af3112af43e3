#include "platform/ExifOrientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/ChunkedReader.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace {

constexpr int Upright = 1;
constexpr Word OrientationTag = 0x0112;
constexpr Word TypeShort = 3;
constexpr std::size_t ExifSignatureSize = 6; // "Exif\0\0"
constexpr std::size_t IfdEntrySize = 12;

// Reads of the TIFF block in its own byte order; callers check the bounds first.
struct TTiffReader {
    const Byte* Data;
    bool BigEndian;
    Word U16(std::size_t At) const
    {
        return BigEndian ? static_cast<Word>(Data[At] << 8 | Data[At + 1])
                         : static_cast<Word>(Data[At + 1] << 8 | Data[At]);
    }
    std::uint32_t U32(std::size_t At) const
    {
        const std::uint32_t Hi = U16(At), Lo = U16(At + 2);
        return BigEndian ? Hi << 16 | Lo : Lo << 16 | Hi;
    }
};

} // namespace

int ExifOrientationOfSegment(const Byte* Body, std::size_t Length)
{
    if (Length < ExifSignatureSize || std::memcmp(Body, "Exif\0\0", ExifSignatureSize) != 0)
        return Upright;
    const Byte* Tiff = Body + ExifSignatureSize;
    const std::size_t Size = Length - ExifSignatureSize;
    if (Size < 8)
        return Upright;
    TTiffReader R{Tiff, false};
    if (std::memcmp(Tiff, "MM\0*", 4) == 0)
        R.BigEndian = true;
    else if (std::memcmp(Tiff, "II*\0", 4) != 0)
        return Upright;

    // Every offset is compared with what is left of the block, so no sum can wrap.
    const std::uint32_t Ifd = R.U32(4);
    if (Ifd > Size || Size - Ifd < 2)
        return Upright;
    const std::size_t Count = R.U16(Ifd);
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t Entry = Ifd + 2 + i * IfdEntrySize;
        if (Size - Entry < IfdEntrySize)
            return Upright;
        if (R.U16(Entry) != OrientationTag)
            continue;
        // One SHORT sits in the first two bytes of the value field, in either byte order.
        if (R.U16(Entry + 2) != TypeShort || R.U32(Entry + 4) != 1)
            return Upright;
        const int Value = R.U16(Entry + 8);
        return Value >= 1 && Value <= 8 ? Value : Upright;
    }
    return Upright;
}

namespace {

// Walks the markers of JPEG data read through Source, which offers Left() (bytes still to
// come), Read(Buffer, Count) and Skip(Count), each false when the data ends first, and
// Segment(Count), the next Count bytes as a pointer valid until the next call.
template <class TSource>
int WalkToExif(TSource& Source)
{
    Byte Soi[2];
    if (!Source.Read(Soi, 2) || Soi[0] != 0xFF || Soi[1] != 0xD8)
        return Upright;
    // The Exif block comes right after the start of the file in practice; a budget of steps
    // keeps a file of endless fill bytes or empty segments from being walked to its end.
    constexpr int Budget = 4096;
    for (int Steps = 0; Steps < Budget; ++Steps) {
        Byte Code = 0;
        if (!Source.Read(&Code, 1) || Code != 0xFF)
            return Upright;
        do {
            if (!Source.Read(&Code, 1))
                return Upright;
        } while (Code == 0xFF && ++Steps < Budget); // fill bytes
        if (Code == 0xFF)
            return Upright;
        if (Code == 0x01 || (Code >= 0xD0 && Code <= 0xD7))
            continue; // markers without a length field
        // Start of scan, end of image, a frame header (C0 to CF but DHT C4, JPG C8, DAC CC)
        // or a stray byte: the Exif block would have come before.
        const bool Frame = Code >= 0xC0 && Code <= 0xCF && Code != 0xC4 && Code != 0xC8 && Code != 0xCC;
        if (Code == 0xDA || Code == 0xD9 || Code == 0x00 || Frame)
            return Upright;
        Byte Len[2];
        if (!Source.Read(Len, 2))
            return Upright;
        const int Length = Len[0] << 8 | Len[1];
        if (Length < 2)
            return Upright;
        const std::size_t BodySize = static_cast<std::size_t>(Length - 2);
        if (Source.Left() < BodySize)
            return Upright;
        if (Code == 0xE1 && BodySize >= ExifSignatureSize) {
            const Byte* Body = Source.Segment(BodySize);
            if (!Body)
                return Upright;
            // The first Exif block decides; another kind of APP1 (XMP) is passed over.
            if (std::memcmp(Body, "Exif\0\0", ExifSignatureSize) == 0)
                return ExifOrientationOfSegment(Body, BodySize);
            continue;
        }
        if (!Source.Skip(BodySize))
            return Upright;
    }
    return Upright;
}

// The stream read through a buffer, so that the walk costs a system call per chunk.
class TStreamSource {
public:
    explicit TStreamSource(TStream& S) : reader_(S, 16 * 1024) {}
    std::size_t Left() const { return static_cast<std::size_t>(std::max<std::int64_t>(reader_.Left(), 0)); }
    bool Read(void* Buffer, std::size_t Count) { return reader_.Read(Buffer, Count); }
    bool Skip(std::size_t Count) { return reader_.Skip(static_cast<std::int64_t>(Count)); }
    const Byte* Segment(std::size_t Count)
    {
        segment_.resize(Count);
        return Read(segment_.data(), Count) ? segment_.data() : nullptr;
    }

private:
    TChunkedReader reader_;
    std::vector<Byte> segment_;
};

class TBufferSource {
public:
    TBufferSource(const Byte* Data, std::size_t Size) : data_(Data), left_(Size) {}
    std::size_t Left() const { return left_; }
    bool Read(void* Buffer, std::size_t Count)
    {
        const Byte* P = Segment(Count);
        if (P && Count > 0)
            std::memcpy(Buffer, P, Count);
        return P != nullptr;
    }
    bool Skip(std::size_t Count) { return Segment(Count) != nullptr; }
    const Byte* Segment(std::size_t Count)
    {
        if (left_ < Count)
            return nullptr;
        const Byte* P = data_;
        data_ += Count;
        left_ -= Count;
        return P;
    }

private:
    const Byte* data_;
    std::size_t left_;
};

} // namespace

int ReadExifOrientation(TStream& Stream)
{
    TStreamSource Source(Stream);
    return WalkToExif(Source);
}

int ExifOrientationOfJpeg(const Byte* Data, std::size_t Size)
{
    TBufferSource Source(Data, Size);
    return WalkToExif(Source);
}

int ExifOrientationOfFile(const std::string& FileName)
{
    try {
        TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
        return ReadExifOrientation(File);
    } catch (const EStreamError&) {
        // The picture's own loader reports a file it cannot read.
        return Upright;
    }
}

void ApplyExifOrientation(TBitmap& Bitmap, int Orientation)
{
    if (Orientation < 2 || Orientation > 8 || Bitmap.Empty())
        return;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    // Destination pixel (x, y) is source pixel (X0 + x*AX + y*BX, Y0 + x*AY + y*BY).
    struct TMap {
        int X0, Y0, AX, AY, BX, BY;
    };
    const TMap Maps[9] = {
        {},
        {0, 0, 1, 0, 0, 1},             // 1: as stored
        {W - 1, 0, -1, 0, 0, 1},        // 2: mirrored left to right
        {W - 1, H - 1, -1, 0, 0, -1},   // 3: turned half round
        {0, H - 1, 1, 0, 0, -1},        // 4: mirrored top to bottom
        {0, 0, 0, 1, 1, 0},             // 5: transposed
        {0, H - 1, 0, -1, 1, 0},        // 6: turned a quarter clockwise
        {W - 1, H - 1, 0, -1, -1, 0},   // 7: transposed across the other diagonal
        {W - 1, 0, 0, 1, -1, 0},        // 8: turned a quarter anticlockwise
    };
    const TMap& M = Maps[Orientation];

    TBitmap Source;
    Source.Assign(Bitmap);
    if (Orientation >= 5)
        Bitmap.SetSize(H, W);
    const Byte* Src = Source.ScanLine(0);
    const std::ptrdiff_t SrcRow = H > 1 ? Source.ScanLine(1) - Source.ScanLine(0) : 0;
    const std::ptrdiff_t StepX = M.AX * 3 + M.AY * SrcRow;
    const std::ptrdiff_t StepY = M.BX * 3 + M.BY * SrcRow;
    const int DW = Bitmap.Width(), DH = Bitmap.Height();
    Byte* Dst = Bitmap.ScanLine(0);
    const std::ptrdiff_t DstRow = DH > 1 ? Bitmap.ScanLine(1) - Bitmap.ScanLine(0) : 0;
    std::ptrdiff_t RowStart = M.X0 * 3 + M.Y0 * SrcRow;
    for (int y = 0; y < DH; ++y) {
        Byte* D = Dst + y * DstRow;
        std::ptrdiff_t S = RowStart;
        for (int x = 0; x < DW; ++x) {
            D[0] = Src[S];
            D[1] = Src[S + 1];
            D[2] = Src[S + 2];
            D += 3;
            S += StepX;
        }
        RowStart += StepY;
    }
}
