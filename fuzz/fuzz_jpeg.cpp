// Picture files from outside: the header probe and the JPEG image object on any bytes end in a
// size, a picture or a clean error, at each of the four scales. No input is skipped for its
// size: the decoder's own limits keep every run short.
#include <cstdint>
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
    GetJpegSize(MemoryFile(), W, H);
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
        TBitmap B;
        try {
            Jpeg.DecodeTo(B);
            if (B.Width() != Jpeg.Width() || B.Height() != Jpeg.Height())
                __builtin_trap();
        } catch (const EJPEG&) {
        }
    }
    return 0;
}

std::vector<std::string> FuzzSeeds() { return JpegSeedBytes(); }
