// Files that fail or change while the import reads them: a read the system refuses (a failing
// card, a dropped share) and a file emptied or replaced under the reader are that file's load
// failure, with the reason in its message and no record, and the import goes on; nothing is
// ever catalogued from a read that failed. The file stream's read call is replaced to make
// reads fail at chosen places.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <unistd.h>

#include "app/Thumbnail.h"
#include "app/ThumbnailPool.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "support/MainWindow.h"

namespace {

const std::string Failure = "An error occured when dealing with: ";

// What the stand-in read does, for every thread's file stream at once.
struct TFaultPlan {
    std::mutex Lock;
    std::map<std::string, int> Reads;      // read calls so far, by file
    std::map<std::string, long> PassStart; // the call that last began at offset 0, by file
    std::string Target;                    // the file whose reads fail or that is emptied
    int FailAt = 0;                        // Target's read call (from 1) that fails with EIO
    int EmptyAt = 0;                       // Target's read call before which it is emptied
    int EveryNth = 0;                      // every Nth read call of any file fails
    std::atomic<int> All{ 0 };
};
TFaultPlan Plan;

std::string PathOf(int Fd)
{
    char Buf[PATH_MAX];
    const ssize_t N = readlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), Buf, sizeof Buf);
    return N > 0 ? std::string(Buf, static_cast<size_t>(N)) : std::string();
}

ssize_t StandInRead(int Fd, void* Buffer, size_t Count)
{
    const std::string Path = PathOf(Fd);
    int Call;
    {
        std::lock_guard<std::mutex> Hold(Plan.Lock);
        Call = ++Plan.Reads[Path];
        if (lseek(Fd, 0, SEEK_CUR) == 0)
            Plan.PassStart[Path] = Call;
    }
    const bool Nth = Plan.EveryNth > 0 && ++Plan.All % Plan.EveryNth == 0;
    if (Nth || (Path == Plan.Target && Call == Plan.FailAt)) {
        errno = EIO;
        return -1;
    }
    if (Path == Plan.Target && Call == Plan.EmptyAt) {
        EXPECT_EQ(truncate(Path.c_str(), 0), 0);
    }
    return ::read(Fd, Buffer, Count);
}

// Sets a plan for one scope, the stand-in read in place.
struct TFaults {
    explicit TFaults(const std::string& Target = {}, int FailAt = 0, int EmptyAt = 0, int EveryNth = 0)
    {
        Plan.Reads.clear();
        Plan.PassStart.clear();
        Plan.Target = Target;
        Plan.FailAt = FailAt;
        Plan.EmptyAt = EmptyAt;
        Plan.EveryNth = EveryNth;
        Plan.All = 0;
        SetFileReadCall(StandInRead);
    }
    ~TFaults() { SetFileReadCall(nullptr); }
};

struct TImportSeen {
    std::map<std::string, TBytes> Records; // thumbnail stream by file name
    std::vector<std::string> Messages;
    std::string Error;
};

TImportSeen Import(const std::vector<std::string>& Files, int Workers)
{
    TMainWindow M;
    M.F->ImportWorkers = Workers;
    TImportSeen Seen;
    SetMessageBoxHandler([&](const std::string&, const std::string& Text) { Seen.Messages.push_back(Text); });
    std::vector<std::string> List = Files;
    try {
        M.F->AddImages(List);
    } catch (const std::exception& E) {
        Seen.Error = E.what();
    }
    M.Settle();
    for (const auto& R : M.F->Catalogue.Items)
        Seen.Records[R->Name] = TBytes(R->Image->Memory(), R->Image->Memory() + R->Image->Size());
    EXPECT_TRUE(M.F->isEnabled());
    return Seen;
}

TJpegFixture Photo(int W, int H, bool Progressive)
{
    TJpegFixture Fx;
    Fx.Width = W;
    Fx.Height = H;
    Fx.Progressive = Progressive;
    Fx.Quality = 95;
    // Noise, so that the files take several of the decoder's chunks.
    Fx.Sample = [](int X, int Y, int C) {
        std::uint32_t N = (X * 73856093u) ^ (Y * 19349663u) ^ (C * 83492791u);
        return static_cast<int>(((N ^ (N >> 13)) * 0x5BD1E995u) >> 24);
    };
    return Fx;
}

// Baseline and progressive files of one to three decoder chunks, a small one among them.
class ReadFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        int I = 0;
        for (bool Progressive : { false, true })
            for (auto [W, H] : { std::pair{ 400, 300 }, { 96, 64 }, { 500, 200 } }) {
                const std::string Name = Dir.File(std::to_string(10 + I++) + (Progressive ? "p" : "b") + ".jpg");
                const TBytes Data = MakeJpeg(Photo(W, H, Progressive));
                // Below the size whose header the workers glance at before the import takes
                // the file, so that every read counted is the thumbnail's own.
                ASSERT_LT(static_cast<std::int64_t>(Data.size()), TThumbnailPool::LargeFile);
                WriteFile(Name, Data);
                Files.push_back(Name);
            }
        TFaults Counting;
        Clean = Import(Files, 1);
        Reads = Plan.Reads;
        PassStart = Plan.PassStart;
        ASSERT_EQ(Clean.Records.size(), Files.size());
        ASSERT_TRUE(Clean.Messages.empty());
    }

    // The import with Target failing or emptied as Faults says is the clean one less Target,
    // and Target's one message is Expected.
    void ExpectOnlyTargetLost(const TImportSeen& Seen, const std::string& Target, const std::string& Expected)
    {
        EXPECT_EQ(Seen.Error, "");
        ASSERT_EQ(Seen.Messages.size(), 1u);
        EXPECT_EQ(Seen.Messages[0], Failure + Target + "\n" + Expected);
        auto Want = Clean.Records;
        Want.erase(ExtractFileName(Target));
        EXPECT_EQ(Seen.Records.size(), Want.size());
        EXPECT_TRUE(Seen.Records == Want);
    }

    TScratchDir Dir;
    std::vector<std::string> Files;
    TImportSeen Clean;
    std::map<std::string, int> Reads;
    std::map<std::string, long> PassStart;
};

} // namespace

TEST_F(ReadFaults, AFailedReadAnywhereInAFileIsItsLoadFailureAndTheImportGoesOn)
{
    // A large baseline and a large progressive file, failing at their first read, half-way and
    // at their last read, with one worker and with four.
    for (const std::string& Target : { Files[0], Files[3] }) {
        const int N = Reads[Target];
        ASSERT_GE(N, 5) << Target;
        for (int At : { 1, N / 2, N })
            for (int Workers : { 1, 4 }) {
                SCOPED_TRACE(Target + " read " + std::to_string(At) + " of " + std::to_string(N) + ", " +
                             std::to_string(Workers) + " workers");
                TImportSeen Seen;
                {
                    TFaults Faults(Target, At);
                    Seen = Import(Files, Workers);
                }
                ExpectOnlyTargetLost(Seen, Target, "The file cannot be read: Input/output error");
            }
    }
}

TEST_F(ReadFaults, WithEveryTenthReadFailingEachFileIsItsCleanThumbnailOrReportedOnce)
{
    for (int Workers : { 1, 4 }) {
        SCOPED_TRACE(std::to_string(Workers) + " workers");
        TImportSeen Seen;
        {
            TFaults Faults({}, 0, 0, 10);
            Seen = Import(Files, Workers);
        }
        EXPECT_EQ(Seen.Error, "");
        std::map<std::string, int> Reported;
        for (const std::string& M : Seen.Messages) {
            const auto Line = M.find('\n');
            ASSERT_EQ(M.rfind(Failure, 0), 0u) << M;
            ASSERT_NE(Line, std::string::npos) << M;
            EXPECT_EQ(M.substr(Line + 1), "The file cannot be read: Input/output error");
            ++Reported[M.substr(Failure.size(), Line - Failure.size())];
        }
        EXPECT_FALSE(Reported.empty());
        for (const std::string& F : Files) {
            const std::string Name = ExtractFileName(F);
            const bool Kept = Seen.Records.count(Name) > 0;
            EXPECT_NE(Kept, Reported.count(F) > 0) << F;
            if (Kept)
                EXPECT_TRUE(Seen.Records[Name] == Clean.Records[Name]) << F;
            else
                EXPECT_EQ(Reported[F], 1) << F;
        }
    }
}

TEST_F(ReadFaults, AFileEmptiedBetweenTheHeaderAndThePixelsIsReportedAndTheFilesAfterItCatalogued)
{
    // The decoder's pixel pass is the last pass that starts at the file's beginning.
    for (const std::string& Target : { Files[1], Files[3] })
        for (int Workers : { 1, 4 }) {
            SCOPED_TRACE(Target + ", " + std::to_string(Workers) + " workers");
            const TBytes Data = [&] {
                TMemoryStream S;
                S.LoadFromFile(Target);
                return TBytes(S.Memory(), S.Memory() + S.Size());
            }();
            TImportSeen Seen;
            {
                TFaults Faults(Target, 0, static_cast<int>(PassStart[Target]));
                Seen = Import(Files, Workers);
            }
            ExpectOnlyTargetLost(Seen, Target, "The file changed while it was read");
            WriteFile(Target, Data);
        }
}

TEST_F(ReadFaults, AFileThatIsNoLongerTheOneListedIsALoadFailure)
{
    TJPEGImage Decoder;
    const TThumbBox Box{ 255, 255, 255, 255 };
    TSearchRec Rec;
    ASSERT_TRUE(FindFile(Files[1], Rec));
    for (auto Change : { &TFileIdentity::Size, &TFileIdentity::ModifiedNs }) {
        TFileIdentity Listed = Rec.Identity;
        Listed.*Change += 1;
        TJpegProbe Probe;
        bool Failed = false;
        std::string Reason;
        std::unique_ptr<TBitmap> Thumb(MakeThumbImage(Decoder, Files[1], Box, Probe, Failed, &Reason, &Listed));
        EXPECT_FALSE(Thumb);
        EXPECT_TRUE(Failed);
        EXPECT_EQ(Reason, ChangedSinceListedText);
    }
    TJpegProbe Probe;
    bool Failed = false;
    std::unique_ptr<TBitmap> Thumb(MakeThumbImage(Decoder, Files[1], Box, Probe, Failed, nullptr, &Rec.Identity));
    EXPECT_TRUE(Thumb);
    EXPECT_FALSE(Failed);
}

TEST(FileStream, ARefusedReadRaisesWithTheSystemsReason)
{
    TScratchDir Dir;
    WriteFile(Dir.File("a.bin"), TBytes(100, 7));
    TFileStream In(Dir.File("a.bin"), fmOpenRead);
    TFaults Faults(Dir.File("a.bin"), 1);
    char Buf[10];
    try {
        In.Read(Buf, 10);
        ADD_FAILURE() << "no raise";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Reason(), "Input/output error");
        EXPECT_EQ(E.Message(), "Cannot read file \"" + Dir.File("a.bin") + "\". Input/output error");
    }
    EXPECT_EQ(In.Read(Buf, 10), 10); // the next read is served
}
