// Pixel routines on 24-bit bitmaps: box-average reduction, bilinear resampling with an
// optional sharpen, and the vertical colour wash behind selected and hot cells.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

// Reduces Src into Dest (already sized) by averaging boxes of source pixels; a channel comes out
// at most 254. When Src is no wider and no taller than Dest, Dest becomes a copy of Src, Src's
// size included. In a direction where Dest is larger than Src (Dest wider but lower, or the
// reverse), each destination column (row) takes the single source column (row) under it.
void ShrinkBitmap(const TBitmap& Src, TBitmap& Dest);

// Fills Dest (already sized, width > 0) from Src by bilinear interpolation in 15-bit fixed point,
// stepping rows and columns by the same width-derived step; then, if Sharpen, sharpens Dest's
// inner pixels in place. Src and Dest need two rows or more ("Scan line index out of range").
void BiResample(const TBitmap& Src, TBitmap& Dest, bool Sharpen);

// Blends a vertical gradient from C2 (top) to C1 (bottom) over every pixel but the outer ring,
// more strongly downwards. Bitmaps of width or height 2 or less are left unchanged.
void ShadeBitmap(TBitmap& Bitmap, Byte Strength, TColor C1, TColor C2);
