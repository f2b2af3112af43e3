// The JPEG image object: holds one JPEG file in memory, decodes it at 1/1, 1/2, 1/4 or 1/8
// into 24-bit bitmaps, and encodes a bitmap back into a JPEG file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Streams.h"
#include "platform/Types.h"

enum class TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
using enum TJPEGScale;

class TJPEGImage : public TObject {
public:
    // Limits that keep hostile files from taking the program down; real photos stay far below.
    static constexpr std::int64_t MaxBitmapBytes = std::int64_t(512) << 20;   // one decoded bitmap
    static constexpr long MaxDecoderMemory = 1L << 30;                         // libjpeg's own buffers
    static constexpr int MaxScans = 1000;                                      // progressive scans
    static constexpr std::int64_t MaxFileBytes = std::int64_t(2) << 30;       // one JPEG file

    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // The decode scale; it changes Width and Height of a loaded file at once.
    TJPEGScale Scale() const { return scale_; }
    void SetScale(TJPEGScale S) { scale_ = S; }

    // Reads the whole file (or the rest of the stream) and parses its header. A file that cannot
    // be read, a header that is not valid JPEG, or a picture whose bitmap at the current scale
    // would exceed MaxBitmapBytes raises EJPEG; the object is then empty.
    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(TStream& Stream);

    bool Empty() const { return data_.empty() && !bitmap_; }
    // Size of the picture at the current scale (libjpeg's scaled size, rounded up); 0 when empty.
    int Width() const;
    int Height() const;

    // Decodes the loaded file at the current scale into Dest, resizing it to Width x Height.
    // Corrupt entropy data only warns (the rest comes out grey); fatal errors raise EJPEG.
    // After Assign, Dest becomes a copy of the assigned bitmap.
    void DecodeTo(TBitmap& Dest);
    // Decodes and copies the picture onto Canvas with its top-left at (X, Y).
    void Draw(TCanvas& Canvas, int X, int Y);

    // Takes a copy of Source as the picture; the JPEG data is made by Compress or SaveToStream.
    void Assign(const TBitmap& Source);
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int Q) { quality_ = Q; }
    // Encodes the assigned bitmap (24-bit, libjpeg's defaults at CompressionQuality).
    void Compress();
    // Writes the JPEG data, compressing the assigned bitmap first if that has not been done.
    void SaveToStream(TStream& Stream);

    // The JPEG file held, empty when there is none.
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    void ParseHeader();
    int ScaleIndex() const { return static_cast<int>(scale_); }

    TJPEGScale scale_ = jsFullSize;
    int quality_ = 90;
    std::vector<std::uint8_t> data_;
    // Output size at 1/1, 1/2, 1/4, 1/8, as libjpeg computes it for the loaded header.
    int widths_[4] = {};
    int heights_[4] = {};
    std::unique_ptr<TBitmap> bitmap_;
};

// Bytes of a 24-bit bitmap of W x H, rows padded to 4 bytes.
inline std::int64_t BitmapBytes(std::int64_t W, std::int64_t H) { return ((W * 3 + 3) & ~std::int64_t(3)) * H; }
