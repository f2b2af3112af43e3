#include "platform/Bitmap.h"

#include <QImage>
#include <cstring>

#include "platform/Exceptions.h"

TBitmap::TBitmap() : dc_(this) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int W, int H)
{
    W = std::max(W, 0);
    H = std::max(H, 0);
    if (W == width_ && H == height_)
        return;
    width_ = W;
    height_ = H;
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
    QImage Image(bits_.data(), width_, height_, stride_, QImage::Format_BGR888);
    // 96 pixels per inch, so that point sizes of fonts match the screen.
    Image.setDotsPerMeterX(3780);
    Image.setDotsPerMeterY(3780);
    return Image;
}

void TBitmap::AssignQImage(const QImage& Image)
{
    const QImage Converted = Image.convertToFormat(QImage::Format_BGR888);
    SetSize(Converted.width(), Converted.height());
    for (int y = 0; y < height_; ++y)
        std::memcpy(ScanLine(y), Converted.constScanLine(y), static_cast<size_t>(width_) * 3);
}
