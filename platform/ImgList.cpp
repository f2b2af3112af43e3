/*
 * Stores pictures cut or padded to one common size and paints them through a per-pixel opacity
 * map. Adding a picture turns its mask into that map once, so painting only tests a flag and
 * copies the pixel. Bitmaps and maps sit in two parallel lists under the same index.
 */
#include "platform/ImgList.h"

#include <algorithm>

// A negative size would wrap to a huge count in Add's size_t casts, so it becomes 0.
TImageList::TImageList(int Width, int Height) : width_(std::max(Width, 0)), height_(std::max(Height, 0)) {}

int TImageList::Add(const TBitmap& Image, const TBitmap* Mask)
{
    TBitmap& Bmp = *images_.emplace_back(std::make_unique<TBitmap>());
    Bmp.SetPixelFormat(pf24bit);
    Bmp.SetSize(width_, height_);
    std::vector<bool> Opaque(static_cast<size_t>(width_) * static_cast<size_t>(height_), false);
    for (int y = 0; y < height_; ++y) {
        auto* Dst = reinterpret_cast<TRGB24*>(Bmp.ScanLine(y));
        const auto* Src = y < Image.Height() ? reinterpret_cast<const TRGB24*>(Image.ScanLine(y)) : nullptr;
        const auto* M = Mask && y < Mask->Height() ? reinterpret_cast<const TRGB24*>(Mask->ScanLine(y)) : nullptr;
        for (int x = 0; x < width_; ++x) {
            // Padding outside the given image is transparent.
            if (!Src || x >= Image.Width())
                continue;
            Dst[x] = Src[x];
            // A pixel beyond the edge of a smaller mask counts as not black, so it stays
            // transparent.
            const bool Black = M && x < Mask->Width() && M[x].R == 0 && M[x].G == 0 && M[x].B == 0;
            Opaque[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = !Mask || Black;
        }
    }
    // Pushed with or without a mask, to keep both lists in step.
    opaque_.push_back(std::move(Opaque));
    return Count() - 1;
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index) const
{
    TDeviceContext* DC = Canvas.Handle();
    if (!DC || Index < 0 || Index >= Count())
        return;
    const TBitmap& Img = *images_[static_cast<size_t>(Index)];
    const std::vector<bool>& Opaque = opaque_[static_cast<size_t>(Index)];
    const TPoint O = DC->ViewportOrg();
    // In device coordinates: X = 10 with origin 5 and width 16 spans 15 to 31; a clip starting at
    // 20 makes the first sx 5.
    const TRect Dest = Rect(X + O.X, Y + O.Y, X + O.X + width_, Y + O.Y + height_);
    TRect Vis;
    if (!IntersectRect(Vis, Dest, DC->ClipDevice()))
        return;
    TBitmap& Target = *DC->Target();
    for (int y = Vis.Top; y < Vis.Bottom; ++y) {
        const int sy = y - Dest.Top;
        const auto* Src = reinterpret_cast<const TRGB24*>(Img.ScanLine(sy));
        auto* Dst = reinterpret_cast<TRGB24*>(Target.ScanLine(y));
        const size_t Row = static_cast<size_t>(sy) * static_cast<size_t>(width_);
        for (int x = Vis.Left; x < Vis.Right; ++x) {
            const int sx = x - Dest.Left;
            if (Opaque[Row + static_cast<size_t>(sx)])
                Dst[x] = Src[sx];
        }
    }
}
