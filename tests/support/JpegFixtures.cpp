#include "JpegFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

TBytes MakeJpeg(const TJpegFixture& Fixture)
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Err;
    Info.err = jpeg_std_error(&Err);
    jpeg_create_compress(&Info);
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    jpeg_mem_dest(&Info, &Out, &OutSize);

    int Components = 3;
    J_COLOR_SPACE In = JCS_RGB;
    if (Fixture.Color == TFixtureColor::Gray) {
        Components = 1;
        In = JCS_GRAYSCALE;
    } else if (Fixture.Color == TFixtureColor::Cmyk || Fixture.Color == TFixtureColor::Ycck) {
        Components = 4;
        In = JCS_CMYK;
    }
    Info.image_width = static_cast<JDIMENSION>(Fixture.Width);
    Info.image_height = static_cast<JDIMENSION>(Fixture.Height);
    Info.input_components = Components;
    Info.in_color_space = In;
    jpeg_set_defaults(&Info);
    if (Fixture.Color == TFixtureColor::Ycck)
        jpeg_set_colorspace(&Info, JCS_YCCK);
    jpeg_set_quality(&Info, Fixture.Quality, TRUE);
    Info.write_Adobe_marker = Info.write_Adobe_marker && Fixture.AdobeMarker;
    if (Fixture.Progressive)
        jpeg_simple_progression(&Info);
    jpeg_start_compress(&Info, TRUE);
    std::vector<JSAMPLE> Row(static_cast<size_t>(Fixture.Width * Components));
    while (Info.next_scanline < Info.image_height) {
        const int Y = static_cast<int>(Info.next_scanline);
        for (int X = 0; X < Fixture.Width; ++X)
            for (int C = 0; C < Components; ++C)
                Row[static_cast<size_t>(X * Components + C)] =
                    static_cast<JSAMPLE>(Fixture.Sample ? Fixture.Sample(X, Y, C) : (X * 7 + Y * 3 + C * 50) & 0xFF);
        JSAMPROW Rows[1] = {Row.data()};
        jpeg_write_scanlines(&Info, Rows, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    TBytes Result(Out, Out + OutSize);
    std::free(Out);
    return Result;
}

long FindMarker(const TBytes& Data, std::uint8_t Code, long From)
{
    for (long i = From; i + 1 < static_cast<long>(Data.size()); ++i)
        if (Data[i] == 0xFF && Data[i + 1] == Code)
            return i;
    return -1;
}

void WriteFile(const std::string& FileName, const TBytes& Data)
{
    std::ofstream F(FileName, std::ios::binary);
    F.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    if (!F)
        throw std::runtime_error("cannot write " + FileName);
}

TScratchDir::TScratchDir()
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "thumbs-test-XXXXXX").string();
    if (!mkdtemp(Pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    path_ = Pattern;
}

TScratchDir::~TScratchDir()
{
    std::error_code Ignored;
    std::filesystem::remove_all(path_, Ignored);
}
