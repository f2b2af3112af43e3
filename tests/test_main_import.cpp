// Folder import through the real window: which files are collected and in what order, what a
// record holds, the progress bar, the error paths and the folders named on the command line.
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/MainWindow.h"
#include "platform/FileSystem.h"
#include "platform/JPEGImage.h"

namespace fs = std::filesystem;

TEST(CollectFiles, TakesJpgFilesDepthFirstAndSkipsDotFolders)
{
    TMainWindow M;
    for (const char* Name : {"B.JPG", "a.jpg", "c.jpeg", "a.jpg.bak", "x.Jpg", ".h.jpg", ".thumbs/d.jpg", "sub/e.jpg", "sub/deep/f.jpg", "Sub2/g.jpg"})
        M.Jpeg(Name);
    // A link to a folder is not walked; a link to a file is a file.
    fs::create_directory_symlink(M.Dir.File("sub"), M.Dir.File("link"));
    fs::create_symlink(M.Dir.File("a.jpg"), M.Dir.File("l.jpg"));
    std::vector<std::string> List;
    CollectFiles(List, M.Dir.Path());
    const std::string D = M.Dir.Path() + "/";
    EXPECT_EQ(List, (std::vector<std::string>{D + ".h.jpg", D + "a.jpg", D + "B.JPG", D + "l.jpg", D + "x.Jpg", D + "sub/e.jpg",
                                              D + "sub/deep/f.jpg", D + "Sub2/g.jpg"}));
    // A folder given with its final "/" gives the same names.
    std::vector<std::string> Again;
    CollectFiles(Again, D);
    EXPECT_EQ(Again, List);
}

TEST(AddImages, CataloguesEveryPictureOfThePickedFolder)
{
    TMainWindow M;
    M.Jpeg("B.JPG", 60, 30);
    M.Jpeg("a.jpg", 300, 600);
    M.Jpeg("c.jpeg");
    M.Jpeg("sub/e.jpg", 20, 10);
    WriteFile(M.Dir.File("x.jpg"), TBytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    ASSERT_EQ(mkfifo(M.Dir.File("p.jpg").c_str(), 0600), 0);
    // Written at an odd second: the record keeps the even local second before it.
    const std::time_t Written = 1623760497;
    const timespec Times[2] = {{Written, 0}, {Written, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, M.Dir.File("a.jpg").c_str(), Times, 0), 0);

    M.AddThroughButton(M.Dir.Path());

    EXPECT_EQ(M.PickerTitles, std::vector<std::string>{"Add images folder"});
    EXPECT_EQ(M.PickerFlags, 0x0241u);
    EXPECT_FALSE(M.PickerCallback);
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"a.jpg", "B.JPG", "e.jpg"}));
    EXPECT_EQ(M.Messages, std::vector<std::string>{"An error occured when dealing with: " + M.Dir.File("x.jpg")});
    const std::string D = M.Dir.Path() + "/";
    EXPECT_EQ(M.F->Catalogue.Paths, (std::vector<std::string>{D, D + "sub/"}));
    EXPECT_EQ(M.ViewItems(), (std::vector<Int64>{0, 1, 2}));

    const TThumbData& A = *M.F->Catalogue.Items[0];
    EXPECT_EQ(A.PathID, 0);
    EXPECT_EQ(A.ThumbWidth, 127);
    EXPECT_EQ(A.ThumbHeight, 255);
    EXPECT_EQ(A.Size, static_cast<std::int32_t>(fs::file_size(M.Dir.File("a.jpg"))));
    std::tm Local{};
    localtime_r(&Written, &Local);
    const std::int64_t LocalSeconds = Written + Local.tm_gmtoff;
    const double Expected = 25569.0 + static_cast<double>(LocalSeconds - ((LocalSeconds % 2) + 2) % 2) / 86400.0;
    EXPECT_NEAR(A.Modified, Expected, 0.001 / 86400) << "days since 1899-12-30, local time";
    EXPECT_EQ(A.Rating, 0);
    EXPECT_FALSE(A.Checked);
    ASSERT_NE(A.Image, nullptr);
    // The stored thumbnail is a JPEG file of its own size.
    TJPEGImage Stored;
    A.Image->SetPosition(0);
    Stored.LoadFromStream(*A.Image);
    EXPECT_EQ(Stored.Width(), 127);
    EXPECT_EQ(Stored.Height(), 255);
    EXPECT_EQ(M.F->Catalogue.Items[2]->PathID, 1);
    EXPECT_EQ(M.F->Catalogue.Items[1]->ThumbWidth, 60);

    // After the import: the slider's size applied, the status line written, the window usable.
    EXPECT_EQ(M.F->CurThumbSize, 127);
    EXPECT_EQ(M.View()->CellWidth(), 147);
    EXPECT_EQ(M.F->labInfo->Caption(), "3 items, 0 selected (0 byte)");
    EXPECT_TRUE(M.F->isEnabled());
    EXPECT_FALSE(M.F->proMain->Visible());

    // The same folder again: catalogued twice, its folders listed once.
    M.Messages.clear();
    M.AddThroughButton(M.Dir.Path());
    EXPECT_EQ(M.F->Catalogue.Items.size(), 6u);
    EXPECT_EQ(M.F->Catalogue.Paths.size(), 2u);
    EXPECT_EQ(M.ViewItems(), (std::vector<Int64>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(M.F->Catalogue.Items[3]->PathID, 0);
    EXPECT_EQ(M.F->labInfo->Caption(), "6 items, 0 selected (0 byte)");
}

TEST(AddImages, FoldersDifferingInCaseAreTwoFolders)
{
    TMainWindow M;
    M.Jpeg("Pics/a.jpg");
    M.Jpeg("pics/a.jpg");
    M.AddThroughButton(M.Dir.Path());
    const std::string D = M.Dir.Path() + "/";
    EXPECT_EQ(M.F->Catalogue.Paths, (std::vector<std::string>{D + "Pics/", D + "pics/"}));
}

TEST(AddImages, ProgressRunsOnceAcrossTheFilesAndTheBarHidesAfter)
{
    // The step is a single-precision 100 / n, so with 6 files the fourth shows 49, not 50.
    const struct {
        int Files;
        std::vector<int> Shown;
    } Cases[] = {{1, {0}}, {3, {0, 33, 66}}, {6, {0, 16, 33, 49, 66, 83}}};
    for (const auto& C : Cases) {
        TMainWindow M;
        for (int I = 0; I < C.Files; ++I)
            M.Jpeg(std::to_string(I) + ".jpg");
        // Samples the bar whenever the import lets messages through.
        std::vector<int> Shown;
        std::vector<bool> Enabled;
        QTimer Probe;
        Probe.setInterval(0);
        QObject::connect(&Probe, &QTimer::timeout, [&] {
            if (!M.F->proMain->Visible())
                return;
            Enabled.push_back(M.F->isEnabled());
            if (Shown.empty() || Shown.back() != M.F->proMain->Position())
                Shown.push_back(M.F->proMain->Position());
        });
        Probe.start();
        M.AddThroughButton(M.Dir.Path());
        Probe.stop();
        EXPECT_EQ(Shown, C.Shown) << C.Files << " files";
        ASSERT_FALSE(Enabled.empty());
        EXPECT_EQ(std::count(Enabled.begin(), Enabled.end(), true), 0);
        EXPECT_FALSE(M.F->proMain->Visible());
        EXPECT_TRUE(M.F->isEnabled());
    }
}

TEST(AddImages, ACancelledPickChangesNothing)
{
    TMainWindow M;
    M.Jpeg("a.jpg");
    M.AddThroughButton(M.Dir.Path());
    M.F->UpdateStatus();
    const std::string Status = M.F->labInfo->Caption();
    M.F->FileList.push_back("left over");
    M.AddThroughButton("");
    EXPECT_EQ(M.F->Catalogue.Items.size(), 1u);
    EXPECT_EQ(M.ViewItems(), std::vector<Int64>{0});
    EXPECT_EQ(M.F->labInfo->Caption(), Status);
    EXPECT_TRUE(M.F->FileList.empty());
    EXPECT_TRUE(M.Messages.empty());
}

TEST(AddImages, AFolderWithoutPicturesStillAppliesTheSizeAndStatus)
{
    TMainWindow M;
    M.Jpeg("a.jpeg");
    M.AddThroughButton(M.Dir.Path());
    EXPECT_TRUE(M.F->Catalogue.Items.empty());
    EXPECT_EQ(M.F->CurThumbSize, 127);
    EXPECT_EQ(M.F->labInfo->Caption(), "0 items, 0 selected (0 byte)");
}

TEST(AddImages, AFileThatVanishedIsSkippedSilently)
{
    TMainWindow M;
    std::vector<std::string> Files = {M.Jpeg("a.jpg"), M.Dir.File("gone.jpg"), M.Jpeg("b.jpg")};
    M.F->AddImages(Files);
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(M.Messages.empty());
}

// Counts the cells the view paints, passing each on to the window's painter.
static int PaintedCells(TMainWindow& M)
{
    int Cells = 0;
    auto Painter = M.View()->OnCellPaint();
    M.View()->SetOnCellPaint([&](TObject* S, TCanvas* C, TRect R, int IdxA, int Idx, TsvItemState St) {
        ++Cells;
        Painter(S, C, R, IdxA, Idx, St);
    });
    M.View()->Repaint();
    M.View()->SetOnCellPaint(Painter);
    return Cells;
}

// A file too large for the record's size ends the import; what was catalogued before it is
// shown and counted, and the window takes input again.
TEST(AddImages, AnErrorEndsTheLoopButLeavesTheViewShowingWhatCameBefore)
{
    TMainWindow M;
    M.Jpeg("a.jpg");
    {
        std::ofstream Big(M.Dir.File("big.jpg"));
    }
    fs::resize_file(M.Dir.File("big.jpg"), std::uintmax_t(1) << 31); // sparse: no disk used
    M.Jpeg("c.jpg");
    M.Pick = M.Dir.Path();
    try {
        M.F->btnAddClick(M.F->btnAdd);
        ADD_FAILURE() << "the import went through";
    } catch (const std::exception& E) {
        EXPECT_NE(std::string(E.what()).find("big.jpg"), std::string::npos) << E.what();
    }
    M.Settle();
    EXPECT_EQ(M.Names(), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(M.ViewItems(), std::vector<Int64>{0});
    EXPECT_TRUE(M.F->isEnabled());
    EXPECT_FALSE(M.F->proMain->Visible());
    EXPECT_EQ(M.F->CurThumbSize, 127);
    EXPECT_EQ(M.F->labInfo->Caption(), "1 items, 0 selected (0 byte)");
    EXPECT_EQ(PaintedCells(M), 1);
}

TEST(AddImages, TheFolderAfterTheLastIndexEndsTheImport)
{
    TMainWindow M;
    M.Jpeg("a.jpg");
    M.Jpeg("new/b.jpg");
    M.F->Catalogue.Paths.push_back(M.Dir.Path() + "/");
    for (int I = 1; I < 32768; ++I)
        M.F->Catalogue.Paths.push_back("/elsewhere/" + std::to_string(I) + "/");
    M.Pick = M.Dir.Path();
    EXPECT_THROW(M.F->btnAddClick(M.F->btnAdd), std::exception);
    EXPECT_EQ(M.Names(), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(M.F->Catalogue.Items[0]->PathID, 0);
    EXPECT_EQ(M.F->Catalogue.Paths.size(), 32768u);
    EXPECT_TRUE(M.F->isEnabled());
}

TEST(AddImages, ANameThatIsNotUtf8ImportsShowsAndPreviews)
{
    TMainWindow M;
    const std::string Name = "caf\xE9 \xFF.jpg";
    M.Jpeg(Name, 48, 36);
    M.AddThroughButton(M.Dir.Path());
    ASSERT_EQ(M.Names(), std::vector<std::string>{Name});
    EXPECT_TRUE(M.Messages.empty());
    // Painted with replacement characters, without an error.
    EXPECT_EQ(PaintedCells(M), 1);
    M.Click(M.InCell(0, 60, 60));
    EXPECT_EQ(M.View()->Selected(), 0);
    EXPECT_EQ(M.F->imgView->Picture().Width(), 48);
    EXPECT_EQ(M.F->imgView->Picture().Height(), 36);
}

TEST(CommandLine, ImportsTheNamedFoldersInOrderAndReportsAMissingOne)
{
    TMainWindow M;
    M.Jpeg("two/z.jpg");
    M.Jpeg("one/b.jpg");
    M.Jpeg("one/a.jpg");
    const std::string Missing = M.Dir.File("none");
    M.F->AddFolders({M.Dir.File("two"), Missing, M.Dir.File("one"), M.Dir.File("one/a.jpg")});
    EXPECT_EQ(M.Names(), (std::vector<std::string>{"z.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(M.Messages, (std::vector<std::string>{"Not a folder: " + Missing, "Not a folder: " + M.Dir.File("one/a.jpg")}));
    EXPECT_TRUE(M.F->isEnabled());
    // The window goes on as usual: another folder through "Add...".
    M.Jpeg("three/c.jpg");
    M.AddThroughButton(M.Dir.File("three"));
    EXPECT_EQ(M.F->Catalogue.Items.size(), 4u);
    EXPECT_EQ(M.F->labInfo->Caption().substr(0, 8), "4 items,");
}

TEST(AddImages, APictureDeeperThanAPathMayNameIsCataloguedAndPreviewed)
{
    TMainWindow W;
    // 24 folders of 200 letters: the picture's full name is about 4,900 bytes, more than
    // the 4,095 a path may hold, so every step is taken relative to the folder before.
    const std::string Name(200, 'd');
    int Dir = ::open(W.Dir.Path().c_str(), O_PATH | O_DIRECTORY);
    std::string Deep = W.Dir.Path();
    for (int I = 0; I < 24; ++I) {
        ASSERT_EQ(::mkdirat(Dir, Name.c_str(), 0755), 0);
        const int Next = ::openat(Dir, Name.c_str(), O_PATH | O_DIRECTORY);
        ::close(Dir);
        Dir = Next;
        Deep += "/" + Name;
    }
    ASSERT_GT(Deep.size(), 4096u);
    TJpegFixture Fx;
    Fx.Width = 64;
    Fx.Height = 48;
    const TBytes Data = MakeJpeg(Fx);
    const int Fd = ::openat(Dir, "deep.jpg", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(Fd, Data.data(), Data.size()), static_cast<ssize_t>(Data.size()));
    ::close(Fd);
    ::close(Dir);
    W.Jpeg("top.jpg");

    W.F->AddFolders({ W.Dir.Path() });
    TMainWindow::Settle();
    EXPECT_TRUE(W.Messages.empty()) << W.Messages.front();
    ASSERT_EQ(W.Names(), (std::vector<std::string>{ "top.jpg", "deep.jpg" }));
    EXPECT_EQ(W.F->Catalogue.Items[1]->ThumbWidth, 64);
    EXPECT_EQ(W.F->Catalogue.Paths[1], Deep + "/");

    W.View()->SetAtTop(-1, 1);
    TMainWindow::Settle();
    W.Click(W.InCell(1, W.View()->CellWidth() / 2, 40));
    EXPECT_TRUE(W.Messages.empty()) << W.Messages.front();
    EXPECT_EQ(W.F->imgView->Picture().Width(), 64);
    // The scratch folder's removal walks it by name; a path this long is taken apart here.
    std::error_code Ignored;
    fs::remove_all(W.Dir.Path() + "/" + Name, Ignored);
}
