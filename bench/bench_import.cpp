// The whole import of a folder through AddImages, on a real main window (offscreen, message
// boxes counted instead of shown), with one worker and with one per core, against the bare
// floor of bench_thumbnail: libjpeg's scaled decode and a quality-80 encode of a picture of the
// thumbnail's size, on one thread and on as many threads as workers.
//   bench_import FOLDER [--workers N] [--rounds R]
// Each import runs in a child process of its own, so that its peak memory is its own.
#include <QApplication>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main.h"
#include "bench/BareFloor.h"
#include "app/Thumbnail.h"
#include "platform/JPEGImage.h"

namespace {

double Seconds(std::chrono::steady_clock::duration D)
{
    return std::chrono::duration<double>(D).count();
}


// Wall time of the bare floor over Files on Threads threads.
double BareFloor(const std::vector<std::string>& Files, int Threads)
{
    std::atomic<std::size_t> Next{0};
    std::atomic<std::size_t> Sink{0};
    auto Work = [&] {
        std::vector<unsigned char> File, Pixels;
        for (std::size_t I; (I = Next++) < Files.size();)
            Sink += BareThumbnail(Files[I], 0, 0, 0, File, Pixels);
    };
    const auto T0 = std::chrono::steady_clock::now();
    std::vector<std::thread> Pool;
    for (int T = 1; T < Threads; ++T)
        Pool.emplace_back(Work);
    Work();
    for (std::thread& T : Pool)
        T.join();
    const double S = Seconds(std::chrono::steady_clock::now() - T0);
    if (Sink == 0)
        std::fprintf(stderr, "the floor made no thumbnail\n");
    return S;
}

// CPU time of the calling thread so far.
double ThreadCpuSeconds()
{
    rusage U{};
    getrusage(RUSAGE_THREAD, &U);
    return static_cast<double>(U.ru_utime.tv_sec + U.ru_stime.tv_sec) + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) * 1e-6;
}

// One import in this process: prints "seconds records messages stream-bytes peak-KiB
// loop-cpu-seconds", the last the import loop's own thread's time (with workers, all of it
// but the waiting for a thumbnail).
int RunChild(const std::string& Folder, int Workers, int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    int Messages = 0;
    SetMessageBoxHandler([&](const std::string&, const std::string&) { ++Messages; });
    auto F = CreateForm<TfrmMain>();
    F->Show();
    TApplication::ProcessMessages();
    F->ImportWorkers = Workers;
    std::vector<std::string> Files;
    CollectFiles(Files, Folder);
    const double Cpu0 = ThreadCpuSeconds();
    const auto T0 = std::chrono::steady_clock::now();
    F->AddImages(Files);
    const double S = Seconds(std::chrono::steady_clock::now() - T0);
    const double LoopCpu = ThreadCpuSeconds() - Cpu0;
    long long Streams = 0;
    for (const auto& R : F->Catalogue.Items)
        Streams += R->Image ? R->Image->Size() : 0;
    // The peak of this process since its exec: the rusage its parent gets counts the parent's
    // own memory at the fork.
    long PeakKiB = 0;
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("VmHWM:", 0) == 0)
            PeakKiB = std::atol(Line.c_str() + 6);
    std::printf("%.6f %zu %d %lld %ld %.6f\n", S, F->Catalogue.Items.size(), Messages, Streams, PeakKiB, LoopCpu);
    return 0;
}

struct TRun {
    double Seconds = 0;
    std::size_t Records = 0;
    int Messages = 0;
    long long Streams = 0;
    long PeakKiB = 0; // the child's peak resident memory
    double LoopCpu = 0;
    bool Ok = false;
};

TRun RunImport(const std::string& Self, const std::string& Folder, int Workers)
{
    TRun R;
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return R;
    const pid_t Child = fork();
    if (Child == 0) {
        dup2(Pipe[1], STDOUT_FILENO);
        close(Pipe[0]);
        close(Pipe[1]);
        const std::string W = std::to_string(Workers);
        execl(Self.c_str(), Self.c_str(), "--child", W.c_str(), Folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(Pipe[1]);
    std::string Out;
    char Buf[256];
    for (ssize_t N; (N = read(Pipe[0], Buf, sizeof Buf)) > 0;)
        Out.append(Buf, static_cast<std::size_t>(N));
    close(Pipe[0]);
    int Status = 0;
    if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return R;
    R.Ok = std::sscanf(Out.c_str(), "%lf %zu %d %lld %ld %lf", &R.Seconds, &R.Records, &R.Messages, &R.Streams, &R.PeakKiB,
                       &R.LoopCpu) == 6;
    return R;
}

// The 1-minute load average: other work on the machine takes cores from the workers.
std::string LoadAverage()
{
    std::ifstream In("/proc/loadavg");
    std::string First;
    In >> First;
    return First;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[3], std::atoi(argv[2]), argc, argv);

    std::string Folder;
    int Workers = DefaultImportWorkers();
    int Rounds = 1;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--workers") == 0 && I + 1 < argc)
            Workers = std::max(1, std::atoi(argv[++I]));
        else if (std::strcmp(argv[I], "--rounds") == 0 && I + 1 < argc)
            Rounds = std::max(1, std::atoi(argv[++I]));
        else
            Folder = argv[I];
    }
    if (Folder.empty() || !std::filesystem::is_directory(Folder)) {
        std::fprintf(stderr, "usage: %s FOLDER [--workers N] [--rounds R]; scripts/fetch-sample-photos.sh makes one\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::string> Files;
    CollectFiles(Files, Folder);
    if (Files.empty()) {
        std::fprintf(stderr, "no .jpg file below %s\n", Folder.c_str());
        return 1;
    }
    const std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();

    const std::string LoadBefore = LoadAverage();
    // The floor first, which also brings every file into the page cache.
    BareFloor(Files, Workers);
    double Bare1 = 1e300, BareN = 1e300;
    TRun One, Many;
    for (int R = 0; R < Rounds; ++R) {
        Bare1 = std::min(Bare1, BareFloor(Files, 1));
        BareN = std::min(BareN, BareFloor(Files, Workers));
        const TRun A = RunImport(Self, Folder, 1);
        const TRun B = RunImport(Self, Folder, Workers);
        if (!A.Ok || !B.Ok) {
            std::fprintf(stderr, "an import did not finish\n");
            return 1;
        }
        if (R == 0 || A.Seconds < One.Seconds)
            One = A;
        if (R == 0 || B.Seconds < Many.Seconds)
            Many = B;
    }
    if (One.Records != Many.Records || One.Messages != Many.Messages || One.Streams != Many.Streams) {
        std::fprintf(stderr, "the imports differ: %zu/%zu records, %d/%d messages, %lld/%lld stream bytes\n", One.Records,
                     Many.Records, One.Messages, Many.Messages, One.Streams, Many.Streams);
        return 1;
    }

    const double N = static_cast<double>(Files.size());
    std::printf("%zu files below %s: %zu catalogued, %d not loadable; best of %d round(s)\n", Files.size(),
                Folder.c_str(), One.Records, One.Messages, Rounds);
    std::printf("%u cores; load average %s before, %s after\n", std::thread::hardware_concurrency(), LoadBefore.c_str(),
                LoadAverage().c_str());
    std::printf("%-34s %9s %9s %12s\n", "", "files/s", "vs floor", "peak MiB");
    std::printf("%-34s %9.1f %9.3f\n", "floor, 1 thread", N / Bare1, 1.0);
    std::printf("%-34s %9.1f %9.3f\n", ("floor, " + std::to_string(Workers) + " threads").c_str(), N / BareN, 1.0);
    std::printf("%-34s %9.1f %9.3f %12.1f\n", "AddImages, 1 worker", N / One.Seconds, Bare1 / One.Seconds,
                One.PeakKiB / 1024.0);
    std::printf("%-34s %9.1f %9.3f %12.1f\n", ("AddImages, " + std::to_string(Workers) + " workers").c_str(),
                N / Many.Seconds, BareN / Many.Seconds, Many.PeakKiB / 1024.0);
    std::printf("thumbnail streams kept by the catalogue: %.1f MiB; peak beyond them: %.1f MiB (1 worker), %.1f MiB (%d)\n",
                static_cast<double>(One.Streams) / 1048576.0, One.PeakKiB / 1024.0 - static_cast<double>(One.Streams) / 1048576.0,
                Many.PeakKiB / 1024.0 - static_cast<double>(Many.Streams) / 1048576.0, Workers);
    std::printf("speed-up %.2f with %d workers\n", One.Seconds / Many.Seconds, Workers);
    std::printf("per file: %.2f us wall with %d workers; the loop's own thread %.2f us of CPU\n", Many.Seconds / N * 1e6,
                Workers, Many.LoopCpu / N * 1e6);
    return 0;
}
