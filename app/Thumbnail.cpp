#include "app/Thumbnail.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/Pixels.h"
#include "platform/ChunkedReader.h"
#include "platform/Exceptions.h"
#include "platform/ExifOrientation.h"
#include "platform/FileSystem.h"

Word ReadWordBE(TStream& Stream)
{
    Byte B[2];
    Stream.ReadBuffer(B, 2);
    return static_cast<Word>(B[0] << 8 | B[1]);
}

void GetJpegSize(TStream& Stream, int& Width, int& Height)
{
    // Through a buffer: fill bytes and empty segments cost no system call each, and the steps
    // are counted, so that a header of endless markers ends as a load failure.
    TChunkedReader In(Stream);
    Byte Soi[2];
    if (!In.Read(Soi, 2) || Soi[0] != 0xFF || Soi[1] != 0xD8)
        return;
    Byte Current = 0;
    if (!In.ReadByte(Current))
        return;
    for (int Steps = 0; Current == 0xFF; ++Steps) {
        if (Steps >= MaxProbeSteps)
            throw EJPEGLimit("JPEG error: the header holds too many markers");
        if (!In.ReadByte(Current)) // the marker code
            break;
        if (Current == 0xFF) // fill byte
            continue;
        if (Current == 0xC0 || Current == 0xC1) {
            // Segment length and sample precision, then the height before the width.
            Byte Frame[7];
            if (!In.Read(Frame, sizeof Frame))
                break;
            Height = Frame[3] << 8 | Frame[4];
            Width = Frame[5] << 8 | Frame[6];
            break;
        }
        if (Current == 0x01 || (Current >= 0xD0 && Current <= 0xD7)) {
            Current = 0xFF; // no length field: the next byte is the next marker code
            continue;
        }
        Byte Len[2];
        if (!In.Read(Len, 2))
            break;
        const int Length = Len[0] << 8 | Len[1];
        // The length counts its own two bytes; anything shorter is not a segment.
        if (Length < 2 || !In.Skip(Length - 2) || !In.ReadByte(Current))
            break;
    }
}

void GetJpegSize(const std::string& FileName, int& Width, int& Height)
{
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    GetJpegSize(File, Width, Height);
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

std::string LoadFailureText(const std::string& FileName, const std::string& Reason)
{
    return Reason.empty() ? LoadFailureText(FileName) : LoadFailureText(FileName) + "\n" + Reason;
}

TBitmap* MakeThumbImage(TJPEGImage& Decoder, const std::string& Filename, const TThumbBox& Box, TJpegProbe& Probe,
                        bool& LoadFailed, std::string* FailureReason, const TFileIdentity* Listed)
{
    if (Filename.empty())
        return nullptr;
    Decoder.SetScale(jsFullSize);
    auto Fail = [&](const std::string& Reason) -> TBitmap* {
        LoadFailed = true;
        if (FailureReason)
            *FailureReason = Reason;
        return nullptr;
    };
    // One open for the probe, the Exif block and the decoder, so that what they read is one
    // file. A file that cannot be opened is reported like one that cannot be loaded, so that
    // one unreadable file does not end the whole import.
    std::unique_ptr<TFileStream> File;
    try {
        File = OpenFileForReading(Filename);
    } catch (const EStreamError&) {
        return Fail("");
    }
    TFileStream* const Reading = File.get(); // owned by the decoder once it loads
    const TFileIdentity Opened = File->Identity();
    if (Listed && !(Opened == *Listed))
        return Fail(ChangedSinceListedText);
    int Orientation = 1;
    try {
        int W = -1, H = -1;
        GetJpegSize(*Reading, W, H);
        Probe.Found = W >= 0;
        Probe.Width = W;
        Probe.Height = H;
        Probe.Done = true;
        // A camera photo is stored as the sensor saw it; the thumbnail is made upright.
        Reading->SetPosition(0);
        Orientation = ReadExifOrientation(*Reading);
        Reading->SetPosition(0);
        // The decoder keeps the file until its next load, as it keeps one it opens itself.
        Decoder.LoadFromFile(std::move(File));
    } catch (const EReadError& E) {
        return Fail(ReadFailureText(E.Reason().empty() ? "the read failed" : E.Reason()));
    } catch (const EJPEGRead& E) {
        return Fail(E.Message());
    } catch (const EJPEG&) {
        // Not a picture, or past the limits (a header of endless markers among them).
        return Fail("");
    }
    // The probe finds no size in a progressive or arithmetic-coded file and leaves the previous
    // file's there, so the scale comes from the frame header the decoder has read.
    Decoder.SetScale(DecodeScaleFor(Decoder.FrameWidth(), Decoder.FrameHeight(), Box.MaxThumbW, Box.MaxThumbH));
    // A file that would cost more than the decoder allows, or that could not be read as it was,
    // is skipped like one that does not load; other errors in the pixel data reach the caller.
    TBitmap Decoded;
    Decoded.SetPixelFormat(pf24bit);
    try {
        Decoder.DecodeTo(Decoded);
    } catch (const EJPEGMemory& E) {
        return Fail(E.Message());
    } catch (const EJPEGLimit&) {
        return Fail("");
    } catch (const EJPEGRead& E) {
        return Fail(E.Message());
    }
    // Rewritten in place while it was read (same size, new time): what was read is no one file.
    if (!(Reading->Identity() == Opened))
        return Fail(ChangedWhileReadText);
    const TBoxSize Fit = FitSize(Decoded.Width(), Decoded.Height(), Box.ThumbSizeW, Box.ThumbSizeH);
    auto Thumb = std::make_unique<TBitmap>();
    Thumb->SetPixelFormat(pf24bit);
    Thumb->SetSize(std::max(Fit.Width, 1), std::max(Fit.Height, 1));
    ShrinkBitmap(Decoded, *Thumb);
    // Without the tag (or with a broken block) nothing changes.
    ApplyExifOrientation(*Thumb, Orientation);
    return Thumb.release();
}
