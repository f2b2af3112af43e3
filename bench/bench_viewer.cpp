// The viewer on a 1920 x 1080 window: the time from a flip key to the next picture on the
// screen, with that picture decoded ahead (a flip at the reading pace) and without (a jump to
// a picture nobody asked for yet), against libjpeg alone decoding the same file at 1/1 and at
// the scale the viewer chose, all in one run. Then the peak memory while flipping through 100
// photos, and a flip key held down over 30 pictures.
//
//   bench_viewer [runs]     (default 7; figures are medians)
//
// Targets: a prefetched flip within 16 ms of the key; a cold flip at most 1.2 x the bare
// decode at the chosen scale; the peak memory after 100 flips about what it was after 10.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Viewer.h"
#include "app/ViewerScale.h"
#include "bench/BareFloor.h"
#include "tests/support/JpegFixtures.h"

namespace {
using TClock = std::chrono::steady_clock;

double Ms(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

long PeakKiB()
{
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::atol(Line.c_str() + 6);
    return 0;
}

// A camera-like photo: smooth shapes with fine grain over them, so that the entropy decoder
// has as much to do as with a real one (about 3 bits a pixel at quality 90), 4:2:0.
std::string MakePhoto(const TScratchDir& Dir, const std::string& Name, int W, int H)
{
    TJpegFixture Fx;
    Fx.Width = W;
    Fx.Height = H;
    Fx.Quality = 90;
    Fx.Sample = [W, H](int X, int Y, int C) {
        unsigned Hash = static_cast<unsigned>(X) * 73856093u ^ static_cast<unsigned>(Y) * 19349663u ^
                        static_cast<unsigned>(C) * 83492791u;
        Hash ^= Hash >> 13;
        Hash *= 0x5bd1e995u;
        const int Grain = static_cast<int>((Hash >> 24) % 24) - 12;
        const double U = double(X) / W, V = double(Y) / H;
        const double Shape = 128 + 90 * std::sin(U * 9 + C) * std::cos(V * 7 - C) + 30 * std::sin((U + V) * 40);
        return std::clamp(static_cast<int>(Shape) + Grain, 0, 255);
    };
    const std::string Path = Dir.File(Name);
    WriteFile(Path, MakeJpeg(Fx));
    return Path;
}

// A key press as the window system delivers it.
void Press(QWidget& W, int QtKey)
{
    QKeyEvent Down(QEvent::KeyPress, QtKey, Qt::NoModifier);
    QApplication::sendEvent(&W, &Down);
    QKeyEvent Up(QEvent::KeyRelease, QtKey, Qt::NoModifier);
    QApplication::sendEvent(&W, &Up);
}

struct TBench {
    std::vector<std::string> Files;
    TViewer V;

    explicit TBench(std::vector<std::string> F) : Files(std::move(F))
    {
        V.OnCount = [this] { return static_cast<int>(Files.size()); };
        V.OnEntry = [this](int Pos) {
            TViewerEntry E;
            E.CatalogueIndex = Pos;
            E.Name = "photo";
            E.FileName = Files[static_cast<std::size_t>(Pos)];
            E.FileSize = 1;
            return E;
        };
        V.resize(1920, 1080);
        V.show();
        for (int I = 0; I < 10; ++I)
            QCoreApplication::processEvents();
    }
    // Processes events until the viewer has painted its own picture of Pos.
    void AwaitPainted(int Pos)
    {
        while (V.PaintedPos() != Pos)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    void AwaitIdle()
    {
        V.Decoder().WaitIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    double Key(int QtKey, int Target)
    {
        const auto T0 = TClock::now();
        Press(V, QtKey);
        AwaitPainted(Target);
        return Ms(TClock::now() - T0);
    }
};

struct TFigures {
    double Bare1 = 0, BareChosen = 0, Program = 0, Prefetched = 0, Cold = 0, ColdRatio = 0;
    TJPEGScale Scale = jsFullSize;
};

TFigures Measure(const std::string& Photo, const TScratchDir& Dir, const std::string& Tag, int Runs)
{
    // Ten names of the same file: each is a picture of its own to the viewer.
    std::vector<std::string> Files;
    for (int I = 0; I < 10; ++I) {
        Files.push_back(Dir.File(Tag + std::to_string(I) + ".jpg"));
        if (link(Photo.c_str(), Files.back().c_str()) != 0) {
            std::perror("link");
            std::exit(1);
        }
    }
    TFigures R;
    TBench B(Files);
    B.V.Open(0);
    B.AwaitPainted(0);
    B.AwaitIdle();
    R.Scale = B.V.Picture()->Scale;
    std::vector<unsigned char> Bytes, Pixels;
    std::vector<double> Bare1, BareChosen, Program, Prefetched, Cold, ColdRatio;
    TViewerScratch Decoder;
    // Each run measures everything once, so that a busy machine weighs on all figures alike.
    for (int I = 0; I < Runs; ++I) {
        auto T0 = TClock::now();
        BareDecode(Photo, 1, Bytes, Pixels);
        Bare1.push_back(Ms(TClock::now() - T0));
        T0 = TClock::now();
        BareDecode(Photo, ScaleDenominator(R.Scale), Bytes, Pixels);
        BareChosen.push_back(Ms(TClock::now() - T0));
        // The viewer's whole decode of a fitted picture, off the screen's thread.
        T0 = TClock::now();
        (void)DecodeViewerPicture(Decoder, B.V.ShownRequest());
        Program.push_back(Ms(TClock::now() - T0));
        // At the reading pace: the next picture was decoded while this one was looked at.
        B.V.Open(2);
        B.AwaitPainted(2);
        B.AwaitIdle();
        Prefetched.push_back(B.Key(Qt::Key_Right, 3));
        // A jump to a picture nobody asked for: End from the middle, the worker idle.
        B.V.Open(5);
        B.AwaitPainted(5);
        B.AwaitIdle();
        Cold.push_back(B.Key(Qt::Key_End, 9));
        ColdRatio.push_back(Cold.back() / BareChosen.back());
        B.AwaitIdle();
    }
    Bytes.clear();
    Pixels.clear();
    R.Bare1 = Median(Bare1);
    R.BareChosen = Median(BareChosen);
    R.Program = Median(Program);
    R.Prefetched = Median(Prefetched);
    R.Cold = Median(Cold);
    R.ColdRatio = Median(ColdRatio);
    return R;
}
} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication App(argc, argv);
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TScratchDir Dir;
    std::printf("making the photos...\n");
    const std::string P24 = MakePhoto(Dir, "p24.jpg", 6000, 4000);
    const std::string P12 = MakePhoto(Dir, "p12.jpg", 4000, 3000);
    std::printf("%-22s %9s %9s %7s %9s %11s %9s %10s %10s\n", "photo", "bare 1/1", "bare 1/s", "scale", "decode+fit",
                "prefetched", "cold", "cold/bare", "<= 16 ms");
    for (const auto& [Photo, Tag, Label] : { std::tuple{ P24, std::string("a"), "24 MP 6000x4000 4:2:0" },
                                             std::tuple{ P12, std::string("b"), "12 MP 4000x3000 4:2:0" } }) {
        const TFigures F = Measure(Photo, Dir, Tag, Runs);
        std::printf("%-22s %7.1fms %7.1fms %7s %8.1fms %9.2fms %7.1fms %9.2fx %10s\n", Label, F.Bare1, F.BareChosen,
                    ("1/" + std::to_string(ScaleDenominator(F.Scale))).c_str(), F.Program, F.Prefetched, F.Cold,
                    F.ColdRatio, F.Prefetched <= 16 ? "yes" : "NO");
    }

    // 100 photos flipped at the reading pace; the peak must not grow with the count.
    std::vector<std::string> Hundred;
    for (int I = 0; I < 100; ++I) {
        Hundred.push_back(Dir.File("h" + std::to_string(I) + ".jpg"));
        if (link(P24.c_str(), Hundred.back().c_str()) != 0) {
            std::perror("link");
            return 1;
        }
    }
    long After10 = 0, After50 = 0;
    {
        TBench B(Hundred);
        // The peak so far is the making of the photos; from here on it is the flipping's.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long Start = PeakKiB();
        B.V.Open(0);
        B.AwaitPainted(0);
        for (int I = 1; I < 100; ++I) {
            B.AwaitIdle();
            B.Key(Qt::Key_Right, I);
            if (I == 10)
                After10 = PeakKiB();
            if (I == 50)
                After50 = PeakKiB();
        }
        B.AwaitIdle();
        const long After100 = PeakKiB();
        std::printf(
            "peak memory flipping 100 24 MP photos: %.0f MB before, %.0f MB after 10, %.0f MB after 50, %.0f MB "
            "after 100 (100/10 %.2fx), %d pictures held\n",
            Start / 1024.0, After10 / 1024.0, After50 / 1024.0, After100 / 1024.0, double(After100) / After10,
            B.V.Decoder().HeldCount());

        // A flip key held down: 30 repeats as fast as they come, then the last picture shown.
        B.V.Open(0);
        B.AwaitPainted(0);
        B.AwaitIdle();
        const std::int64_t Before = B.V.Decoder().DecodeCount();
        const auto T0 = TClock::now();
        for (int I = 1; I <= 30; ++I) {
            Press(B.V, Qt::Key_Right);
            QCoreApplication::processEvents();
        }
        B.AwaitPainted(30);
        const double Held = Ms(TClock::now() - T0);
        B.AwaitIdle();
        std::printf("flip key held over 30 photos: picture 30 shown %.0f ms after the first key, %lld decodes for 30 "
                    "flips\n",
                    Held, static_cast<long long>(B.V.Decoder().DecodeCount() - Before));
    }
    return 0;
}
