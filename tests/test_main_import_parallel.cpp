// The import with its thumbnails made ahead on worker threads against the import that makes
// them one by one in its loop: the same records, messages, progress, probe state and error
// ending, and no worker left behind however the import ends.
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "app/ThumbnailPool.h"
#include "platform/Exceptions.h"
#include "support/LiveWorkers.h"
#include "support/MainWindow.h"

namespace fs = std::filesystem;

namespace {

// What a person and the catalogue see of one import.
struct TRecordSeen {
    std::string Name;
    int PathID, ThumbWidth, ThumbHeight, Rating;
    std::int32_t Size;
    double Modified;
    bool Checked;
    TBytes Stream;
    friend bool operator==(const TRecordSeen&, const TRecordSeen&) = default;
};
// A message with the number of records and the bar's position when it was shown.
struct TMessageSeen {
    std::string Text;
    std::size_t Records;
    int Progress;
    friend bool operator==(const TMessageSeen&, const TMessageSeen&) = default;
};
struct TImportSeen {
    std::vector<TRecordSeen> Records;
    std::vector<Int64> ViewItems;
    std::vector<std::string> Paths;
    std::vector<TMessageSeen> Messages;
    // (records, bar position) whenever the import let messages through, repeats dropped.
    std::vector<std::pair<std::size_t, int>> Progress;
    std::string Error; // the text of the error that ended the import, if one did
    int PicWidth = 0, PicHeight = 0;
};

void PrintTo(const TRecordSeen& R, std::ostream* Os)
{
    *Os << R.Name << " path " << R.PathID << " " << R.ThumbWidth << "x" << R.ThumbHeight << " size " << R.Size
        << " stream " << R.Stream.size() << " bytes";
}
void PrintTo(const TMessageSeen& M, std::ostream* Os)
{
    *Os << "\"" << M.Text << "\" after " << M.Records << " records at " << M.Progress;
}

// Imports Files into a fresh window with Workers workers.
TImportSeen Import(std::vector<std::string> Files, int Workers)
{
    TMainWindow M;
    M.F->ImportWorkers = Workers;
    TImportSeen Seen;
    SetMessageBoxHandler([&](const std::string&, const std::string& Text) {
        Seen.Messages.push_back({Text, M.F->Catalogue.Items.size(), M.F->proMain->Position()});
    });
    QTimer Probe;
    Probe.setInterval(0);
    QObject::connect(&Probe, &QTimer::timeout, [&] {
        if (!M.F->proMain->Visible())
            return;
        const std::pair<std::size_t, int> Now{M.F->Catalogue.Items.size(), M.F->proMain->Position()};
        if (Seen.Progress.empty() || Seen.Progress.back() != Now)
            Seen.Progress.push_back(Now);
    });
    Probe.start();
    try {
        M.F->AddImages(Files);
    } catch (const std::exception& E) {
        Seen.Error = E.what();
    }
    Probe.stop();
    M.Settle();
    for (const auto& R : M.F->Catalogue.Items) {
        TBytes Bytes(R->Image->Memory(), R->Image->Memory() + R->Image->Size());
        Seen.Records.push_back({R->Name, R->PathID, R->ThumbWidth, R->ThumbHeight, R->Rating, R->Size, R->Modified,
                                R->Checked, Bytes});
    }
    Seen.ViewItems = M.ViewItems();
    Seen.Paths = M.F->Catalogue.Paths;
    Seen.PicWidth = M.F->PicWidth;
    Seen.PicHeight = M.F->PicHeight;
    EXPECT_TRUE(M.F->isEnabled());
    EXPECT_FALSE(M.F->proMain->Visible());
    return Seen;
}

void ExpectSameImport(const TImportSeen& Parallel, const TImportSeen& Serial)
{
    EXPECT_EQ(Parallel.Records, Serial.Records);
    EXPECT_EQ(Parallel.ViewItems, Serial.ViewItems);
    EXPECT_EQ(Parallel.Paths, Serial.Paths);
    EXPECT_EQ(Parallel.Messages, Serial.Messages);
    EXPECT_EQ(Parallel.Progress, Serial.Progress);
    EXPECT_EQ(Parallel.Error, Serial.Error);
    EXPECT_EQ(Parallel.PicWidth, Serial.PicWidth);
    EXPECT_EQ(Parallel.PicHeight, Serial.PicHeight);
}

TJpegFixture Photo(int W, int H, bool Progressive = false, TFixtureColor Color = TFixtureColor::Rgb)
{
    TJpegFixture Fx;
    Fx.Width = W;
    Fx.Height = H;
    Fx.Progressive = Progressive;
    Fx.Color = Color;
    Fx.Quality = 75;
    Fx.Sample = [W](int X, int Y, int C) { return (X * 7 + Y * 3 + C * 50 + W) & 0xFF; };
    return Fx;
}

// Data with an Exif block after the start-of-image marker that says the camera was turned.
TBytes Turned(const TBytes& Data)
{
    const TBytes Body = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', '*', 0, 8, 0, 0, 0, 1, 0,
                         0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const std::size_t Length = Body.size() + 2;
    TBytes Out = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(Length >> 8), static_cast<std::uint8_t>(Length)};
    Out.insert(Out.end(), Body.begin(), Body.end());
    Out.insert(Out.end(), Data.begin() + 2, Data.end());
    return Out;
}

// A progressive file whose second scan is broken: it loads, and decoding it raises.
TBytes BrokenScan()
{
    TBytes Data = MakeJpeg(Photo(32, 32, true));
    const long Second = FindMarker(Data, 0xDA, FindMarker(Data, 0xDA) + 2);
    Data.at(static_cast<size_t>(Second) + 5 + 2 * Data.at(static_cast<size_t>(Second) + 4) + 1) = 0x50;
    return Data;
}

// A folder of every kind of file the import meets, in collection order, with a vanished name
// among them; fifty files, more than two or three workers look ahead, so that it wraps round.
struct TMixedFolder {
    TScratchDir Dir;
    std::vector<std::string> Files;

    std::string Put(const std::string& Name, const TBytes& Data)
    {
        const std::string Path = Dir.File(Name);
        fs::create_directories(fs::path(Path).parent_path());
        WriteFile(Path, Data);
        return Path;
    }

    TMixedFolder()
    {
        const int Sizes[][2] = {{40, 30}, {300, 600}, {640, 480}, {1200, 900}, {2100, 2100}, {255, 191}, {3000, 10}, {16, 400}};
        for (int I = 0; I < 40; ++I) {
            const auto& S = Sizes[I % 8];
            // Every third is progressive: the probe finds no size in it, so the previous file's
            // stays in PicWidth and PicHeight.
            const bool Progressive = I % 3 == 2;
            const TFixtureColor Color = I % 5 == 4 ? TFixtureColor::Gray : TFixtureColor::Rgb;
            Put((I < 16 ? "" : "sub/") + std::to_string(100 + I) + ".jpg", MakeJpeg(Photo(S[0], S[1], Progressive, Color)));
        }
        Put("110t.jpg", Turned(MakeJpeg(Photo(120, 60))));
        Put("111x.jpg", TBytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
        Put("112e.jpg", TBytes{});
        const TBytes Whole = MakeJpeg(Photo(900, 700));
        Put("113d.jpg", TBytes(Whole.begin(), Whole.begin() + static_cast<long>(Whole.size() / 2))); // cut in its data
        Put("114h.jpg", TBytes(Whole.begin(), Whole.begin() + 120));                                  // cut in its header
        Put("115c.jpg", ClaimSize(Photo(16, 16, true), 30000, 30000)); // more than the decoder allows
        EXPECT_EQ(mkfifo(Dir.File("116p.jpg").c_str(), 0600), 0);
        Put("117v.jpg", MakeJpeg(Photo(50, 50)));
        // The last files: a baseline one, then progressive ones that keep its probed size.
        Put("sub/z1.jpg", MakeJpeg(Photo(777, 555)));
        Put("sub/z2.jpg", MakeJpeg(Photo(400, 300, true)));
        CollectFiles(Files, Dir.Path());
        // A pipe is never collected, but one may stand in the list.
        const std::string Vanished = Dir.File("117v.jpg");
        Files.insert(std::find(Files.begin(), Files.end(), Vanished), Dir.File("116p.jpg"));
        // Deleted between collection and import.
        fs::remove(Vanished);
    }
};

} // namespace

TEST(ParallelImport, EqualsTheOneWorkerImportRecordByRecordAndMessageByMessage)
{
    TMixedFolder Folder;
    ASSERT_EQ(Folder.Files.size(), 50u);
    const TImportSeen Serial = Import(Folder.Files, 1);
    // What the folder holds, so that the comparison compares something.
    ASSERT_EQ(Serial.Records.size(), 44u);
    EXPECT_EQ(Serial.Error, "");
    const std::string D = Folder.Dir.Path() + "/";
    const std::vector<std::string> Failed = {"111x.jpg", "112e.jpg", "114h.jpg", "115c.jpg"};
    ASSERT_EQ(Serial.Messages.size(), Failed.size());
    for (std::size_t I = 0; I < Failed.size(); ++I)
        EXPECT_EQ(Serial.Messages[I].Text, "An error occured when dealing with: " + D + Failed[I]);
    const auto Upright = std::find_if(Serial.Records.begin(), Serial.Records.end(), [](const TRecordSeen& R) { return R.Name == "110t.jpg"; });
    ASSERT_NE(Upright, Serial.Records.end());
    EXPECT_EQ(Upright->ThumbWidth, 60); // the turned photo made upright
    EXPECT_EQ(Upright->ThumbHeight, 120);
    EXPECT_EQ(Serial.PicWidth, 777);
    EXPECT_EQ(Serial.PicHeight, 555);
    EXPECT_EQ(Serial.Paths, (std::vector<std::string>{D, D + "sub/"}));
    EXPECT_EQ(Serial.Progress.back(), (std::pair<std::size_t, int>{44, 98}));

    // Two and three workers, whose look-ahead wraps round, and more workers than files.
    for (int Workers : {2, 3, 64}) {
        SCOPED_TRACE(std::to_string(Workers) + " workers");
        ExpectSameImport(Import(Folder.Files, Workers), Serial);
    }
}

TEST(ParallelImport, AnErrorEndsItAtTheSameFileAndNoWorkerOutlivesIt)
{
    TScratchDir Dir;
    auto Put = [&](const std::string& Name, const TBytes& Data) {
        WriteFile(Dir.File(Name), Data);
        return Dir.File(Name);
    };
    struct Case {
        const char* Name;
        std::function<void(const std::string&)> Make;
        std::string Error;
    };
    const Case Cases[] = {
        {"pixel data that cannot be decoded", [&](const std::string& File) { WriteFile(File, BrokenScan()); }, "JPEG error"},
        {"a file of 2 GiB",
         [&](const std::string& File) {
             { std::ofstream Big(File); }
             fs::resize_file(File, std::uintmax_t(1) << 31); // sparse: no disk used
         },
         "File too large to catalogue"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<std::string> Files;
        for (int I = 0; I < 30; ++I) {
            if (I == 12)
                C.Make(Files.emplace_back(Dir.File("bad.jpg")));
            else if (I == 5)
                Files.push_back(Put("x.jpg", TBytes{'x'}));
            else
                Files.push_back(Put(std::to_string(I) + ".jpg", MakeJpeg(Photo(200 + I * 40, 150 + I * 30, I % 4 == 3))));
        }
        const TImportSeen Serial = Import(Files, 1);
        EXPECT_EQ(Serial.Records.size(), 11u);
        EXPECT_EQ(Serial.Messages.size(), 1u);
        EXPECT_NE(Serial.Error.find(C.Error), std::string::npos) << Serial.Error;
        for (int Workers : {4, 16}) {
            SCOPED_TRACE(std::to_string(Workers) + " workers");
            ExpectSameImport(Import(Files, Workers), Serial);
            EXPECT_EQ(LiveWorkers(), 0u);
        }
        fs::remove(Dir.File("bad.jpg"));
    }
}

TEST(ParallelImport, TheWindowDestroyedDuringTheImportStopsItsWorkers)
{
    TScratchDir Dir;
    std::vector<std::string> Files;
    const TBytes Data = MakeJpeg(Photo(800, 600));
    for (int I = 0; I < 40; ++I) {
        Files.push_back(Dir.File(std::to_string(I) + ".jpg"));
        WriteFile(Files.back(), Data);
    }
    TMainWindow M;
    M.F->ImportWorkers = 4;
    // Closed from inside the messages the import lets through, after a few files.
    std::size_t Busy = 0;
    int Ticks = 0;
    QTimer Closer;
    Closer.setInterval(0);
    QObject::connect(&Closer, &QTimer::timeout, [&] {
        if (++Ticks == 5) {
            Busy = LiveWorkers();
            M.F.reset();
            Closer.stop();
        }
    });
    Closer.start();
    TfrmMain* F = M.F.get();
    // As the command line imports them: the second folder is not imported by a window that
    // is gone.
    EXPECT_NO_THROW(F->AddFolders({Dir.Path(), Dir.Path()}));
    EXPECT_EQ(M.F, nullptr);
    EXPECT_EQ(Busy, 4u);
    EXPECT_EQ(LiveWorkers(), 0u);
}

TEST(ParallelImport, UsesOneWorkerPerCoreUnlessTold)
{
    TMainWindow M;
    EXPECT_EQ(M.F->ImportWorkers, std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
    // One worker makes each thumbnail in the loop itself: no thread is started.
    M.F->ImportWorkers = 1;
    M.Jpeg("a.jpg");
    M.Jpeg("b.jpg");
    std::size_t Most = 0;
    QTimer Probe;
    Probe.setInterval(0);
    QObject::connect(&Probe, &QTimer::timeout, [&] { Most = std::max(Most, LiveWorkers()); });
    Probe.start();
    M.AddThroughButton(M.Dir.Path());
    Probe.stop();
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(Most, 0u);
}

// The pool on its own: jobs come out in order, while the files that cost far more than the
// others are started first, the costliest first, after the one the loop waits for.
TEST(ThumbnailPool, StartsTheCostliestFilesFirstAndHandsJobsOverInOrder)
{
    TScratchDir Dir;
    std::vector<std::string> Files;
    for (int I = 0; I < 80; ++I) {
        Files.push_back(Dir.File(std::to_string(I) + ".jpg"));
        // Two large photos near the end, the progressive one the costlier though it is smaller.
        const bool Large = I == 60 || I == 75;
        WriteFile(Files.back(), MakeJpeg(Large ? Photo(I == 60 ? 1600 : 1400, 1400, I == 75) : Photo(20 + I % 40, 10 + I % 40)));
    }
    EXPECT_GT(TThumbnailPool::EstimateCost(Files[75]), TThumbnailPool::EstimateCost(Files[60]));
    TThumbnailPool Pool(Files, 3, {255, 255, 255, 255});
    // Until the costs are known only the file the loop waits for starts; waiting for the order
    // here, before the loop takes anything, makes the start order independent of timing.
    for (int Tries = 0; Tries < 1000 && Pool.StartOrder().size() < 3; ++Tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (std::size_t I = 0; I < Files.size(); ++I) {
        TThumbJob Job = Pool.Take(I);
        ASSERT_TRUE(Job.Found) << I;
        EXPECT_EQ(Job.ThumbWidth, I == 60 || I == 75 ? 255 : static_cast<int>(20 + I % 40)) << I;
    }
    const std::vector<std::size_t> Order = Pool.StartOrder();
    ASSERT_EQ(Order.size(), Files.size());
    // The first file, then the large ones, the costliest first.
    ASSERT_GE(Order.size(), 3u);
    EXPECT_EQ(Order[0], 0u);
    EXPECT_EQ(Order[1], 75u);
    EXPECT_EQ(Order[2], 60u);
    // The rest in the files' order.
    std::vector<std::size_t> Rest;
    for (std::size_t File : Order)
        if (File != 60 && File != 75)
            Rest.push_back(File);
    EXPECT_TRUE(std::is_sorted(Rest.begin(), Rest.end()));
    Pool.Stop();
    Pool.Stop();
}
