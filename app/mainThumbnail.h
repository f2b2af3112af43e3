// The JPEG header probe, the aspect-keeping box fit and the decode-scale choice that thumbnail
// creation and the decoded-thumbnail cache share.
#pragma once

#include <string>

#include "platform/JPEGImage.h"
#include "platform/Streams.h"
#include "platform/Types.h"

struct TBoxSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TBoxSize&, const TBoxSize&) = default;
};

// Two bytes, the first the high one; a short read raises EReadError.
Word ReadWordBE(TStream& Stream);

// Walks the markers of FileName for a baseline or extended sequential frame header (C0, C1) and
// stores its size; Width and Height are left untouched when none is found (progressive files
// included). Reads stop at the end of the file. Failing to open the file raises EFOpenError.
void GetJpegSize(const std::string& FileName, int& Width, int& Height);

// W x H fitted into MaxW x MaxH keeping the aspect, quotients truncated; never enlarged, and
// left as it is when smaller than the box both ways. (0, 0) when W or H is 0 and it does not fit.
TBoxSize FitSize(int W, int H, int MaxW, int MaxH);

// The decode scale for a W x H picture and a MaxW x MaxH box: the largest reduction (1/2, 1/4,
// 1/8) that keeps the decoded picture at least as large as the box both ways.
TJPEGScale DecodeScaleFor(int W, int H, int MaxW, int MaxH);
