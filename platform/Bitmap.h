// A 24-bit device-independent bitmap: rows of B,G,R bytes padded to 4 bytes, top row first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Types.h"

class QImage;

enum class TPixelFormat { pfDevice, pf24bit };
using enum TPixelFormat;

class TBitmap : public TObject {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Resizes to W x H (negative sizes count as 0); the new content is black.
    // The canvas keeps its pen, brush and font; its origin and clip are reset.
    void SetSize(int W, int H);
    void SetWidth(int W) { SetSize(W, height_); }
    void SetHeight(int H) { SetSize(width_, H); }
    // Only 24-bit pixels exist; the format is kept for callers that set it.
    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat F) { format_ = F; }

    // Address of row Row; raises EInvalidGraphic "Scan line index out of range" outside 0..Height-1.
    // Routines step between rows by ScanLine(1) - ScanLine(0), never assuming a direction.
    Byte* ScanLine(int Row);
    const Byte* ScanLine(int Row) const;
    // Byte distance between one row and the next.
    int RowStride() const { return stride_; }

    // Makes this bitmap a copy of Source (size and pixels).
    void Assign(const TBitmap& Source);

    TCanvas& Canvas();
    TDeviceContext& DC() { return dc_; }

    // A QImage that shares this bitmap's memory; valid until the next SetSize.
    QImage AsQImage();
    // A deep copy of Image converted to 24 bits.
    void AssignQImage(const QImage& Image);
    // The bitmap as a 32-bit image (0xFFRRGGBB) in Buffer, which is reused when its size fits.
    // The toolkit paints that format as it is; given this bitmap's 24-bit format it converts it
    // first, and for a large image it does so on a pool of threads that waits for ever when a
    // thread cannot be started (under an address-space limit). The copy is made here, on the
    // calling thread.
    const QImage& CopyToRgb32(QImage& Buffer) const;
    // The same reduced to W x H by averaging the pixels each target pixel covers, when that is
    // no larger than the bitmap either way (a full-size copy otherwise): a large picture shown
    // small needs no full-size second copy.
    const QImage& CopyToRgb32(QImage& Buffer, int W, int H) const;

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    TPixelFormat format_ = pfDevice;
    std::vector<Byte> bits_;
    TDeviceContext dc_;
    std::unique_ptr<TCanvas> canvas_;
};
