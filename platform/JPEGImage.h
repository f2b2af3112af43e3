// The JPEG image object: reads one JPEG file's header, decodes it at 1/1, 1/2, 1/4 or 1/8 into
// 24-bit bitmaps, and encodes a bitmap back into a JPEG file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Types.h"

enum class TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
using enum TJPEGScale;

// A picture refused because it would pass one of the limits below: a file that costs too
// much is handled like one that cannot be loaded.
class EJPEGLimit : public EJPEG {
public:
    using EJPEG::EJPEG;
};

// A file that could not be read to its end as it was when its header was read: the system
// refused a read (the reason is in the message), or the file was cut or replaced meanwhile.
// Like a limit, it is that file's load failure, never a picture made of what was read.
class EJPEGRead : public EJPEG {
public:
    using EJPEG::EJPEG;
};

// A decode that could never be given its memory within what the process may use (the shared
// decode budget): a limit of this machine or container, not of the file.
class EJPEGMemory : public EJPEGLimit {
public:
    using EJPEGLimit::EJPEGLimit;
};
inline const char NotEnoughMemoryText[] = "There is not enough memory to read it";

// The reason texts of EJPEGRead.
std::string ReadFailureText(const std::string& SystemReason);
inline const char ChangedWhileReadText[] = "The file changed while it was read";

class TJPEGImage : public TObject {
public:
    // Limits that keep hostile files from taking the program down; real photos stay far below.
    //
    // One picture's whole decode: the bitmap, libjpeg's buffers (for a progressive file its
    // coefficients, 128 bytes per block) and the input chunk together.
    static constexpr std::int64_t MaxPictureBytes = std::int64_t(1) << 30;
    // Scans consumed times the frame's coefficient blocks. Every scan walks all blocks of its
    // components, a few nanoseconds each even when the scan holds no data, so a file of a few
    // kilobytes can claim a large frame and thousands of scans. A 50-megapixel 4:4:4 photo has
    // 2.3 million blocks, 23 million for its usual ten progressive scans; this allows it 57
    // scans, a 100-megapixel one 28, and stops any file after a second or so. Blocks of an
    // arithmetic-coded file count 16 times (see FrameCost): a 50-megapixel 4:2:0 one may have
    // 7 scans, and such files are rare.
    static constexpr std::int64_t MaxScanBlocks = std::int64_t(1) << 27;
    static constexpr int MaxScans = 1000;
    // Coefficient blocks a Huffman-coded file may claim per byte of its own (one bit a block),
    // once its decode is large enough to reserve memory.
    static constexpr std::int64_t MaxBlocksPerByte = 8;
    // A decode that needs less than this (or than an eighth of the shared budget, if less)
    // goes ahead at once; a larger one first takes its share of the memory budget that decodes
    // on all threads share (TDecodeBudget::Shared), and fails when it could never fit there.
    static constexpr std::int64_t SmallDecodeBytes = std::int64_t(64) << 20;
    // How much of the file the decoder sees at a time.
    static constexpr std::size_t InputChunk = 64 * 1024;

    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // The decode scale; it changes Width and Height of a loaded file at once.
    TJPEGScale Scale() const { return scale_; }
    void SetScale(TJPEGScale S) { scale_ = S; }
    // Whether DecodeTo leaves out of a progressive file the scans whose coefficients the scale
    // never uses (see JpegScanFilter.h); the pixels are the same either way. On by default.
    bool DropUnusedScans() const { return dropUnusedScans_; }
    void SetDropUnusedScans(bool Drop) { dropUnusedScans_ = Drop; }

    // Releases the previous picture, then parses the file's header; the pixel data is read by
    // DecodeTo. LoadFromFile keeps the file open until the next load; LoadFromStream reads from
    // the stream's position on and the stream must stay alive and unchanged until the next
    // load or Assign. A file that cannot be opened (anything but a regular file included) or
    // read, a header that is not valid JPEG, or a picture that would pass the limits even at
    // 1/8 raises EJPEG (EJPEGLimit for the limits, EJPEGRead for a read the system refused);
    // the object is then empty.
    void LoadFromFile(const std::string& FileName);
    void LoadFromStream(TStream& Stream);
    // LoadFromFile of a file already open, read from its position on; the object keeps it
    // (and it stays readable through the caller's pointer) until the next load.
    void LoadFromFile(std::unique_ptr<TFileStream> File);

    bool Empty() const { return !source_ && data_.empty() && !bitmap_; }
    // Size of the picture at the current scale (libjpeg's scaled size, rounded up); 0 when empty.
    int Width() const;
    int Height() const;
    // Size of the loaded file's frame (at 1/1) as its header gives it; 0 when nothing is loaded.
    int FrameWidth() const { return source_ ? widths_[0] : 0; }
    int FrameHeight() const { return source_ ? heights_[0] : 0; }
    // Whether the loaded file is progressive (its scans refine the whole picture in turn).
    bool Progressive() const { return source_ && progressive_; }

    // Decodes the loaded file at the current scale into Dest, resizing it to Width x Height.
    // Corrupt entropy data only warns (the rest comes out grey); fatal errors raise EJPEG, and
    // a picture that would pass the limits at this scale raises EJPEGLimit before Dest is
    // touched. A refused read, or a file whose size is no longer the one its header was read
    // at (before or after the pixels), raises EJPEGRead. After Assign, Dest becomes a copy of the assigned bitmap.
    void DecodeTo(TBitmap& Dest);
    // Decodes and copies the picture onto Canvas with its top-left at (X, Y).
    void Draw(TCanvas& Canvas, int X, int Y);

    // Takes a copy of Source as the picture; the JPEG data is made by Compress or SaveToStream.
    void Assign(const TBitmap& Source);
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int Q) { quality_ = Q; }
    // Encodes the assigned bitmap (24-bit, libjpeg's defaults at CompressionQuality).
    void Compress();
    // Writes the JPEG data: the loaded file as it is, or the assigned bitmap compressed (first,
    // if that has not been done).
    void SaveToStream(TStream& Stream);

    // The JPEG data made by Compress; empty otherwise (a loaded file is never held whole).
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    void Release();
    void ParseHeader();
    int ScaleIndex() const { return static_cast<int>(scale_); }

    TJPEGScale scale_ = jsFullSize;
    int quality_ = 90;
    bool dropUnusedScans_ = true;
    // The loaded file: the stream it is read from, owned when opened by LoadFromFile.
    std::unique_ptr<TFileStream> file_;
    TStream* source_ = nullptr;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0; // the stream's size when the header was read
    // Output size at 1/1, 1/2, 1/4, 1/8, as libjpeg computes it for the loaded header.
    int widths_[4] = {};
    int heights_[4] = {};
    std::int64_t blocks_ = 0;     // coefficient blocks of the frame
    bool progressive_ = false;
    std::int64_t coefBytes_ = 0;  // the whole-frame coefficient buffer of a multi-scan file
    std::int64_t frameBlocks_ = 0;  // blocks of the frame, unweighted
    std::int64_t describable_ = -1; // the most blocks the file's bytes can code; -1 no bound
    std::vector<std::uint8_t> data_;
    std::unique_ptr<TBitmap> bitmap_;
};

// Bytes of a 24-bit bitmap of W x H, rows padded to 4 bytes.
inline std::int64_t BitmapBytes(std::int64_t W, std::int64_t H) { return ((W * 3 + 3) & ~std::int64_t(3)) * H; }
