// The viewer in the real main window: opened by Enter and by a double click, flipped with the
// keys in the grid's order, zoomed and panned, rating and ticking the records, and the pictures
// that cannot be shown.
#include <QDir>
#include <QFile>
#include <QWheelEvent>

#include "app/ChosenFiles.h"
#include "app/Viewer.h"
#include "app/ViewerScale.h"
#include "support/MainWindow.h"

namespace {
struct TViewerWindow : TMainWindow {
    // Count pictures a.jpg, b.jpg, ... of W x H, imported in that order.
    explicit TViewerWindow(int Count = 6, int W = 1600, int H = 1200)
    {
        for (int I = 0; I < Count; ++I)
            Jpeg(std::string("pics/") + char('a' + I) + ".jpg", W, H + I);
        AddThroughButton(Dir.File("pics"));
    }
    TViewer* V() const { return F->viewer; }
    // Lets the worker finish and the viewer paint what it has.
    void Await()
    {
        for (int I = 0; I < 3; ++I) {
            V()->Decoder().WaitIdle();
            Settle();
        }
        V()->repaint();
    }
    void Key(int QtKey, Qt::KeyboardModifiers Mods = {})
    {
        QWidget* Target = V()->Visible() ? static_cast<QWidget*>(V()) : static_cast<QWidget*>(View());
        QTest::keyClick(Target, static_cast<Qt::Key>(QtKey), Mods);
        Settle();
    }
    void Wheel(int Delta, QPoint At, Qt::KeyboardModifiers Mods = {})
    {
        QWheelEvent E(QPointF(At), QPointF(V()->mapToGlobal(At)), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(V(), &E);
        Settle();
    }
    TThumbData* RecordAt(int Pos) const { return &F->Catalogue[static_cast<int>(View()->Items->Get(Pos))]; }
    // Opens the viewer at Pos with Enter, as a user would after clicking the cell.
    void OpenWithEnter(int Pos)
    {
        Click(InCell(Pos, CellRect(Pos).Width() / 2, 30));
        Key(Qt::Key_Return);
        Await();
    }
};
} // namespace

TEST(Viewer, EnterAndADoubleClickOnTheThumbnailOpenItAndEscapeGoesBack)
{
    TViewerWindow M;
    ASSERT_EQ(M.View()->Items->Count(), 6);
    M.OpenWithEnter(2);
    ASSERT_TRUE(M.F->ViewerShown());
    EXPECT_FALSE(M.F->vpBackground->Visible());
    EXPECT_EQ(M.V()->Position(), 2);
    EXPECT_EQ(M.V()->Width(), M.F->ClientWidth());
    EXPECT_EQ(M.V()->Height(), M.F->ClientHeight());
    EXPECT_EQ(M.V()->PaintedPos(), 2);
    EXPECT_EQ(M.F->Caption(), "Thumbnails demo");
    M.Key(Qt::Key_Escape);
    EXPECT_FALSE(M.F->ViewerShown());
    EXPECT_TRUE(M.F->vpBackground->Visible());
    EXPECT_TRUE(M.View()->hasFocus());

    // A double click: a click, then the second press that Qt reports as the double click.
    const TPoint Thumb = M.InCell(1, M.CellRect(1).Width() / 2, 40);
    M.Click(Thumb);
    QTest::mouseDClick(M.View(), Qt::LeftButton, {}, M.W(Thumb));
    M.Settle();
    ASSERT_TRUE(M.F->ViewerShown());
    EXPECT_EQ(M.V()->Position(), 1);
    M.Key(Qt::Key_Return); // Enter goes back too
    EXPECT_FALSE(M.F->ViewerShown());

    // The name below the thumbnail is the rename's: a double click there opens nothing.
    const TRect Cell = M.CellRect(1);
    const TPoint Name = Point(Cell.Left + Cell.Width() / 2, Cell.Bottom - 8);
    M.Click(Name);
    QTest::mouseDClick(M.View(), Qt::LeftButton, {}, M.W(Name));
    M.Settle();
    EXPECT_FALSE(M.F->ViewerShown());
}

TEST(Viewer, FlipKeysFollowTheGridsOrderAndStopAtTheEnds)
{
    TViewerWindow M;
    // The grid's order is not the catalogue's: the user dragged the last picture to the front.
    M.View()->Items->Exchange(0, 5);
    M.View()->Invalidate();
    M.OpenWithEnter(0);
    EXPECT_EQ(M.V()->InfoText().substr(0, 12), "f.jpg    1 /");
    struct Step {
        int Key;
        int Pos;
    } Steps[] = {
        { Qt::Key_Right, 1 }, { Qt::Key_Down, 2 },      { Qt::Key_PageDown, 3 },  { Qt::Key_Space, 4 },
        { Qt::Key_End, 5 },   { Qt::Key_Right, 5 },     { Qt::Key_Space, 5 },     { Qt::Key_Left, 4 },
        { Qt::Key_Up, 3 },    { Qt::Key_PageUp, 2 },    { Qt::Key_Backspace, 1 }, { Qt::Key_Home, 0 },
        { Qt::Key_Left, 0 },  { Qt::Key_Backspace, 0 }, { Qt::Key_Right, 1 },
    };
    for (const Step& S : Steps) {
        M.Key(S.Key);
        EXPECT_EQ(M.V()->Position(), S.Pos) << "after key " << std::hex << S.Key;
    }
    M.Await();
    EXPECT_NE(M.V()->InfoText().find("b.jpg    2 / 6    1600 x 1201"), std::string::npos) << M.V()->InfoText();
    M.Key(Qt::Key_End);
    M.Key(Qt::Key_Escape);
    // Back in the grid at the picture last shown: focused, the only one selected, in view.
    EXPECT_EQ(M.View()->Selected(), 5);
    ASSERT_EQ(M.View()->Selection->Count(), 1);
    EXPECT_EQ(M.View()->Selection->Get(0), M.View()->Items->Get(5));
    const TRect Cell = M.CellRect(5);
    EXPECT_GE(Cell.Top, 0);
    EXPECT_LE(Cell.Bottom, M.View()->ClientHeight());
    // The grid holds none of the viewer's pictures.
    M.V()->Decoder().WaitIdle();
    EXPECT_EQ(M.V()->Decoder().HeldCount(), 0);
    EXPECT_EQ(M.V()->Picture(), nullptr);
    // The grid's own keys go on from there.
    M.Key(Qt::Key_Left);
    EXPECT_EQ(M.View()->Selected(), 4);
}

TEST(Viewer, TheWheelFlipsAFittedPictureAndZoomsAZoomedOne)
{
    TViewerWindow M;
    M.OpenWithEnter(1);
    const QPoint Middle(M.V()->AreaWidth() / 2, M.V()->AreaHeight() / 2);
    M.Wheel(-120, Middle);
    EXPECT_EQ(M.V()->Position(), 2);
    M.Wheel(120, Middle);
    M.Wheel(60, Middle); // half a notch waits for its other half
    EXPECT_EQ(M.V()->Position(), 1);
    M.Wheel(60, Middle);
    EXPECT_EQ(M.V()->Position(), 0);
    M.Await();
    M.Wheel(120, Middle, Qt::ControlModifier);
    EXPECT_FALSE(M.V()->Zoom().Fitted());
    const double Zoomed = M.V()->Zoom().Scale();
    M.Wheel(120, Middle); // zoomed: the wheel zooms on, about the pointer
    EXPECT_EQ(M.V()->Position(), 0);
    EXPECT_GT(M.V()->Zoom().Scale(), Zoomed);
    M.Wheel(-120 * 20, Middle);
    EXPECT_TRUE(M.V()->Zoom().Fitted());
}

TEST(Viewer, ZoomKeysStepsHundredPercentFitAndPanning)
{
    TViewerWindow M(3);
    M.OpenWithEnter(0);
    const TViewer& V = *M.V();
    // 1600 x 1200 in the window's area: fitted, decoded at 1/2, never at 1/1 for fitting.
    const double Fit = std::min(double(V.AreaWidth()) / 1600, double(V.AreaHeight()) / 1200);
    EXPECT_NEAR(V.Zoom().Scale(), Fit, 1e-9);
    ASSERT_NE(V.Picture(), nullptr);
    EXPECT_EQ(V.Picture()->Scale,
              ViewerDecodeScale(1600, 1200, V.Picture()->Image.width(), V.Picture()->Image.height()));
    EXPECT_EQ(V.Picture()->Scale, jsHalf);

    M.Key(Qt::Key_Minus); // never below fit
    EXPECT_TRUE(V.Zoom().Fitted());
    M.Key(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(V.Zoom().Scale(), 0.5);
    M.Key(Qt::Key_Equal); // + without Shift
    EXPECT_DOUBLE_EQ(V.Zoom().Scale(), 0.666667);
    M.Key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(V.Zoom().Scale(), 1.0);
    M.Await();
    // 100 % needs every pixel: the shown picture is now a 1/1 decode.
    EXPECT_EQ(V.Picture()->Scale, jsFullSize);
    EXPECT_EQ(V.Picture()->Image.size(), QSize(1600, 1200));
    EXPECT_EQ(V.PaintedPos(), 0);

    // Dragging pans within the picture's edges.
    const QPoint From(100, 100);
    QTest::mousePress(M.V(), Qt::LeftButton, {}, From);
    QMouseEvent Drag(QEvent::MouseMove, QPointF(From + QPoint(-5000, -5000)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(M.V(), &Drag);
    QTest::mouseRelease(M.V(), Qt::LeftButton, {}, From + QPoint(-5000, -5000));
    EXPECT_DOUBLE_EQ(V.Zoom().Placement().Left, V.AreaWidth() - 1600);
    EXPECT_DOUBLE_EQ(V.Zoom().Placement().Top, V.AreaHeight() - 1200);

    M.Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(V.Zoom().Fitted());
    M.Key(Qt::Key_Z);
    EXPECT_DOUBLE_EQ(V.Zoom().Scale(), 1.0);
    M.Key(Qt::Key_Z);
    EXPECT_TRUE(V.Zoom().Fitted());
    for (int I = 0; I < 30; ++I)
        M.Key(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(V.Zoom().Scale(), TViewerZoom::MaxScale);
    // A flip shows the next picture fitted, and the zoomed decode is let go.
    M.Key(Qt::Key_Right);
    EXPECT_TRUE(V.Zoom().Fitted());
    M.Await();
    EXPECT_LE(M.V()->Decoder().HeldCount(), 3);
}

TEST(Viewer, DigitsRateAndTTicksTheRecordsTheGridShows)
{
    TViewerWindow M(4);
    M.OpenWithEnter(1);
    M.Key(Qt::Key_4);
    EXPECT_EQ(M.RecordAt(1)->Rating, 4);
    M.Key(Qt::Key_T);
    EXPECT_TRUE(M.RecordAt(1)->Checked);
    M.Key(Qt::Key_Right);
    M.Key(Qt::Key_0);
    M.Key(Qt::Key_T);
    M.Key(Qt::Key_T);
    EXPECT_EQ(M.RecordAt(2)->Rating, 0);
    EXPECT_FALSE(M.RecordAt(2)->Checked);
    M.Key(Qt::Key_5);
    M.Key(Qt::Key_6); // no such rating: the key is not the viewer's
    EXPECT_EQ(M.RecordAt(2)->Rating, 5);
    M.Key(Qt::Key_Left);
    M.Key(Qt::Key_Escape);
    EXPECT_EQ(M.RecordAt(1)->Rating, 4);
    EXPECT_EQ(M.View()->Selected(), 1);

    // The grid in rating mode shows four gold stars in the cell.
    M.F->chkRating->SetChecked(true);
    M.Settle();
    const QImage Grid = M.View()->grab().toImage();
    auto GoldIn = [&](int Pos) {
        const TRect Cell = M.CellRect(Pos);
        int Gold = 0;
        for (int Y = std::max(0, Cell.Bottom - 22); Y < std::min(Grid.height(), Cell.Bottom); ++Y)
            for (int X = Cell.Left; X < Cell.Right; ++X) {
                const QColor C = Grid.pixelColor(M.W(Point(X, Y)));
                Gold += C.red() > 220 && C.green() > 170 && C.green() < 220 && C.blue() < 80;
            }
        return Gold;
    };
    const int Four = GoldIn(1), Five = GoldIn(2), None = GoldIn(0);
    EXPECT_EQ(None, 0);
    EXPECT_GT(Four, 0);
    EXPECT_NEAR(double(Five) / Four, 5.0 / 4.0, 0.1);

    // The viewer's changes are steps of the grid's history: Ctrl+Z takes back the last one.
    M.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(M.RecordAt(2)->Rating, 0);
    EXPECT_EQ(M.RecordAt(1)->Rating, 4);
}

TEST(Viewer, APictureThatCannotBeLoadedSaysWhyAndFlippingGoesOn)
{
    TViewerWindow M(4);
    // After the import b.jpg is replaced by text and c.jpg deleted.
    WriteFile(M.Dir.File("pics/b.jpg"), TBytes{ 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c' });
    QFile::remove(QString::fromStdString(M.Dir.File("pics/c.jpg")));
    const std::vector<Int64> Before = M.ViewItems();
    M.OpenWithEnter(0);
    EXPECT_EQ(M.V()->ErrorText(), "");
    M.Key(Qt::Key_Right);
    M.Await();
    EXPECT_EQ(M.V()->ErrorText().substr(0, 33), "Cannot load picture: b.jpg\nJPEG e") << M.V()->ErrorText();
    EXPECT_EQ(M.V()->PaintedPos(), 1);
    // Zooming a picture that is not there does nothing.
    M.Key(Qt::Key_Plus);
    EXPECT_TRUE(M.V()->Zoom().Fitted());
    M.Key(Qt::Key_4); // it is still rated: the record is there, only its file is not
    EXPECT_EQ(M.RecordAt(1)->Rating, 4);
    M.Key(Qt::Key_Right);
    M.Await();
    const std::string Gone = M.V()->ErrorText();
    EXPECT_EQ(Gone.substr(0, 27), "Cannot load picture: c.jpg\n");
    EXPECT_NE(Gone.find("No such file"), std::string::npos) << Gone;
    M.Key(Qt::Key_Right);
    M.Await();
    EXPECT_EQ(M.V()->ErrorText(), "");
    EXPECT_EQ(M.V()->PaintedPos(), 3);
    EXPECT_TRUE(M.Messages.empty());
    M.Key(Qt::Key_Escape);
    EXPECT_EQ(M.ViewItems(), Before);
}

TEST(Viewer, ARenamedPictureOpensTheFileItWasImportedFrom)
{
    TViewerWindow M(3);
    // The rename changes the catalogue's name only; no file of that name exists.
    M.RecordAt(1)->Name = "holiday.jpg";
    M.OpenWithEnter(1);
    EXPECT_EQ(M.V()->ErrorText(), "");
    ASSERT_NE(M.V()->Picture(), nullptr);
    EXPECT_EQ(M.V()->Picture()->FrameH, 1201);
    EXPECT_EQ(M.V()->InfoText().substr(0, 17), "holiday.jpg    2 ");
}

TEST(Viewer, HelpFullScreenAndTheKeysLeftToTheWindow)
{
    TViewerWindow M(3);
    M.OpenWithEnter(0);
    M.Key(Qt::Key_Question);
    EXPECT_TRUE(M.V()->HelpShown());
    M.Key(Qt::Key_Escape); // Escape closes the help first
    EXPECT_FALSE(M.V()->HelpShown());
    EXPECT_TRUE(M.F->ViewerShown());
    M.Key(Qt::Key_F1);
    EXPECT_TRUE(M.V()->HelpShown());
    M.Key(Qt::Key_F1);
    EXPECT_FALSE(M.V()->HelpShown());

    M.Key(Qt::Key_F11);
    EXPECT_TRUE(M.F->isFullScreen());
    M.Key(Qt::Key_F11);
    EXPECT_FALSE(M.F->isFullScreen());
    M.Key(Qt::Key_F11);
    M.Key(Qt::Key_Escape); // back to the grid leaves full screen too
    EXPECT_FALSE(M.F->isFullScreen());
    EXPECT_FALSE(M.F->ViewerShown());

    // Ctrl+O opens the shown picture's file in the desktop's program, as in the grid; the
    // keys the viewer has no use for go on to its owner.
    M.OpenWithEnter(2);
    std::vector<std::string> Opened;
    SetOpenFileHandler([&](const std::string& Path) {
        Opened.push_back(Path);
        return true;
    });
    std::vector<Word> Passed;
    M.V()->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        if (Key != VK_CONTROL)
            Passed.push_back(Key);
    };
    M.Key(Qt::Key_O, Qt::ControlModifier);
    M.Key(Qt::Key_Delete);
    SetOpenFileHandler(nullptr);
    EXPECT_EQ(Opened, (std::vector<std::string>{ M.F->Catalogue.FilePath(static_cast<int>(M.View()->Items->Get(2))) }));
    EXPECT_EQ(Passed, (std::vector<Word>{ VK_DELETE }));
    EXPECT_EQ(M.View()->Items->Count(), 3);
    EXPECT_TRUE(M.F->ViewerShown());
}
