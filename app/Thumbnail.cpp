#include "app/Thumbnail.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/Pixels.h"
#include "platform/Exceptions.h"
#include "platform/ExifOrientation.h"

Word ReadWordBE(TStream& Stream)
{
    Byte B[2];
    Stream.ReadBuffer(B, 2);
    return static_cast<Word>(B[0] << 8 | B[1]);
}

void GetJpegSize(const std::string& FileName, int& Width, int& Height)
{
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    // Every read is checked against the size, so the walk ends at the end of the file.
    const std::int64_t Size = File.Size();
    std::int64_t Pos = 0;
    auto ReadByte = [&](Byte& B) {
        if (Pos >= Size || File.Read(&B, 1) != 1)
            return false;
        ++Pos;
        return true;
    };

    Byte Soi[2];
    if (Size < 2 || File.Read(Soi, 2) != 2 || Soi[0] != 0xFF || Soi[1] != 0xD8)
        return;
    Pos = 2;
    Byte Current = 0;
    if (!ReadByte(Current))
        return;
    while (Current == 0xFF) {
        if (!ReadByte(Current)) // the marker code
            break;
        if (Current == 0xFF) // fill byte
            continue;
        if (Current == 0xC0 || Current == 0xC1) {
            // Segment length and sample precision, then the height before the width.
            if (Size - Pos < 7)
                break;
            Byte Skip[3];
            File.ReadBuffer(Skip, 3);
            const int H = ReadWordBE(File);
            const int W = ReadWordBE(File);
            Height = H;
            Width = W;
            break;
        }
        if (Current == 0x01 || (Current >= 0xD0 && Current <= 0xD7)) {
            Current = 0xFF; // no length field: the next byte is the next marker code
            continue;
        }
        if (Size - Pos < 2)
            break;
        const int Length = ReadWordBE(File);
        // The length counts its own two bytes; anything shorter is not a segment.
        if (Length < 2)
            break;
        Pos += Length;
        if (Pos >= Size || File.Seek(Pos, soBeginning) != Pos)
            break;
        if (!ReadByte(Current))
            break;
    }
}

TBoxSize FitSize(int W, int H, int MaxW, int MaxH)
{
    if (W < MaxW && H < MaxH)
        return { W, H };
    if (W == 0 || H == 0)
        return { 0, 0 };
    // A 32-bit product (wrapping, never reached by picture sizes), then the quotient in floating
    // point, truncated.
    auto Scaled = [](int A, int B, int C) {
        const auto Product = static_cast<std::int32_t>(static_cast<std::int64_t>(A) * B);
        return static_cast<int>(static_cast<double>(Product) / C);
    };
    TBoxSize R;
    if (H < W) {
        if (W < MaxW)
            MaxW = W;
        R.Width = MaxW;
        R.Height = Scaled(MaxW, H, W);
        if (R.Height > MaxH) {
            R.Height = MaxH;
            R.Width = Scaled(MaxH, W, H);
        }
    } else {
        if (H < MaxH)
            MaxH = H;
        R.Height = MaxH;
        R.Width = Scaled(MaxH, W, H);
        if (R.Width > MaxW) {
            R.Width = MaxW;
            R.Height = Scaled(MaxW, H, W);
        }
    }
    return R;
}

TJPEGScale DecodeScaleFor(int W, int H, int MaxW, int MaxH)
{
    // trunc(min(W / MaxW, H / MaxH)) picks the scale; comparing the quotient itself gives the
    // same choice and stays defined for a zero box (an infinite quotient).
    const double Ratio = std::min(static_cast<double>(W) / MaxW, static_cast<double>(H) / MaxH);
    if (Ratio >= 8)
        return jsEighth;
    if (Ratio >= 4)
        return jsQuarter;
    if (Ratio >= 2)
        return jsHalf;
    return jsFullSize;
}

std::string LoadFailureText(const std::string& FileName) { return "An error occured when dealing with: " + FileName; }

void ApplyProbe(const TJpegProbe& Probe, int& PicWidth, int& PicHeight)
{
    if (!Probe.Done)
        return;
    if (Probe.Found) {
        PicWidth = Probe.Width;
        PicHeight = Probe.Height;
    }
    PicWidth = std::max(PicWidth, 1);
    PicHeight = std::max(PicHeight, 1);
}

TBitmap* MakeThumbImage(TJPEGImage& Decoder, const std::string& Filename, const TThumbBox& Box, TJpegProbe& Probe,
                        bool& LoadFailed)
{
    if (Filename.empty())
        return nullptr;
    Decoder.SetScale(jsFullSize);
    try {
        // A file that cannot be opened is reported like one that cannot be loaded, so that one
        // unreadable file does not end the whole import.
        int W = -1, H = -1;
        GetJpegSize(Filename, W, H);
        Probe.Found = W >= 0;
        Probe.Width = W;
        Probe.Height = H;
        Probe.Done = true;
    } catch (const EStreamError&) {
        LoadFailed = true;
        return nullptr;
    }
    try {
        Decoder.LoadFromFile(Filename);
    } catch (const EJPEG&) {
        LoadFailed = true;
        return nullptr;
    }
    // The probe finds no size in a progressive or arithmetic-coded file and leaves the previous
    // file's there, so the scale comes from the frame header the decoder has read.
    Decoder.SetScale(DecodeScaleFor(Decoder.FrameWidth(), Decoder.FrameHeight(), Box.MaxThumbW, Box.MaxThumbH));
    // A file that would cost more than the decoder allows is skipped like one that does not
    // load; other errors in the pixel data reach the caller.
    TBitmap Decoded;
    Decoded.SetPixelFormat(pf24bit);
    try {
        Decoder.DecodeTo(Decoded);
    } catch (const EJPEGLimit&) {
        LoadFailed = true;
        return nullptr;
    }
    const TBoxSize Fit = FitSize(Decoded.Width(), Decoded.Height(), Box.ThumbSizeW, Box.ThumbSizeH);
    auto Thumb = std::make_unique<TBitmap>();
    Thumb->SetPixelFormat(pf24bit);
    Thumb->SetSize(std::max(Fit.Width, 1), std::max(Fit.Height, 1));
    ShrinkBitmap(Decoded, *Thumb);
    // A camera photo is stored as the sensor saw it; the thumbnail is made upright, so the
    // stored stream and its size are. Without the tag (or with a broken block) nothing changes.
    ApplyExifOrientation(*Thumb, ExifOrientationOfFile(Filename));
    return Thumb.release();
}
