/*
 * Makes JPEG test files in memory with libjpeg, then edits the finished bytes to get files that no
 * encoder would write. MakeJpeg is the source: ClaimSize overwrites the size in its output, and
 * ManyScans appends scans to what ClaimSize returns. WriteFile puts such bytes on disk, usually
 * under a TScratchDir. BlocksOnFifo stands apart and runs a call beside a watchdog thread.
 */
#include "JpegFixtures.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>

TBytes MakeJpeg(const TJpegFixture& Fixture)
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Err;
    Info.err = jpeg_std_error(&Err);
    jpeg_create_compress(&Info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate and grow its own with malloc, so it is
    // released with free below.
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
    // Needs in_color_space, and resets the colour space, sampling and scan settings, so every
    // override has to follow it.
    jpeg_set_defaults(&Info);
    if (Fixture.Color == TFixtureColor::Ycck)
        jpeg_set_colorspace(&Info, JCS_YCCK);
    jpeg_set_quality(&Info, Fixture.Quality, TRUE);
    // libjpeg has chosen by colour space whether to write the marker; this can only drop it, never
    // add one.
    Info.write_Adobe_marker = Info.write_Adobe_marker && Fixture.AdobeMarker;
    Info.arith_code = Fixture.Arithmetic;
    Info.restart_interval = static_cast<unsigned>(Fixture.RestartInterval);
    if (Fixture.FullChroma)
        for (int C = 0; C < Info.num_components; ++C)
            Info.comp_info[C].h_samp_factor = Info.comp_info[C].v_samp_factor = 1;
    // Runs after FullChroma and so wins over it; LumaH 2 with LumaV 1 gives 4:2:2.
    if (Fixture.LumaH > 0 && Components == 3) {
        for (int C = 0; C < 3; ++C)
            Info.comp_info[C].h_samp_factor = Info.comp_info[C].v_samp_factor = 1;
        Info.comp_info[0].h_samp_factor = Fixture.LumaH;
        Info.comp_info[0].v_samp_factor = Fixture.LumaV;
    }
    std::vector<jpeg_scan_info> Script;
    for (const TFixtureScan& S : Fixture.Scans) {
        jpeg_scan_info I{};
        I.comps_in_scan = static_cast<int>(S.Components.size());
        for (size_t C = 0; C < S.Components.size(); ++C)
            I.component_index[C] = S.Components[C];
        I.Ss = S.Ss;
        I.Se = S.Se;
        I.Ah = S.Ah;
        I.Al = S.Al;
        Script.push_back(I);
    }
    if (!Script.empty()) {
        // libjpeg keeps this pointer, so Script must stay alive and unchanged until compression
        // finishes. A script of its own wins over Progressive.
        Info.scan_info = Script.data();
        Info.num_scans = static_cast<int>(Script.size());
    } else if (Fixture.Progressive) {
        jpeg_simple_progression(&Info);
    }
    jpeg_start_compress(&Info, TRUE);
    std::vector<JSAMPLE> Row(static_cast<size_t>(Fixture.Width * Components));
    while (Info.next_scanline < Info.image_height) {
        const int Y = static_cast<int>(Info.next_scanline);
        // Without Sample the value wraps at 256: X = 40, Y = 0, C = 0 gives 280 & 0xFF = 24.
        for (int X = 0; X < Fixture.Width; ++X)
            for (int C = 0; C < Components; ++C)
                Row[static_cast<size_t>(X * Components + C)] =
                    static_cast<JSAMPLE>(Fixture.Sample ? Fixture.Sample(X, Y, C) : (X * 7 + Y * 3 + C * 50) & 0xFF);
        JSAMPROW Rows[1] = {Row.data()};
        jpeg_write_scanlines(&Info, Rows, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    // Out and OutSize are final only after jpeg_finish_compress.
    TBytes Result(Out, Out + OutSize);
    std::free(Out);
    return Result;
}

long FindMarker(const TBytes& Data, std::uint8_t Code, long From)
{
    // Stops one byte early because a marker takes two; empty data gives -1. From must not be
    // negative.
    for (long i = From; i + 1 < static_cast<long>(Data.size()); ++i)
        if (Data[i] == 0xFF && Data[i + 1] == Code)
            return i;
    return -1;
}

void PutWord(TBytes& Data, long Offset, int Value)
{
    // 300 is stored as 01 2C; bits above the low 16 are lost. An offset outside the data throws
    // std::out_of_range.
    Data.at(static_cast<size_t>(Offset)) = static_cast<std::uint8_t>(Value >> 8);
    Data.at(static_cast<size_t>(Offset) + 1) = static_cast<std::uint8_t>(Value & 0xFF);
}

// Offset of the frame header, whichever kind it is.
static long FindFrame(const TBytes& Data)
{
    for (std::uint8_t Code : {0xC0, 0xC1, 0xC2, 0xC9, 0xCA})
        if (const long At = FindMarker(Data, Code); At >= 0)
            return At;
    throw std::runtime_error("no frame header");
}

TBytes ClaimSize(const TJpegFixture& Fixture, int W, int H)
{
    TBytes Data = MakeJpeg(Fixture);
    const long Sof = FindFrame(Data);
    // After the marker (2 bytes), length (2) and precision (1) come the height at 5 and the width
    // at 7.
    PutWord(Data, Sof + 5, H);
    PutWord(Data, Sof + 7, W);
    return Data;
}

TBytes ManyScans(TJpegFixture Fixture, int W, int H, int Scans)
{
    const TBytes File = ClaimSize(Fixture, W, H);
    long LastSos = -1;
    int Own = 0;
    // Searching on from P + 2 skips the marker just found; Own ends as the number of scans already
    // there.
    for (long P = FindMarker(File, 0xDA); P >= 0; P = FindMarker(File, 0xDA, P + 2), ++Own)
        LastSos = P;
    const auto Eoi = File.end() - 2;
    TBytes R(File.begin(), Eoi);
    // With 10 scans of its own and Scans at 100, 90 copies are added; with Scans at 10 or less,
    // none. Copying from File keeps the iterators valid while R grows.
    for (int i = Own; i < Scans; ++i)
        R.insert(R.end(), File.begin() + LastSos, Eoi);
    R.push_back(0xFF);
    R.push_back(0xD9);
    return R;
}

void WriteFile(const std::string& FileName, const TBytes& Data)
{
    std::ofstream F(FileName, std::ios::binary);
    F.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    // One check covers a failed open as well, since writing to an unopened stream leaves it
    // failed.
    if (!F)
        throw std::runtime_error("cannot write " + FileName);
}

TScratchDir::TScratchDir()
{
    std::string Pattern = (std::filesystem::temp_directory_path() / "thumbs-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ is taken from Pattern afterwards.
    if (!mkdtemp(Pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    path_ = Pattern;
}

TScratchDir::~TScratchDir()
{
    // With an error code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code Ignored;
    std::filesystem::remove_all(path_, Ignored);
}

bool BlocksOnFifo(const std::string& Fifo, const std::function<void()>& Call)
{
    std::atomic<bool> Done{false};
    std::atomic<bool> Released{false};
    std::thread Watchdog([&] {
        for (int Tick = 0; !Done; ++Tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Ticks 0 to 99 only wait, so the first open comes after 101 sleeps, about 5 seconds.
            if (Tick < 100 || Done)
                continue;
            // Succeeds only while someone waits to read; the reader then sees an empty pipe.
            const int Fd = ::open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (Fd >= 0) {
                Released = true;
                ::close(Fd);
            }
        }
    });
    try {
        Call();
    } catch (...) {
        // The thread must be joined before the exception leaves, as destroying a joinable
        // std::thread ends the program.
        Done = true;
        Watchdog.join();
        throw;
    }
    Done = true;
    Watchdog.join();
    return Released;
}
