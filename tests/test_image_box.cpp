// The picture box: where a picture lands in the pane, the parent showing around it, and the
// picture loader keeping its old picture when a file cannot be read.
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Picture.h"

namespace {

// Sizes B before painting, because the rectangle that covers the bitmap has to lie inside its new
// bounds. The canvas brush keeps colour C afterwards.
void Fill(TBitmap& B, int W, int H, TColor C)
{
    B.SetSize(W, H);
    B.Canvas().Brush.Color = C;
    B.Canvas().FillRect(Rect(0, 0, W, H));
}

// Writes Image as a PNG to the file named by the raw bytes Name.
void WritePng(const std::string& Name, const QImage& Image)
{
    // The PNG is encoded in memory and written through the system calls, so the bytes of Name
    // reach the file system without passing through QString. A failed ASSERT here leaves only this
    // helper, and the calling test goes on. The callers use names ending in .jpg for this PNG
    // data, so their loads succeed only if the content decides the format.
    QByteArray Data;
    QBuffer Buf(&Data);
    Buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Image.save(&Buf, "PNG"));
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(::write(Fd, Data.constData(), static_cast<size_t>(Data.size())), Data.size());
    ::close(Fd);
}

QImage Solid(int W, int H, QColor C)
{
    QImage I(W, H, QImage::Format_RGB32);
    I.fill(C);
    return I;
}

} // namespace

// The pane is 200 x 200 in each row. For 400 x 300 the scale is min(200/400, 200/300) = 0.5,
// giving 200 x 150, and centring puts the top at (200 - 150) / 2 = 25. A 100 x 50 picture without
// Stretch keeps its size and lands at (50, 75).
TEST(PictureBox, PlacesThePictureByCenterProportionalAndStretch)
{
    struct Case {
        int W, H;
        bool Center, Proportional, Stretch;
        TRect Dest;
    };
    const Case Cases[] = {
        // The preview pane: scaled to fit, larger or smaller, centred.
        {400, 300, true, true, true, Rect(0, 25, 200, 175)},
        {100, 50, true, true, true, Rect(0, 50, 200, 150)},
        {50, 100, true, true, true, Rect(50, 0, 150, 200)},
        {200, 200, true, true, true, Rect(0, 0, 200, 200)},
        // Proportional alone only reduces.
        {100, 50, true, true, false, Rect(50, 75, 150, 125)},
        {400, 300, true, true, false, Rect(0, 25, 200, 175)},
        // Stretch alone fills the pane; neither keeps the picture's own size at the top-left.
        {100, 50, false, false, true, Rect(0, 0, 200, 200)},
        {100, 50, false, false, false, Rect(0, 0, 100, 50)},
        {400, 300, false, true, true, Rect(0, 0, 200, 150)},
    };
    for (const Case& C : Cases) {
        TImage Img;
        Img.SetBounds(0, 0, 200, 200);
        Img.SetCenter(C.Center);
        Img.SetProportional(C.Proportional);
        Img.SetStretch(C.Stretch);
        TBitmap B;
        Fill(B, C.W, C.H, clRed);
        Img.Picture().Assign(B);
        EXPECT_EQ(Img.DestRect(), C.Dest) << C.W << "x" << C.H << " " << C.Center << C.Proportional << C.Stretch;
    }
    // Without a picture there is nothing to scale, and the rectangle is all zeros.
    TImage Empty;
    EXPECT_EQ(Empty.DestRect(), TRect{});
}

TEST(PictureBox, TheParentShowsAroundATransparentPictureAndNeverTakesFocus)
{
    TForm Form;
    Form.resize(200, 200);
    auto* Pane = new TPanel(&Form);
    Pane->SetAlign(alClient);
    Pane->SetBevelOuter(bvNone);
    Pane->SetColor(clLime);
    auto* Img = new TImage(Pane);
    Img->SetAlign(alClient);
    Img->SetCenter(true);
    Img->SetProportional(true);
    Img->SetStretch(true);
    Img->SetTransparent(true);
    Form.show();
    // Taken while the box has no picture yet, so the lime at the centre can only be the panel
    // showing through.
    const QImage Before = Form.grab().toImage();
    EXPECT_EQ(Before.pixelColor(100, 100), QColor(0, 255, 0));
    TBitmap B;
    // 400 x 300 is halved to 200 x 150 and covers rows 25 to 174. Rows 10 and 190 therefore sample
    // the bands around the picture, and rows 30 and 170 sample its inside.
    Fill(B, 400, 300, clBlue);
    Img->Picture().Assign(B);
    const QImage Shot = Form.grab().toImage();
    EXPECT_EQ(Shot.pixelColor(100, 10), QColor(0, 255, 0));
    EXPECT_EQ(Shot.pixelColor(100, 190), QColor(0, 255, 0));
    EXPECT_EQ(Shot.pixelColor(100, 30), QColor(0, 0, 255));
    EXPECT_EQ(Shot.pixelColor(100, 170), QColor(0, 0, 255));
    EXPECT_EQ(Img->focusPolicy(), Qt::NoFocus);
}

TEST(PictureLoad, AFailedLoadKeepsTheOldPictureAndNamesTheFile)
{
    QTemporaryDir Dir;
    const std::string Base = Dir.path().toStdString() + "/";
    WritePng(Base + "good.jpg", Solid(40, 30, Qt::red));
    {
        // The inner block closes the file before anything tries to load it.
        const int Fd = ::open((Base + "bad.jpg").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::write(Fd, "not a picture", 13), 13);
        ::close(Fd);
    }
    ASSERT_EQ(::mkfifo((Base + "pipe.jpg").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((Base + "folder.jpg").c_str(), 0755), 0);

    TPicture P;
    int Changes = 0;
    // Counts notifications: the one good load must give exactly one, and the four failing loads
    // below must add none.
    P.OnChange = [&](TObject*) { ++Changes; };
    P.LoadFromFile(Base + "good.jpg");
    EXPECT_EQ(P.Width(), 40);
    EXPECT_EQ(Changes, 1);
    // A pipe is not opened for reading (that would wait for a writer), nor is a folder.
    for (const char* Name : {"bad.jpg", "missing.jpg", "pipe.jpg", "folder.jpg"}) {
        // ADD_FAILURE records a failure without throwing, so it does not end up in the handler. An
        // exception of another type leaves the loop and fails the test.
        try {
            P.LoadFromFile(Base + Name);
            ADD_FAILURE() << Name << " loaded";
        } catch (const EInvalidGraphic& E) {
            EXPECT_EQ(std::string(E.what()), "Cannot load picture: " + Base + Name);
        }
        // The size of good.jpg, 40 x 30, must still be there after each failure, which shows that
        // the old picture was not dropped before the new one was read.
        EXPECT_EQ(P.Width(), 40) << Name;
        EXPECT_EQ(P.Height(), 30) << Name;
    }
    EXPECT_EQ(Changes, 1);
}

TEST(PictureLoad, AFileNameThatIsNotUtf8Loads)
{
    QTemporaryDir Dir;
    // Latin-1 bytes, as an old file system would have them: not valid UTF-8.
    const std::string Name = Dir.path().toStdString() + "/caf\xe9 \xff.jpg";
    // The 7 x 5 size differs from a default or square picture, so the checks below also notice
    // swapped dimensions.
    WritePng(Name, Solid(7, 5, Qt::blue));
    TPicture P;
    P.LoadFromFile(Name);
    ASSERT_EQ(P.Width(), 7);
    EXPECT_EQ(P.Height(), 5);
    // Reads the first row as raw pixels. Blue must arrive in B and not in R, which would be the
    // result of a reversed channel order.
    const auto* Px = reinterpret_cast<const TRGB24*>(P.Graphic()->ScanLine(0));
    EXPECT_EQ(Px[0].B, 255);
    EXPECT_EQ(Px[0].R, 0);
}

TEST(PictureLoad, TheBoxRepaintsWhenItsPictureLoadsAndShowsIt)
{
    // Counts paint events and still passes them on, so the box draws as usual.
    struct CountingImage : TImage {
        using TImage::TImage;
        int Paints = 0;
        void paintEvent(QPaintEvent* E) override
        {
            ++Paints;
            TImage::paintEvent(E);
        }
    };
    QTemporaryDir Dir;
    const std::string Name = Dir.path().toStdString() + "/a.jpg";
    WritePng(Name, Solid(20, 20, Qt::red));
    TForm Form;
    Form.resize(100, 100);
    auto* Img = new CountingImage(&Form);
    Img->SetAlign(alClient);
    Img->SetStretch(true);
    Form.show();
    // An unexposed window may get no paint events, so the test waits here and then lets the
    // pending ones run. Only after that is the counter reset, which keeps the first paint out of
    // the count.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QCoreApplication::processEvents();
    Img->Paints = 0;
    Img->Picture().LoadFromFile(Name);
    // A repaint request is normally queued, so the event loop has to run before the counter can
    // move. The check is for at least one paint, since the window system may ask for more.
    QCoreApplication::processEvents();
    EXPECT_GE(Img->Paints, 1);
    EXPECT_EQ(Form.grab().toImage().pixelColor(50, 50), QColor(255, 0, 0));
}
