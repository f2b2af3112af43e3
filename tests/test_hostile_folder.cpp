// One import of a folder tree built to hurt: empty, random, truncated, oversized, CMYK, YCCK,
// 12-bit and many-scan files, a named pipe, link loops, a dangling link, an unreadable folder,
// names that are not UTF-8, a folder 200 deep and 5,000 small pictures. The import must end,
// with every good picture catalogued and one message per bad file, and the window must free
// everything when it goes (the sanitizer build checks for leaks).
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "support/MainWindow.h"

namespace {
const std::string Failure = "An error occured when dealing with: ";

void MakeFolder(const std::string& Path) { ASSERT_EQ(::mkdir(Path.c_str(), 0755), 0) << Path; }

TJpegFixture Picture(int W, int H, bool Progressive = false)
{
    TJpegFixture F;
    F.Width = W;
    F.Height = H;
    F.Progressive = Progressive;
    F.Sample = [](int X, int Y, int C) { return (X * 7 + Y * 3 + C * 50) & 0xFF; };
    return F;
}

// Lets the unprivileged user "nobody" stand in for a user while it lives, when the test runs
// as root: root reads any folder, so an unreadable folder needs someone who cannot.
class TAsNobody {
public:
    TAsNobody()
    {
        if (::geteuid() == 0)
            dropped_ = ::seteuid(65534) == 0;
    }
    ~TAsNobody()
    {
        if (dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    bool Dropped() const { return dropped_; }

private:
    bool dropped_ = false;
};
} // namespace

TEST(HostileFolder, TheImportEndsWithEveryGoodPictureAndOneMessagePerBadFile)
{
    auto W = std::make_unique<TMainWindow>();
    const std::string Root = W->Dir.Path() + "/tree";
    ASSERT_EQ(::chmod(W->Dir.Path().c_str(), 0755), 0);
    MakeFolder(Root);
    std::set<std::string> Good;  // the names that must be catalogued
    std::set<std::string> Bad;   // the full names that must be reported once each

    // 5,000 small pictures.
    MakeFolder(Root + "/many");
    const TBytes Small = MakeJpeg(Picture(24, 16));
    for (int I = 0; I < 5000; ++I) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "n%04d.jpg", I);
        WriteFile(Root + "/many/" + Name, Small);
        Good.insert(Name);
    }

    // Files that are not pictures or that no decoder should try in full.
    const std::string B = Root + "/bad/";
    MakeFolder(Root + "/bad");
    WriteFile(B + "empty.jpg", {});
    Bad.insert(B + "empty.jpg");
    {
        std::mt19937 Random(16);
        TBytes Noise(4096);
        for (auto& Byte : Noise)
            Byte = static_cast<std::uint8_t>(Random());
        Noise[0] = 0x17;
        WriteFile(B + "random.jpg", Noise);
        Bad.insert(B + "random.jpg");
    }
    {
        // 12-bit samples: libjpeg-turbo's encoder here writes 8-bit only, so the frame header
        // of an 8-bit file is made to say extended sequential, 12 bits.
        TBytes Twelve = MakeJpeg(Picture(16, 16));
        const long Sof = FindMarker(Twelve, 0xC0);
        ASSERT_GE(Sof, 0);
        Twelve[Sof + 1] = 0xC1;
        Twelve[Sof + 4] = 12;
        WriteFile(B + "twelve.jpg", Twelve);
        Bad.insert(B + "twelve.jpg");
    }
    WriteFile(B + "scans.jpg", ManyScans(Picture(16, 16, true), 16000, 16000, 5000));
    Bad.insert(B + "scans.jpg");
    ASSERT_EQ(::mkfifo((B + "x.jpg").c_str(), 0644), 0);

    // Damaged and unusual pictures that still decode.
    {
        TBytes Truncated = MakeJpeg(Picture(320, 240));
        Truncated.resize(Truncated.size() / 2);
        WriteFile(B + "truncated.jpg", Truncated);
        Good.insert("truncated.jpg");
        // A 65500 x 65500 frame over the data of 16 x 16: its bytes cannot describe the frame,
        // so it may not take the 200 MB its 1/8 decode would hold, and does not load.
        WriteFile(B + "huge.jpg", ClaimSize(Picture(16, 16), 65500, 65500));
        Bad.insert(B + "huge.jpg");
        for (TFixtureColor C : {TFixtureColor::Cmyk, TFixtureColor::Ycck}) {
            TJpegFixture F = Picture(40, 30);
            F.Color = C;
            const std::string Name = C == TFixtureColor::Cmyk ? "cmyk.jpg" : "ycck.jpg";
            WriteFile(B + Name, MakeJpeg(F));
            Good.insert(Name);
        }
    }

    // Links: a folder link back to its own folder, a file link to itself, one to nothing, and
    // one to a good picture, which is followed.
    MakeFolder(Root + "/links");
    ASSERT_EQ(::symlink(".", (Root + "/links/loop").c_str()), 0);
    ASSERT_EQ(::symlink("self.jpg", (Root + "/links/self.jpg").c_str()), 0);
    ASSERT_EQ(::symlink("missing.jpg", (Root + "/links/dangling.jpg").c_str()), 0);
    ASSERT_EQ(::symlink("../many/n0000.jpg", (Root + "/links/followed.jpg").c_str()), 0);
    Good.insert("followed.jpg");

    // A picture nobody may read: reported like one that does not load.
    WriteFile(B + "unreadable.jpg", Small);
    ASSERT_EQ(::chmod((B + "unreadable.jpg").c_str(), 0), 0);

    // A folder nobody may read, with a picture in it.
    MakeFolder(Root + "/locked");
    WriteFile(Root + "/locked/hidden.jpg", Small);
    ASSERT_EQ(::chmod((Root + "/locked").c_str(), 0), 0);

    // Names that are bytes, not UTF-8 text: Latin-1 and a lone continuation byte.
    MakeFolder(Root + "/names");
    const std::string Latin1 = "caf\xe9.jpg", Stray = "\x80\xfe-x.jpg";
    WriteFile(Root + "/names/" + Latin1, MakeJpeg(Picture(64, 48)));
    WriteFile(Root + "/names/" + Stray, Small);
    Good.insert(Latin1);
    Good.insert(Stray);

    // A folder 200 deep.
    std::string Deep = Root + "/deep";
    MakeFolder(Deep);
    for (int I = 0; I < 199; ++I) {
        Deep += "/d";
        MakeFolder(Deep);
    }
    WriteFile(Deep + "/bottom.jpg", Small);
    Good.insert("bottom.jpg");

    bool Blocked = false;
    bool Dropped = false;
    const auto Start = std::chrono::steady_clock::now();
    {
        TAsNobody User;
        Dropped = User.Dropped() || ::geteuid() != 0;
        if (Dropped)
            Bad.insert(B + "unreadable.jpg");
        else
            Good.insert("unreadable.jpg");
        Blocked = BlocksOnFifo(B + "x.jpg", [&] { W->F->AddFolders({Root}); });
    }
    TMainWindow::Settle();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf("import of %zu files: %.1f s\n", W->F->FileList.size(), Seconds);
    ASSERT_EQ(::chmod((Root + "/locked").c_str(), 0755), 0);
    EXPECT_FALSE(Blocked) << "the import waited on the named pipe";

    // Every good picture once, nothing else; the view lists them all.
    std::multiset<std::string> Names;
    for (const std::string& N : W->Names())
        Names.insert(N);
    std::multiset<std::string> Expected(Good.begin(), Good.end());
    if (!Dropped)
        Expected.insert("hidden.jpg");
    EXPECT_EQ(Names, Expected);
    EXPECT_EQ(W->ViewItems().size(), W->Names().size());

    // One message per bad file, naming it, and no other.
    std::map<std::string, int> Reported;
    for (const std::string& M : W->Messages) {
        if (M.rfind(Failure, 0) == 0)
            ++Reported[M.substr(Failure.size())];
        else
            ADD_FAILURE() << "unexpected message: " << M;
    }
    std::map<std::string, int> Want;
    for (const std::string& F : Bad)
        Want[F] = 1;
    EXPECT_EQ(Reported, Want);

    // The file whose name is not UTF-8 opens for the preview, by its exact bytes.
    const auto Items = W->ViewItems();
    int Pos = -1;
    for (size_t I = 0; I < Items.size(); ++I)
        if (W->F->Catalogue.Items[static_cast<size_t>(Items[I])]->Name == Latin1)
            Pos = static_cast<int>(I);
    ASSERT_GE(Pos, 0);
    W->Messages.clear();
    W->View()->SetAtTop(-1, Pos);
    TMainWindow::Settle();
    W->Click(W->InCell(Pos, W->View()->CellWidth() / 2, 40));
    EXPECT_TRUE(W->Messages.empty()) << W->Messages.front();
    EXPECT_EQ(W->F->imgView->Picture().Width(), 64);
    EXPECT_EQ(W->F->imgView->Picture().Height(), 48);

    // A scan that names a colour component the frame does not have is found only while the
    // pixels are decoded: that error ends the import at its file, goes to the error report, and
    // leaves the window enabled with what was catalogued before it in view.
    const std::string Ends = W->Dir.Path() + "/ends";
    MakeFolder(Ends);
    WriteFile(Ends + "/a.jpg", Small);
    TBytes Broken = MakeJpeg(Picture(32, 32, true));
    const long Second = FindMarker(Broken, 0xDA, FindMarker(Broken, 0xDA) + 2);
    ASSERT_GT(Second, 0);
    Broken[Second + 5] = 9;
    WriteFile(Ends + "/b.jpg", Broken);
    WriteFile(Ends + "/c.jpg", Small);
    const size_t Before = W->Names().size();
    W->Messages.clear();
    W->F->AddFolders({Ends});
    TMainWindow::Settle();
    ASSERT_EQ(W->Messages.size(), 1u);
    EXPECT_EQ(W->Messages[0].rfind(Failure, 0), std::string::npos) << W->Messages[0];
    EXPECT_EQ(W->Names().size(), Before + 1);
    EXPECT_EQ(W->Names().back(), "a.jpg");
    EXPECT_EQ(W->ViewItems().size(), Before + 1);
    EXPECT_TRUE(W->F->Enabled());
    EXPECT_FALSE(W->F->proMain->Visible());

    // The window goes with everything it holds; the sanitizer build reports anything left.
    W.reset();
}

// Files whose header costs the probe or the decoder without end: fill bytes, empty segments,
// markers without a length, and scans over a claimed frame. Each is reported once, as a file
// that does not load, and the picture after them is catalogued; the hostile bench times them.
TEST(HostileFolder, CostlyHeadersEndAsLoadFailures)
{
    TMainWindow W;
    const std::string Folder = W.Dir.Path() + "/costly";
    MakeFolder(Folder);
    const TBytes Small = MakeJpeg(Picture(24, 16));
    auto Padded = [&](TBytes Unit, std::size_t Times) {
        // The padding doubled by copies of itself: tens of megabytes without a loop per byte.
        const std::size_t Pad = Unit.size() * Times;
        TBytes R(2 + Pad);
        R[0] = 0xFF;
        R[1] = 0xD8;
        std::copy(Unit.begin(), Unit.end(), R.begin() + 2);
        for (std::size_t Done = Unit.size(); Done < Pad; Done *= 2)
            std::copy_n(R.begin() + 2, std::min(Done, Pad - Done), R.begin() + 2 + static_cast<long>(Done));
        R.insert(R.end(), Small.begin() + 2, Small.end());
        return R;
    };
    struct TCase {
        const char* Name;
        TBytes Data;
    };
    const TCase Cases[] = {
        { "a-fill20.jpg", Padded({ 0xFF }, 20u << 20) },
        { "b-fill50.jpg", Padded({ 0xFF }, 50u << 20) },
        { "c-segments.jpg", Padded({ 0xFF, 0xFE, 0x00, 0x02 }, 4000000) },
        { "d-restarts.jpg", Padded({ 0xFF, 0xD0 }, 4000000) },
        { "e-scans.jpg", ManyScans(Picture(16, 16, true), 16000, 16000, 5000) },
    };
    std::map<std::string, int> Want;
    for (const TCase& C : Cases) {
        WriteFile(Folder + "/" + C.Name, C.Data);
        Want[Folder + "/" + C.Name] = 1;
    }
    WriteFile(Folder + "/z-good.jpg", Small);
    W.F->AddFolders({ Folder });
    TMainWindow::Settle();
    EXPECT_EQ(W.Names(), std::vector<std::string>{ "z-good.jpg" });
    std::map<std::string, int> Reported;
    for (const std::string& M : W.Messages) {
        ASSERT_EQ(M.rfind(Failure, 0), 0u) << M;
        ++Reported[M.substr(Failure.size())];
    }
    EXPECT_EQ(Reported, Want);
}

namespace {
// The process's peak resident memory since the last ResetPeakMemory, in bytes.
std::int64_t PeakMemory()
{
    std::ifstream In("/proc/self/status");
    for (std::string Line; std::getline(In, Line);)
        if (Line.rfind("VmHWM:", 0) == 0)
            return std::stoll(Line.substr(6)) * 1024;
    return -1;
}
bool ResetPeakMemory()
{
    std::ofstream Out("/proc/self/clear_refs");
    Out << "5\n";
    return static_cast<bool>(Out.flush());
}
} // namespace

// Thirty copies of a file of a few hundred bytes whose frame claims 63437 x 65304 CMYK pixels:
// decoded at 1/8 each would hold a 194 MB bitmap, once per worker. The import stays within one
// picture's limit in all, and reports each file.
TEST(HostileFolder, ThirtyCraftedFramesStayWithinOnePicturesMemory)
{
    TMainWindow W;
    W.F->ImportWorkers = 8;
    const std::string Folder = W.Dir.Path() + "/crafted";
    MakeFolder(Folder);
    TJpegFixture Cmyk = Picture(16, 16);
    Cmyk.Color = TFixtureColor::Cmyk;
    TBytes Crafted = ClaimSize(Cmyk, 63437, 65304);
    // The first component sampled twice as densely: the frame's blocks stay below the scan
    // limit, as the crafted file's do.
    const long Sof = FindMarker(Crafted, 0xC0);
    ASSERT_GT(Sof, 0);
    Crafted.at(static_cast<size_t>(Sof) + 11) = 0x22;
    std::map<std::string, int> Want;
    for (int I = 0; I < 30; ++I) {
        const std::string Name = Folder + "/c" + std::to_string(10 + I) + ".jpg";
        WriteFile(Name, Crafted);
        Want[Name] = 1;
    }
    ASSERT_TRUE(ResetPeakMemory());
    const std::int64_t Before = PeakMemory();
    W.F->AddFolders({ Folder });
    TMainWindow::Settle();
    const std::int64_t Peak = PeakMemory();
    std::printf("30 crafted files: %zu bytes each, peak %.0f MiB above the start\n", Crafted.size(),
                static_cast<double>(Peak - Before) / (1 << 20));
    EXPECT_LT(Peak - Before, TJPEGImage::MaxPictureBytes);
    std::map<std::string, int> Reported;
    for (const std::string& M : W.Messages)
        ++Reported[M.substr(Failure.size())];
    EXPECT_EQ(Reported, Want);
    EXPECT_TRUE(W.Names().empty());
}
