// Pixel-for-pixel comparison of two 24-bit bitmaps, for tests that promise identical output.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/Bitmap.h"

inline bool SamePixels(const TBitmap& A, const TBitmap& B)
{
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return false;
    for (int y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), static_cast<std::size_t>(A.Width()) * 3) != 0)
            return false;
    return true;
}
