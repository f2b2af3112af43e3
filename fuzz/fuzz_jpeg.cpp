// Picture files from outside: the header probe and the JPEG image object on any bytes end in a
// size, a picture or a clean error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <vector>

#include <jpeglib.h>

#include "app/mainThumbnail.h"
#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/Streams.h"

namespace {

// The probe reads a named file. An anonymous in-memory file, named through /proc, leaves
// nothing behind however the run ends.
const std::string& ProbeFile()
{
    static const std::string Name = [] {
        const int Fd = memfd_create("fuzz-jpeg", 0);
        if (Fd < 0)
            std::abort();
        return "/proc/self/fd/" + std::to_string(Fd);
    }();
    return Name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    // The first byte picks the decode scale; the rest is the file.
    const auto Scale = static_cast<TJPEGScale>(Data[0] & 3);
    {
        TFileStream File(ProbeFile(), fmCreate);
        File.WriteBuffer(Data + 1, static_cast<long>(Size - 1));
    }
    int W = -1, H = -1;
    GetJpegSize(ProbeFile(), W, H);
    if ((W < 0) != (H < 0) || W > 0xFFFF || H > 0xFFFF)
        __builtin_trap();

    TMemoryStream Stream;
    Stream.WriteBuffer(Data + 1, static_cast<long>(Size - 1));
    Stream.SetPosition(0);
    TJPEGImage Jpeg;
    Jpeg.SetScale(Scale);
    try {
        Jpeg.LoadFromStream(Stream);
        // Big headers are refused or decoded by the tests; here they would only slow the runs.
        if (static_cast<std::int64_t>(Jpeg.Width()) * Jpeg.Height() > 4000000)
            return 0;
        TBitmap B;
        Jpeg.DecodeTo(B);
        if (B.Width() != Jpeg.Width() || B.Height() != Jpeg.Height())
            __builtin_trap();
    } catch (const EJPEG&) {
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> Seeds;
    for (bool Progressive : {false, true}) {
        jpeg_compress_struct Info;
        jpeg_error_mgr Err;
        Info.err = jpeg_std_error(&Err);
        jpeg_create_compress(&Info);
        unsigned char* Out = nullptr;
        unsigned long OutSize = 0;
        jpeg_mem_dest(&Info, &Out, &OutSize);
        Info.image_width = 24;
        Info.image_height = 17;
        Info.input_components = 3;
        Info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&Info);
        jpeg_set_quality(&Info, 80, TRUE);
        if (Progressive)
            jpeg_simple_progression(&Info);
        jpeg_start_compress(&Info, TRUE);
        std::vector<JSAMPLE> Row(24 * 3);
        while (Info.next_scanline < Info.image_height) {
            for (size_t i = 0; i < Row.size(); ++i)
                Row[i] = static_cast<JSAMPLE>(i * 11 + Info.next_scanline * 5);
            JSAMPROW Rows[1] = {Row.data()};
            jpeg_write_scanlines(&Info, Rows, 1);
        }
        jpeg_finish_compress(&Info);
        jpeg_destroy_compress(&Info);
        Seeds.push_back(std::string(1, static_cast<char>(Progressive ? 1 : 0)) +
                        std::string(reinterpret_cast<char*>(Out), OutSize));
        std::free(Out);
    }
    return Seeds;
}
