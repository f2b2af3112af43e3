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

// Fill bytes and markers the probe walks before it gives up: a real header has a few dozen.
constexpr int MaxProbeSteps = 65536;

// Walks the markers of FileName for a baseline or extended sequential frame header (C0, C1) and
// stores its size; Width and Height are left untouched when none is found (progressive files
// included). Reads stop at the end of the file. Failing to open the file raises EFOpenError, a
// refused read EReadError, and a header of more than MaxProbeSteps fill bytes and markers
// before its frame header EJPEGLimit.
void GetJpegSize(const std::string& FileName, int& Width, int& Height);
// The same walk over Stream from its position, read through a buffer of its own.
void GetJpegSize(TStream& Stream, int& Width, int& Height);

// W x H fitted into MaxW x MaxH keeping the aspect, quotients truncated; never enlarged, and
// left as it is when smaller than the box both ways. (0, 0) when W or H is 0 and it does not fit.
TBoxSize FitSize(int W, int H, int MaxW, int MaxH);

// The decode scale for a W x H picture and a MaxW x MaxH box: the largest reduction (1/2, 1/4,
// 1/8) that keeps the decoded picture at least as large as the box both ways.
TJPEGScale DecodeScaleFor(int W, int H, int MaxW, int MaxH);

// The message for a picture file that cannot be loaded.
std::string LoadFailureText(const std::string& FileName);
// The same with the reason on a line of its own after the file name; just the message when
// Reason is empty. Read faults, changed files and pictures that cannot be given their memory
// give a reason; files that are no pictures or pass the decoder's limits none.
std::string LoadFailureText(const std::string& FileName, const std::string& Reason);
inline const char ChangedSinceListedText[] = "The file changed after it was listed";

// What one thumbnail's header probe left: Done when the probe ran to its end (the file could
// be opened), Found when it met a frame header it knows, of Width x Height.
struct TJpegProbe {
    bool Done = false;
    bool Found = false;
    int Width = 0;
    int Height = 0;
};

// The picture size kept between thumbnails after Probe, as the probe and the raise to 1 leave
// it: a probe that found no size keeps the previous one, one that could not run changes nothing.
void ApplyProbe(const TJpegProbe& Probe, int& PicWidth, int& PicHeight);

// The box a thumbnail's decode scale is chosen against, and the box it is fitted into.
struct TThumbBox {
    int MaxThumbW = 0;
    int MaxThumbH = 0;
    int ThumbSizeW = 0;
    int ThumbSizeH = 0;
};

// ThumbImage without the window: the thumbnail of Filename made with Decoder (the caller owns
// it), or none for an empty name or a file that cannot be loaded (LoadFailed set, nothing
// shown). Probe receives the header probe's result, also when an error in the pixel data
// escapes. Touches only its arguments.
// The file is opened once; the probe, the Exif reader and the decoder read that one open file.
// A refused read, or a file that differs from Listed (its look-up) when opened or that changed
// while it was read, or a decode the memory the process may use can never hold, is a load
// failure with FailureReason saying why (set only then).
TBitmap* MakeThumbImage(TJPEGImage& Decoder, const std::string& Filename, const TThumbBox& Box, TJpegProbe& Probe,
                        bool& LoadFailed, std::string* FailureReason = nullptr, const TFileIdentity* Listed = nullptr);
