// Picture files from outside: the header probe and the JPEG image object on any bytes end in a
// size, a picture or a clean error, at each of the four scales, and a progressive file's
// picture is the same with the unused scans left out. No input is skipped for its
// size: the decoder's own limits keep every run short.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/Thumbnail.h"
#include "fuzz/JpegSeeds.h"
#include "fuzz/MemoryFile.h"
#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    WriteMemoryFile(Data, Size);
    int W = -1, H = -1;
    try {
        GetJpegSize(MemoryFile(), W, H);
    } catch (const EJPEGLimit&) {
        // A header of endless markers: the probe gives up before it finds a frame.
        if (W != -1 || H != -1)
            __builtin_trap();
    }
    if ((W < 0) != (H < 0) || W > 0xFFFF || H > 0xFFFF)
        __builtin_trap();

    // The cache's path: a memory stream, read in chunks.
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, static_cast<long>(Size));
    Stream.SetPosition(0);
    TJPEGImage Jpeg;
    try {
        Jpeg.LoadFromStream(Stream);
    } catch (const EJPEG&) {
        if (!Jpeg.Empty())
            __builtin_trap();
        return 0;
    }
    for (TJPEGScale Scale : {jsEighth, jsQuarter, jsHalf, jsFullSize}) {
        Jpeg.SetScale(Scale);
        // Every scan decoded first, then the scans the scale leaves unused left out: whatever
        // the full decode makes, the other makes byte for byte.
        TBitmap Full, B;
        bool FullDecoded = false;
        Jpeg.SetDropUnusedScans(false);
        try {
            Jpeg.DecodeTo(Full);
            FullDecoded = true;
        } catch (const EJPEG&) {
        }
        Jpeg.SetDropUnusedScans(true);
        try {
            Jpeg.DecodeTo(B);
            if (B.Width() != Jpeg.Width() || B.Height() != Jpeg.Height())
                __builtin_trap();
        } catch (const EJPEG&) {
            if (FullDecoded)
                __builtin_trap();
            continue;
        }
        if (FullDecoded)
            for (int Y = 0; Y < B.Height(); ++Y)
                if (std::memcmp(B.ScanLine(Y), Full.ScanLine(Y), static_cast<std::size_t>(B.Width()) * 3) != 0)
                    __builtin_trap();
    }
    return 0;
}

std::vector<std::string> FuzzSeeds() { return JpegSeedBytes(); }
