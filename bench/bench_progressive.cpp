// Thumbnail cost per class of photo against the bare libjpeg floor of the same run: baseline
// and progressive, 4:2:0 and 4:4:4. The same photos are written in every class, so the classes
// differ only in how the file is coded. The program's path is timed twice, with the scans its
// scale does not use left out (as it runs) and with every scan decoded.
//   bench_progressive [folder]   (or THUMBS_BENCH_PHOTOS: up to 12 of its photos that a thumbnail
//                                 decodes at 1/8 are re-encoded; without any, generated 4000 x
//                                 3000 pictures stand in)
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/Thumbnail.h"
#include "bench/BareFloor.h"
#include "platform/JPEGImage.h"
#include "tests/support/JpegFixtures.h"

namespace {

struct TClass {
    const char* Name;
    bool Progressive;
    bool FullChroma;
};

const TClass Classes[] = {
    {"baseline 4:2:0", false, false},
    {"baseline 4:4:4", false, true},
    {"progressive 4:2:0", true, false},
    {"progressive 4:4:4", true, true},
};

// B,G,R rows of W x H, Stride bytes apart, written as a quality-90 file of Class.
TBytes EncodeAs(const TClass& Class, const std::uint8_t* Pixels, std::ptrdiff_t Stride, int W, int H)
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Err;
    Info.err = jpeg_std_error(&Err);
    jpeg_create_compress(&Info);
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
    jpeg_mem_dest(&Info, &Out, &OutSize);
    Info.image_width = static_cast<JDIMENSION>(W);
    Info.image_height = static_cast<JDIMENSION>(H);
    Info.input_components = 3;
    Info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 90, TRUE);
    if (Class.FullChroma)
        Info.comp_info[0].h_samp_factor = Info.comp_info[0].v_samp_factor = 1;
    if (Class.Progressive)
        jpeg_simple_progression(&Info);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row = const_cast<std::uint8_t*>(Pixels + Stride * Info.next_scanline);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    TBytes R(Out, Out + OutSize);
    std::free(Out);
    return R;
}

// Photos below Folder that a thumbnail decodes at 1/8 (2040 pixels or more both ways), the
// scale whose unused scans are left out; up to 12, an even spread over the file sizes.
std::vector<std::string> Photos(const std::string& Folder)
{
    std::vector<std::pair<std::uintmax_t, std::string>> Found;
    for (const auto& E : std::filesystem::recursive_directory_iterator(Folder)) {
        std::string Ext = E.path().extension().string();
        std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
        if (!E.is_regular_file() || (Ext != ".jpg" && Ext != ".jpeg"))
            continue;
        TJPEGImage Jpeg;
        try {
            Jpeg.LoadFromFile(E.path().string());
        } catch (const EJPEG&) {
            continue;
        }
        if (DecodeScaleFor(Jpeg.FrameWidth(), Jpeg.FrameHeight(), 255, 255) == jsEighth)
            Found.emplace_back(E.file_size(), std::filesystem::canonical(E.path()).string());
    }
    std::sort(Found.begin(), Found.end());
    Found.erase(std::unique(Found.begin(), Found.end()), Found.end());
    std::vector<std::string> R;
    const std::size_t Want = std::min<std::size_t>(12, Found.size());
    for (std::size_t i = 0; i < Want; ++i)
        R.push_back(Found[Found.size() - 1 - i * Found.size() / Want].second);
    return R;
}

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

// The import's path for one file: the thumbnail for a 255 box, then its quality-80 encode.
std::size_t ProgramThumbnail(TJPEGImage& Decoder, const std::string& File)
{
    TJpegProbe Probe;
    bool Failed = false;
    std::unique_ptr<TBitmap> Thumb(MakeThumbImage(Decoder, File, {255, 255, 255, 255}, Probe, Failed));
    if (!Thumb)
        return 0;
    TJPEGImage Jpeg;
    Jpeg.Assign(*Thumb);
    Jpeg.SetCompressionQuality(80);
    Jpeg.Compress();
    return Jpeg.Data().size();
}

} // namespace

int main(int argc, char** argv)
{
    std::string Folder = argc > 1 ? argv[1] : "";
    if (Folder.empty())
        if (const char* Env = std::getenv("THUMBS_BENCH_PHOTOS"))
            Folder = Env;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);

    // The source pictures, as B,G,R bitmaps.
    std::vector<std::unique_ptr<TBitmap>> Sources;
    if (!Folder.empty() && std::filesystem::is_directory(Folder)) {
        for (const std::string& File : Photos(Folder)) {
            TJPEGImage Jpeg;
            auto B = std::make_unique<TBitmap>();
            try {
                Jpeg.LoadFromFile(File);
                Jpeg.DecodeTo(*B);
            } catch (const EJPEG&) {
                continue;
            }
            Sources.push_back(std::move(B));
        }
    }
    const bool Generated = Sources.empty();
    if (Generated) {
        for (int i = 0; i < 4; ++i) {
            auto B = std::make_unique<TBitmap>();
            B->SetPixelFormat(pf24bit);
            B->SetSize(4000, 3000);
            for (int Y = 0; Y < 3000; ++Y) {
                Byte* Row = B->ScanLine(Y);
                for (int X = 0; X < 4000; ++X)
                    for (int C = 0; C < 3; ++C) {
                        std::uint32_t N = (X * 73856093u) ^ (Y * 19349663u) ^ (C * 83492791u) ^ (i * 2654435761u);
                        N = (N ^ (N >> 13)) * 0x5BD1E995u;
                        Row[X * 3 + C] = static_cast<Byte>(((X / 16 + Y / 16) * 9 + C * 70 + ((N >> 24) & 31)) & 0xFF);
                    }
            }
            Sources.push_back(std::move(B));
        }
    }

    TScratchDir Dir;
    double Megapixels = 0;
    for (const auto& B : Sources)
        Megapixels += B->Width() * static_cast<double>(B->Height()) / 1e6;
    std::printf("%zu %s pictures, %.1f megapixels on average; best of 5 rounds, ms per picture\n", Sources.size(),
                Generated ? "generated" : "re-encoded", Megapixels / static_cast<double>(Sources.size()));
    std::printf("%-20s %8s %12s %12s %8s %8s %9s\n", "class", "floor", "program", "all scans", "ratio", "all/fl",
                "MB/file");
    std::size_t Sink = 0;
    for (const TClass& Class : Classes) {
        std::vector<std::string> Files;
        double Bytes = 0;
        for (std::size_t i = 0; i < Sources.size(); ++i) {
            const TBitmap& B = *Sources[i];
            const TBytes Data = EncodeAs(Class, B.ScanLine(0), B.Height() > 1 ? B.ScanLine(1) - B.ScanLine(0) : 0,
                                         B.Width(), B.Height());
            Bytes += static_cast<double>(Data.size());
            Files.push_back(Dir.File(std::to_string(i) + ".jpg"));
            WriteFile(Files.back(), Data);
        }
        TJPEGImage Dropping, Full;
        Full.SetDropUnusedScans(false);
        std::vector<unsigned char> FileBytes, Pixels;
        for (const std::string& F : Files) // warms the file cache
            Sink += ProgramThumbnail(Dropping, F);
        double Best[3] = {1e300, 1e300, 1e300};
        for (int Round = 0; Round < 5; ++Round) {
            const auto T0 = std::chrono::steady_clock::now();
            for (const std::string& F : Files)
                Sink += BareThumbnail(F, 0, 0, 0, FileBytes, Pixels);
            const auto T1 = std::chrono::steady_clock::now();
            for (const std::string& F : Files)
                Sink += ProgramThumbnail(Dropping, F);
            const auto T2 = std::chrono::steady_clock::now();
            for (const std::string& F : Files)
                Sink += ProgramThumbnail(Full, F);
            const auto T3 = std::chrono::steady_clock::now();
            Best[0] = std::min(Best[0], Seconds(T1 - T0));
            Best[1] = std::min(Best[1], Seconds(T2 - T1));
            Best[2] = std::min(Best[2], Seconds(T3 - T2));
        }
        const double N = static_cast<double>(Files.size());
        std::printf("%-20s %8.2f %12.2f %12.2f %8.3f %8.3f %9.2f\n", Class.Name, Best[0] * 1000 / N,
                    Best[1] * 1000 / N, Best[2] * 1000 / N, Best[1] / Best[0], Best[2] / Best[0], Bytes / N / 1e6);
        for (const std::string& F : Files)
            std::filesystem::remove(F);
    }
    std::printf("ratio: program / floor; all/fl: every scan decoded / floor\n");
    return Sink == 0;
}
