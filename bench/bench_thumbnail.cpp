// Import cost per picture: ThumbImage plus the quality-80 encode, against a bare libjpeg loop
// that only decodes at the same scales and encodes a picture of the thumbnail's size.
//   bench_thumbnail [folder]      (or THUMBS_BENCH_PHOTOS; scripts/fetch-sample-photos.sh fills one)
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "bench/BareFloor.h"
#include "platform/JPEGImage.h"

namespace {

struct TSample {
    std::string File;
    int Denom = 1;  // the decode scale ThumbImage chose
    int ThumbW = 0; // the thumbnail's size
    int ThumbH = 0;
};

std::vector<std::string> CollectJpegs(const std::string& Folder)
{
    std::vector<std::string> Files;
    for (const auto& E : std::filesystem::recursive_directory_iterator(Folder)) {
        if (!E.is_regular_file())
            continue;
        std::string Ext = E.path().extension().string();
        std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
        // Wallpaper packages link several sizes to one file; each file counts once.
        if (Ext == ".jpg" || Ext == ".jpeg")
            Files.push_back(std::filesystem::canonical(E.path()).string());
    }
    std::sort(Files.begin(), Files.end());
    Files.erase(std::unique(Files.begin(), Files.end()), Files.end());
    return Files;
}

// The program's path, as the import runs it for one file.
std::size_t ProgramThumbnail(TfrmMain& F, const std::string& File, TSample* Record)
{
    std::unique_ptr<TBitmap> Thumb(F.ThumbImage(File));
    if (!Thumb)
        return 0;
    TJPEGImage Jpeg;
    Jpeg.Assign(*Thumb);
    Jpeg.SetCompressionQuality(80);
    Jpeg.Compress();
    TMemoryStream Stream;
    Jpeg.SaveToStream(Stream);
    if (Record) {
        Record->Denom = 1 << static_cast<int>(F.JpegImage->Scale());
        Record->ThumbW = Thumb->Width();
        Record->ThumbH = Thumb->Height();
    }
    return static_cast<std::size_t>(Stream.Size());
}

double Seconds(std::chrono::steady_clock::duration D)
{
    return std::chrono::duration<double>(D).count();
}

} // namespace

int main(int argc, char** argv)
{
    std::string Folder = argc > 1 ? argv[1] : "";
    if (Folder.empty())
        if (const char* Env = std::getenv("THUMBS_BENCH_PHOTOS"))
            Folder = Env;
    if (Folder.empty() || !std::filesystem::is_directory(Folder)) {
        std::fprintf(stderr, "usage: %s FOLDER (or THUMBS_BENCH_PHOTOS); scripts/fetch-sample-photos.sh makes one\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    int Failed = 0;
    SetMessageBoxHandler([&](const std::string&, const std::string&) { ++Failed; });

    auto F = CreateForm<TfrmMain>();
    F->MaxThumbW = 255;
    F->MaxThumbH = 255;

    // A first pass records each file's scale and thumbnail size and warms the file cache.
    std::vector<TSample> Samples;
    for (const std::string& File : CollectJpegs(Folder)) {
        TSample S;
        S.File = File;
        if (ProgramThumbnail(*F, File, &S) > 0)
            Samples.push_back(S);
    }
    if (Samples.empty()) {
        std::fprintf(stderr, "no JPEG file below %s could be read\n", Folder.c_str());
        return 1;
    }

    const int Rounds = 5;
    double BestProgram = 1e300, BestBare = 1e300;
    std::vector<unsigned char> File, Pixels;
    std::size_t Sink = 0;
    for (int R = 0; R < Rounds; ++R) {
        // Each round restarts the probe's memory, as a fresh import would see it.
        F->PicWidth = F->PicHeight = 0;
        auto T0 = std::chrono::steady_clock::now();
        for (const TSample& S : Samples)
            Sink += ProgramThumbnail(*F, S.File, nullptr);
        auto T1 = std::chrono::steady_clock::now();
        for (const TSample& S : Samples)
            Sink += BareThumbnail(S.File, S.Denom, S.ThumbW, S.ThumbH, File, Pixels);
        auto T2 = std::chrono::steady_clock::now();
        BestProgram = std::min(BestProgram, Seconds(T1 - T0));
        BestBare = std::min(BestBare, Seconds(T2 - T1));
    }

    const double N = static_cast<double>(Samples.size());
    std::printf("%zu pictures below %s (%d not loadable), best of %d rounds\n", Samples.size(), Folder.c_str(),
                Failed, Rounds);
    std::printf("ThumbImage + q80 encode:           %8.2f ms per picture\n", BestProgram * 1000 / N);
    std::printf("libjpeg scaled decode + q80 encode: %8.2f ms per picture\n", BestBare * 1000 / N);
    std::printf("ratio:                              %8.3f\n", BestProgram / BestBare);
    return Sink == 0;
}
