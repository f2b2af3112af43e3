// Picture files from outside: the header probe and the JPEG image object on any bytes end in a
// size, a picture or a clean error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <vector>


#include "app/mainThumbnail.h"
#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/Streams.h"
#include "tests/support/JpegFixtures.h"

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
    for (TFixtureColor Color : {TFixtureColor::Rgb, TFixtureColor::Gray, TFixtureColor::Cmyk})
        for (bool Progressive : {false, true}) {
            TJpegFixture Fixture;
            Fixture.Width = 24;
            Fixture.Height = 17;
            Fixture.Color = Color;
            Fixture.Progressive = Progressive;
            const TBytes Jpeg = MakeJpeg(Fixture);
            Seeds.push_back(std::string(1, static_cast<char>(Seeds.size() % 4)) +
                            std::string(Jpeg.begin(), Jpeg.end()));
        }
    return Seeds;
}
