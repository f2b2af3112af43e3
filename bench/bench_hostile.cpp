// Files that cost too much, on the import's path: wall time and peak memory of ThumbImage per
// file, each file in a child process of its own so that the peak is that file's, with normal
// photos as the baseline of the same run. As in an import, a 4000 x 3000 photo goes first in
// every child (untimed), so that what the header probe left behind is a photo's size.
//   bench_hostile
#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "app/main.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "tests/support/JpegFixtures.h"

namespace {

// File is a full path. TimeLimit covers the child's whole life, with its window and the warm-up
// photo, not just the timed call.
struct TCase {
    std::string Name;
    std::string File;
    unsigned TimeLimit = 300; // seconds before the child is stopped
};

// Ms stays -1 when a signal ended the child, which main prints as a dash. IdleMiB is the child's
// peak just after the warm-up photo, PeakMiB its peak at the end.
struct TOutcome {
    std::string Result;
    double Ms = -1;
    double IdleMiB = 0;
    double PeakMiB = 0;
};

double Seconds()
{
    // The monotonic clock does not jump when the system time is set.
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

double MaxRssMiB(int Who)
{
    rusage U{};
    getrusage(Who, &U);
    // Linux gives ru_maxrss in KiB.
    return static_cast<double>(U.ru_maxrss) / 1024.0;
}

// In the child: one ThumbImage call, as the import makes it, reported on Out.
[[noreturn]] void RunChild(const TCase& C, const std::string& WarmUp, int Out, int Argc, char** Argv)
{
    // No handler is installed, so SIGALRM ends the child even in the middle of a decode; Run
    // recognises that signal and reports the limit.
    alarm(C.TimeLimit);
    // The application is created in the child only; the parent never makes one, so each fork
    // starts without a running toolkit.
    QApplication App(Argc, Argv);
    auto F = CreateForm<TfrmMain>();
    F->MaxThumbW = 255;
    F->MaxThumbH = 255;
    bool Shown = false;
    // A message box is only noted here. Shown later tells a load failure from a call that gave no
    // picture and said nothing.
    SetMessageBoxHandler([&](const std::string&, const std::string&) { Shown = true; });
    delete F->ThumbImage(WarmUp);
    // A high-water mark, not the current use: what the photo needed is already in it, so only
    // memory beyond that counts as the file's own.
    const double Idle = MaxRssMiB(RUSAGE_SELF);
    std::string Result;
    const double T0 = Seconds();
    try {
        std::unique_ptr<TBitmap> Thumb(F->ThumbImage(C.File));
        Result = Thumb ? "thumbnail " + std::to_string(Thumb->Width()) + " x " + std::to_string(Thumb->Height())
                       : Shown ? "load failure" : "none";
    } catch (const Exception& E) {
        Result = "raised: " + E.Message();
    }
    // Thumb has gone out of scope by now, so the time includes freeing it.
    const double Ms = (Seconds() - T0) * 1000;
    // The result comes last because it may hold spaces: "812.500000 140.250000 thumbnail 255 x
    // 191".
    const std::string Line = std::to_string(Ms) + " " + std::to_string(Idle) + " " + Result;
    if (write(Out, Line.data(), Line.size()) < 0)
        _exit(2);
    // Leaves without exit handlers or flushing stdio buffers, both of which the child inherited
    // from the parent at the fork.
    _exit(0);
}

TOutcome Run(const TCase& C, const std::string& WarmUp, int Argc, char** Argv)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        std::abort();
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        RunChild(C, WarmUp, Pipe[1], Argc, Argv);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the pipe.
    close(Pipe[1]);
    std::string Text;
    char Buf[512];
    for (ssize_t N; (N = read(Pipe[0], Buf, sizeof Buf)) > 0;)
        Text.append(Buf, static_cast<size_t>(N));
    close(Pipe[0]);
    int Status = 0;
    rusage Usage{};
    // wait4 gives the usage of this one child; RUSAGE_CHILDREN would give the largest of all
    // children waited for so far.
    wait4(Child, &Status, 0, &Usage);
    TOutcome R;
    R.PeakMiB = static_cast<double>(Usage.ru_maxrss) / 1024.0;
    // The child writes its line only at the very end, so after a signal there are no figures to
    // parse and Ms keeps its -1.
    if (WIFSIGNALED(Status)) {
        R.Result = WTERMSIG(Status) == SIGALRM ? "stopped after " + std::to_string(C.TimeLimit) + " s"
                                               : std::string("killed by signal ") + strsignal(WTERMSIG(Status));
        return R;
    }
    char* End = nullptr;
    // Each strtod leaves End behind its number; after the second, End is at the space before the
    // result, hence End + 1. With no text at all, both numbers are 0 and the result is "?".
    R.Ms = std::strtod(Text.c_str(), &End);
    R.IdleMiB = std::strtod(End, &End);
    R.Result = End && *End ? End + 1 : "?";
    return R;
}

TJpegFixture Photo(int W, int H, bool Progressive, bool FullChroma = false)
{
    TJpegFixture F;
    F.Width = W;
    F.Height = H;
    F.Progressive = Progressive;
    F.FullChroma = FullChroma;
    F.Quality = 85;
    // Texture at several scales, so that the file holds data like a photo's.
    F.Sample = [](int X, int Y, int C) {
        // The hash depends on position and channel alone, so every run makes the same file. It
        // adds 0 to 31 to steps of 9 per 16-pixel block: X 32, Y 16, C 1 gives 27 + 70 = 97, plus
        // the noise. The unsigned factors let the products wrap.
        std::uint32_t N = (X * 73856093u) ^ (Y * 19349663u) ^ (C * 83492791u);
        N = (N ^ (N >> 13)) * 0x5BD1E995u;
        return static_cast<int>(((X / 16 + Y / 16) * 9 + C * 70 + ((N >> 24) & 31)) & 0xFF);
    };
    return F;
}

// The real picture is only 16 x 16, so the files built on it stay cheap to make, whatever size is
// passed for their header.
TJpegFixture Tiny(bool Progressive, bool FullChroma = false)
{
    TJpegFixture F;
    F.Width = 16;
    F.Height = 16;
    F.Progressive = Progressive;
    F.FullChroma = FullChroma;
    return F;
}

} // namespace

int main(int Argc, char** Argv)
{
    // The final 0 keeps a platform that the environment already names.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TScratchDir Dir;
    std::vector<TCase> Cases;
    auto Add = [&](const std::string& Name, const std::string& File, const TBytes& Data, unsigned Limit = 300) {
        WriteFile(Dir.File(File), Data);
        Cases.push_back({Name, Dir.File(File), Limit});
    };
    std::fprintf(stderr, "making the files...\n");
    const TBytes Baseline = MakeJpeg(Photo(4000, 3000, false));
    // This case must stay first: main uses Cases[0] as every child's warm-up file and Outcomes[0]
    // as the time the others are divided by.
    Add("photo 4000 x 3000 baseline (the baseline)", "photo.jpg", Baseline);
    Add("photo 8660 x 5774 progressive 4:4:4 (50 MP, 10 scans)", "50mp.jpg", MakeJpeg(Photo(8660, 5774, true, true)));
    Add("16000 x 16000 claimed, 5000 tiny scans", "scans5000.jpg", ManyScans(Tiny(true), 16000, 16000, 5000));
    Add("9000 x 9000 claimed, 900 tiny scans", "scans900.jpg", ManyScans(Tiny(true), 9000, 9000, 900));
    Add("65500 x 65500 baseline claimed", "huge-baseline.jpg", ClaimSize(Tiny(false), 65500, 65500));
    TJpegFixture Arith = Tiny(false);
    Arith.Arithmetic = true;
    Add("63719 x 63763 arithmetic claimed (found by fuzzing)", "arith-huge.jpg", ClaimSize(Arith, 63719, 63763));
    Add("18000 x 18000 arithmetic claimed (just inside the budget)", "arith.jpg", ClaimSize(Arith, 18000, 18000));
    Add("13000 x 13000 progressive 4:4:4 claimed", "13000.jpg", ClaimSize(Tiny(true, true), 13000, 13000));
    Add("20000 x 20000 progressive 4:4:4 claimed", "20000.jpg", ClaimSize(Tiny(true, true), 20000, 20000));
    {
        // A photo followed by 1.2 GB of other bytes (a sparse tail: no disk is written).
        Add("1.2 GB file: the photo, then other bytes", "long.jpg", Baseline);
        // Lengthens the file that Add has just written to 1,258,291,200 bytes; the added part
        // reads as zeros.
        if (truncate(Cases.back().File.c_str(), static_cast<off_t>(1200) << 20) != 0)
            std::perror("truncate");
    }
    {
        // Headers that cost the probe without end: a 16 x 16 picture after the padding.
        const TBytes Small = MakeJpeg(Tiny(false));
        // Writes one start marker, the repeated unit, then Small without its own first two bytes,
        // so that the start marker is not there twice.
        auto Padded = [&](const TBytes& Unit, std::size_t Times) {
            TBytes R = { 0xFF, 0xD8 };
            for (std::size_t I = 0; I < Times; ++I)
                R.insert(R.end(), Unit.begin(), Unit.end());
            R.insert(R.end(), Small.begin() + 2, Small.end());
            return R;
        };
        Add("20 MB of fill bytes after the start marker", "fill20.jpg", Padded({ 0xFF }, std::size_t(20) << 20));
        Add("50 MB of fill bytes after the start marker", "fill50.jpg", Padded({ 0xFF }, std::size_t(50) << 20));
        // The length 2 counts only its own two bytes, so each segment is empty; four bytes each
        // make 16 MB of them.
        Add("4,000,000 empty comment segments", "segments.jpg", Padded({ 0xFF, 0xFE, 0x00, 0x02 }, 4000000));
        Add("4,000,000 markers without a length", "restarts.jpg", Padded({ 0xFF, 0xD0 }, 4000000));
    }
    const std::string Fifo = Dir.File("p.jpg");
    mkfifo(Fifo.c_str(), 0600);
    // Added by hand, since Add would write data to the path. Nothing opens the pipe for writing,
    // so a blocking open would wait for good; 10 seconds are enough to show that.
    Cases.push_back({"named pipe p.jpg", Fifo, 10});

    std::vector<TOutcome> Outcomes;
    // One child at a time, so that the cases do not compete for cores and memory.
    for (const TCase& C : Cases) {
        std::fprintf(stderr, "%s...\n", C.Name.c_str());
        Outcomes.push_back(Run(C, Cases[0].File, Argc, Argv));
    }
    const double Base = Outcomes[0].Ms;
    std::printf("| file | result | wall ms | x baseline | peak MiB | above the photo's peak MiB |\n|---|---|---:|---:|---:|---:|\n");
    for (size_t i = 0; i < Cases.size(); ++i) {
        const TOutcome& O = Outcomes[i];
        // Without a time there is no ratio either; the peak is still known, as it comes from wait4
        // and not from the child's line.
        if (O.Ms < 0) {
            std::printf("| %s | %s | - | - | %.0f | - |\n", Cases[i].Name.c_str(), O.Result.c_str(), O.PeakMiB);
            continue;
        }
        std::printf("| %s | %s | %.0f | %.2f | %.0f | %.0f |\n", Cases[i].Name.c_str(), O.Result.c_str(), O.Ms,
                    O.Ms / Base, O.PeakMiB, O.PeakMiB - O.IdleMiB);
    }
    return 0;
}
