/*
 * Keeps a block of 24-bit pixels and moves them to and from the toolkit's image type. SetSize sets
 * the size, the stride and the zeroed bytes together, and Assign and AssignQImage go through it
 * before they write pixels. The device context points back at the bitmap and asks for its size on
 * use, so it outlives a resize. AsQImage lends the bytes themselves, while both CopyToRgb32 forms
 * fill an image the caller keeps between calls.
 */
#include "platform/Bitmap.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"

TBitmap::TBitmap() : dc_(this) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int W, int H)
{
    W = std::max(W, 0);
    H = std::max(H, 0);
    // An unchanged size keeps the pixels, the origin and the clip; only a real change blackens the
    // bitmap and resets the context.
    if (W == width_ && H == height_)
        return;
    width_ = W;
    height_ = H;
    // Rounds the row up to a multiple of 4: 5 pixels are 15 bytes, 18 after adding 3, and 16 once
    // the low two bits are cleared.
    stride_ = (W * 3 + 3) & ~3;
    bits_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(H), 0);
    dc_.Reset();
}

Byte* TBitmap::ScanLine(int Row)
{
    if (Row < 0 || Row >= height_)
        throw EInvalidGraphic("Scan line index out of range");
    return bits_.data() + static_cast<size_t>(Row) * static_cast<size_t>(stride_);
}

const Byte* TBitmap::ScanLine(int Row) const
{
    return const_cast<TBitmap*>(this)->ScanLine(Row);
}

void TBitmap::Assign(const TBitmap& Source)
{
    if (&Source == this)
        return;
    // Sizing first brings the stride in line with Source, so the bytes copied next match this
    // bitmap's row layout.
    SetSize(Source.width_, Source.height_);
    bits_ = Source.bits_;
    format_ = Source.format_;
}

TCanvas& TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(&dc_);
    return *canvas_;
}

QImage TBitmap::AsQImage()
{
    if (Empty())
        return QImage();
    // The stride is passed because rows carry padding that the width alone does not show.
    QImage Image(bits_.data(), width_, height_, stride_, QImage::Format_BGR888);
    // 96 pixels per inch, so that point sizes of fonts match the screen.
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return Image;
}

void TBitmap::AssignQImage(const QImage& Image)
{
    // The formats pictures arrive in are copied here: the toolkit's own conversion of a large
    // image runs on its thread pool (see CopyToRgb32).
    const QImage::Format F = Image.format();
    if (F == QImage::Format_RGB32 || F == QImage::Format_ARGB32 || F == QImage::Format_Grayscale8) {
        SetSize(Image.width(), Image.height());
        for (int y = 0; y < height_; ++y) {
            Byte* D = ScanLine(y);
            if (F == QImage::Format_Grayscale8) {
                const uchar* S = Image.constScanLine(y);
                for (int x = 0; x < width_; ++x, D += 3)
                    D[0] = D[1] = D[2] = S[x];
                continue;
            }
            // Alpha is dropped, as the conversion to 24 bits drops it.
            const auto* S = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
            for (int x = 0; x < width_; ++x, D += 3) {
                D[0] = static_cast<Byte>(qBlue(S[x]));
                D[1] = static_cast<Byte>(qGreen(S[x]));
                D[2] = static_cast<Byte>(qRed(S[x]));
            }
        }
        return;
    }
    // A null image also comes this way and leaves the bitmap empty, at 0 x 0.
    const QImage Converted = Image.convertToFormat(QImage::Format_BGR888);
    SetSize(Converted.width(), Converted.height());
    // Copied row by row because the two sides may pad their rows differently; only the pixel bytes
    // are taken.
    for (int y = 0; y < height_; ++y)
        std::memcpy(ScanLine(y), Converted.constScanLine(y), static_cast<size_t>(width_) * 3);
}

const QImage& TBitmap::CopyToRgb32(QImage& Buffer, int W, int H) const
{
    // Past this test the target is no larger than the source either way, so each target pixel
    // covers at least one source pixel and N below is never 0.
    if (Empty() || W <= 0 || H <= 0 || W > width_ || H > height_ || (W == width_ && H == height_))
        return CopyToRgb32(Buffer);
    if (Buffer.width() != W || Buffer.height() != H || Buffer.format() != QImage::Format_RGB32)
        Buffer = QImage(W, H, QImage::Format_RGB32);
    // Source columns of each target column: [Left[x], Left[x + 1]).
    std::vector<int> Left(static_cast<size_t>(W) + 1);
    // Reducing 10 columns to 4 gives the edges 0, 2, 5, 7, 10: no column is skipped or counted
    // twice.
    for (int x = 0; x <= W; ++x)
        Left[static_cast<size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * width_ / W);
    std::vector<std::uint32_t> Sum(static_cast<size_t>(W) * 3);
    for (int y = 0; y < H; ++y) {
        const int Top = static_cast<int>(static_cast<std::int64_t>(y) * height_ / H);
        const int Bottom = static_cast<int>(static_cast<std::int64_t>(y + 1) * height_ / H);
        std::fill(Sum.begin(), Sum.end(), 0u);
        for (int sy = Top; sy < Bottom; ++sy) {
            const Byte* S = bits_.data() + static_cast<std::ptrdiff_t>(sy) * stride_;
            for (int x = 0; x < W; ++x) {
                std::uint32_t* T = &Sum[static_cast<size_t>(x) * 3];
                for (int sx = Left[static_cast<size_t>(x)]; sx < Left[static_cast<size_t>(x) + 1]; ++sx) {
                    T[0] += S[sx * 3];
                    T[1] += S[sx * 3 + 1];
                    T[2] += S[sx * 3 + 2];
                }
            }
        }
        auto* D = reinterpret_cast<QRgb*>(Buffer.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const std::uint32_t N = static_cast<std::uint32_t>(
                (Bottom - Top) * (Left[static_cast<size_t>(x) + 1] - Left[static_cast<size_t>(x)]));
            const std::uint32_t* T = &Sum[static_cast<size_t>(x) * 3];
            // The division drops the fraction: 10 and 13 average to 11.
            D[x] = 0xFF000000u | (T[2] / N) << 16 | (T[1] / N) << 8 | (T[0] / N);
        }
    }
    return Buffer;
}

const QImage& TBitmap::CopyToRgb32(QImage& Buffer) const
{
    if (Empty()) {
        Buffer = QImage();
        return Buffer;
    }
    if (Buffer.width() != width_ || Buffer.height() != height_ || Buffer.format() != QImage::Format_RGB32) {
        Buffer = QImage(width_, height_, QImage::Format_RGB32);
        Buffer.setDotsPerMeterX(3780);
        Buffer.setDotsPerMeterY(3780);
    }
    for (int y = 0; y < height_; ++y) {
        const Byte* S = bits_.data() + static_cast<std::ptrdiff_t>(y) * stride_;
        // scanLine detaches pixels shared with another QImage, so a copy of Buffer taken earlier
        // keeps its picture.
        auto* D = reinterpret_cast<QRgb*>(Buffer.scanLine(y));
        for (int x = 0; x < width_; ++x, S += 3)
            D[x] = 0xFF000000u | static_cast<QRgb>(S[2]) << 16 | static_cast<QRgb>(S[1]) << 8 | S[0];
    }
    return Buffer;
}
