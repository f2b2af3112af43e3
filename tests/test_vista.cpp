// The vista panel's painting, read back from bitmaps it paints into without being shown, and its
// property and window behaviour on shown panels.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "controls/lumVistaPanel.h"
#include "platform/Exceptions.h"

namespace {

constexpr TColor Marker = RGB(1, 2, 3);

TColor Grey(int V) { return RGB(V, V, V); }

// A parent whose own painting is a known pattern (also beyond its client area, so that a
// missing clip would show) and which counts its paints.
class TPatternParent : public TCustomControl {
public:
    std::function<TColor(int, int)> Pattern = [](int, int) { return Grey(200); };
    int Paints = 0;
    bool Fail = false;

protected:
    void Paint() override
    {
        ++Paints;
        if (Fail)
            throw Exception("parent cannot paint");
        for (int y = 0; y < ClientHeight() + 10; ++y)
            for (int x = 0; x < ClientWidth() + 10; ++x)
                Canvas().SetPixel(x, y, Pattern(x, y));
    }
};

// The panel's client area as it paints it over a surface filled with Marker.
std::unique_ptr<TBitmap> Painted(TlumVistaPanel& P)
{
    auto B = std::make_unique<TBitmap>();
    B->SetSize(P.ClientWidth(), P.ClientHeight());
    B->Canvas().Brush.Color = Marker;
    B->Canvas().FillRect(Rect(0, 0, B->Width(), B->Height()));
    P.PaintInto(B->DC());
    return B;
}

TColor At(TBitmap& B, int X, int Y) { return B.Canvas().Pixel(X, Y); }

void SetPicture(TlumVistaPanel& P, int W, int H, const std::function<TColor(int, int)>& Pixel)
{
    TBitmap B;
    B.SetSize(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            B.Canvas().SetPixel(x, y, Pixel(x, y));
    TPicture Pic;
    Pic.Assign(B);
    P.SetPicture(Pic);
}

// Counts the paints a shown widget receives.
class TPaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

} // namespace

TEST(VistaPanel, InitialValues)
{
    TlumVistaPanel P;
    EXPECT_EQ(P.Style(), vgVista);
    EXPECT_EQ(P.Opacity(), 255);
    EXPECT_EQ(P.BorderStyle(), bsNone);
    EXPECT_FALSE(P.Center());
    EXPECT_EQ(P.Color1(), clWhite);
    EXPECT_EQ(P.Color2(), clSilver);
    EXPECT_EQ(P.Color3(), clYellow);
    EXPECT_EQ(P.Color4(), clTeal);
    EXPECT_EQ(P.ColorFrame(), clGreen);
    EXPECT_EQ(P.Frames(), 0);
    ASSERT_NE(P.Picture(), nullptr);
    EXPECT_TRUE(P.Picture()->Empty());
}

// The style over a uniform parent with each opacity; the frame line on the left is drawn in
// every case. Opacity 255 paints without asking the parent.
TEST(VistaPanel, OpacityBlendsOverTheParent)
{
    struct TCase {
        TvgStyle Style;
        Byte Opacity;
        int Parent;
        int StylePixel; // the grey of the picture, or of the four colours (Color1 is the tint)
        int Expected;
        bool ParentPainted;
    };
    const TCase Cases[] = {
        {vgVista, 0, 200, 100, 200, true},
        {vgVista, 127, 200, 100, 150, true},
        {vgGlass, 0, 200, 100, 200, true},
        {vgGlass, 127, 200, 100, 150, true},
        {vgSimple, 0, 200, 100, 200, true},
        {vgSimple, 127, 200, 100, 150, true},
        {vgImage, 0, 200, 100, 200, true},
        {vgImage, 127, 200, 100, 150, true}, // 200 + floor(-100 * 127 / 256)
        {vgImage, 127, 100, 200, 149, true},
        {vgImage, 255, 200, 100, 100, false},
        {vgAlpha, 0, 0, 255, 0, true},
        {vgAlpha, 127, 0, 255, 126, true}, // towards white: floor(127 * 255 / 256)
        {vgAlpha, 127, 255, 255, 255, true},
        {vgAlpha, 127, 200, 0, 100, true}, // towards black: 200 + floor(127 * -200 / 256)
        {vgAlpha, 255, 0, 255, 255, false}, // an opaque tint is Color1 itself
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(C.Style) << " opacity " << int(C.Opacity));
        TPatternParent Parent;
        Parent.SetBounds(0, 0, 20, 20);
        Parent.Pattern = [&](int, int) { return Grey(C.Parent); };
        auto* P = new TlumVistaPanel(&Parent);
        P->SetBounds(3, 2, 6, 4);
        P->SetStyle(C.Style);
        P->SetOpacity(C.Opacity);
        P->SetFrames(frLeft);
        P->SetColorFrame(clRed);
        SetPicture(*P, 2, 2, [&](int, int) { return Grey(C.StylePixel); });
        if (C.Style != vgImage) {
            P->SetColor1(Grey(C.StylePixel));
            P->SetColor2(Grey(C.StylePixel));
            P->SetColor3(Grey(C.StylePixel));
            P->SetColor4(Grey(C.StylePixel));
        }
        auto B = Painted(*P);
        EXPECT_EQ(Parent.Paints > 0, C.ParentPainted);
        // The left line stops one pixel above the bottom.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(At(*B, x, y), x == 0 && y < 3 ? clRed : Grey(C.Expected)) << x << "," << y;
    }
}

// The parent paints in its own coordinates, shifted to where the panel's client area lies in
// it (inside a border, if any) and cut at the parent's client area (outside it the blend
// starts from black).
TEST(VistaPanel, ParentShowsThroughAtThePanelsPlace)
{
    struct TCase {
        TBorderStyle Border;
        bool Ctl3D;
        int Edge; // border width
    };
    for (const TCase& C : {TCase{bsNone, true, 0}, TCase{bsSingle, true, 2}, TCase{bsSingle, false, 1}}) {
        SCOPED_TRACE(C.Edge);
        TPatternParent Parent;
        Parent.SetBounds(0, 0, 10, 8);
        Parent.Pattern = [](int X, int Y) { return RGB(X * 10, Y * 10, 50); };
        auto* P = new TlumVistaPanel(&Parent);
        P->SetCtl3D(C.Ctl3D);
        P->SetBorderStyle(C.Border);
        P->SetBounds(5, 3, 6 + 2 * C.Edge, 4 + 2 * C.Edge);
        P->SetOpacity(0);
        ASSERT_EQ(P->ClientWidth(), 6);
        auto B = Painted(*P);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const int PX = 5 + C.Edge + x, PY = 3 + C.Edge + y;
                const bool InParent = PX < 10 && PY < 8;
                EXPECT_EQ(At(*B, x, y), InParent ? RGB(PX * 10, PY * 10, 50) : clBlack) << x << "," << y;
            }
    }
}

// The program's composition: a half-transparent glass bar over a panel with a tiled picture.
TEST(VistaPanel, GlassBarOverATiledPicture)
{
    TlumVistaPanel Background;
    Background.SetBounds(0, 0, 30, 20);
    Background.SetStyle(vgImage);
    SetPicture(Background, 3, 2, [](int X, int Y) { return RGB(40 * X, 100 * Y, 30); });
    auto* Bar = new TlumVistaPanel(&Background);
    Bar->SetBounds(0, 5, 30, 9);
    Bar->SetStyle(vgGlass);
    Bar->SetOpacity(127);
    TlumVistaPanel Opaque;
    Opaque.SetBounds(0, 0, 30, 9);
    Opaque.SetStyle(vgGlass);

    auto Under = Painted(Background);
    auto Glass = Painted(Opaque);
    auto B = Painted(*Bar);
    // Each channel moves from the picture under the bar 127/256 of the way to the glass, the
    // quotient rounded down: green 100 under white gives 100 + 155 * 127 / 256 = 176.
    const struct {
        int X, Y;
        TColor Under, Glass, Shown;
    } Cases[] = {
        {0, 0, 0x1E6400, 0xFFFFFF, 0x8DB07E}, {1, 0, 0x1E6428, 0xFFFFFF, 0x8DB092},
        {2, 1, 0x1E0050, 0xFFFFFF, 0x8D7EA6}, {14, 4, 0x1E6450, 0xD0D0D0, 0x76998F},
        {29, 8, 0x1E6450, 0xBABABA, 0x6B8E84},
    };
    for (const auto& C : Cases) {
        ASSERT_EQ(At(*Under, C.X, C.Y + 5), C.Under) << C.X << "," << C.Y;
        ASSERT_EQ(At(*Glass, C.X, C.Y), C.Glass) << C.X << "," << C.Y;
        EXPECT_EQ(At(*B, C.X, C.Y), C.Shown) << C.X << "," << C.Y;
    }
}

// Vista rows on 10 rows: the upper half runs from colour 1 toward colour 2, the lower half
// starts from the knee and is divided by the full height. Colours 3 and 4 are one side colour,
// so every pixel is the mean of its row colour and that colour, rounded down.
TEST(VistaPanel, VistaRowsAndKnee)
{
    struct TCase {
        TColor Color1, Color2, Side;
        std::vector<std::pair<int, TColor>> Rows; // row -> the pixel shown
    };
    const TCase Cases[] = {
        // White over silver: the knee is 35.
        // (Row colours 255, 205, 113, 176; each pixel is their mean with white.)
        {clWhite, clSilver, clWhite, {{0, Grey(255)}, {4, Grey(230)}, {5, Grey(184)}, {9, Grey(215)}}},
        // A darker side colour: the mean still rounds down (255 and 0 give 127).
        {clWhite, clSilver, clBlack, {{0, Grey(127)}, {5, Grey(56)}}},
        // Red rises: the knee is colour 2 itself (row colour 100).
        {clBlack, Grey(100), clWhite, {{5, Grey(177)}, {9, Grey(177)}}},
        // Red stays: the knee is extrapolated per channel and clamped (green 350 -> 255; row
        // colours 0,178,0 and 0,116,0).
        {clBlack, RGB(0, 100, 0), clWhite, {{5, RGB(127, 216, 127)}, {9, RGB(127, 185, 127)}}},
        // Clamped below too: 255 + (150 - 255) * 7 div 2 is -112, so the knee is 0 (row colours
        // 75 and 135).
        {clWhite, Grey(150), clWhite, {{5, Grey(165)}, {9, Grey(195)}}},
    };
    for (const TCase& C : Cases) {
        TlumVistaPanel P;
        P.SetBounds(0, 0, 3, 10);
        P.SetColor1(C.Color1);
        P.SetColor2(C.Color2);
        P.SetColor3(C.Side);
        P.SetColor4(C.Side);
        auto B = Painted(P);
        for (const auto& [Row, Shown] : C.Rows)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(*B, x, Row), Shown) << "row " << Row;
    }
}


// Black rows, horizontal gradient from black to white: with Center the left half (rounded up)
// is mirrored, and an odd width leaves the middle column with the last horizontal colour.
TEST(VistaPanel, VistaCenterMirrorsTheHorizontalGradient)
{
    struct TCase {
        int Width;
        bool Center;
        std::vector<int> Row;
    };
    const TCase Cases[] = {
        {5, true, {0, 42, 85, 42, 0}},
        {4, true, {0, 63, 63, 0}},
        {5, false, {0, 25, 51, 76, 102}},
        {1, true, {0}},
    };
    for (const TCase& C : Cases) {
        TlumVistaPanel P;
        P.SetBounds(0, 0, C.Width, 2);
        P.SetCenter(C.Center);
        P.SetColor1(clBlack);
        P.SetColor2(clBlack);
        P.SetColor3(clBlack);
        P.SetColor4(clWhite);
        auto B = Painted(P);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < C.Width; ++x)
                EXPECT_EQ(At(*B, x, y), Grey(C.Row[x])) << "width " << C.Width << " x " << x;
    }
}

// A 41-pixel bar computes a 40-row column (rows 0..19 toward colour 2, 20..39 from the knee)
// and stretches it over 41 rows: panel row r shows column row r * 40 div 41.
TEST(VistaPanel, GlassColumnIsOneRowShortAndStretched)
{
    struct TCase {
        TColor Color1, Color2;
        std::vector<std::pair<int, int>> Rows; // panel row -> grey
    };
    const TCase Cases[] = {
        // White over silver: the knee is 150.
        {clWhite, clSilver, {{0, 255}, {19, 199}, {20, 196}, {21, 171}, {39, 189}, {40, 190}}},
        // Red rises, yet the knee is extrapolated (150): glass has no red test.
        {clBlack, Grey(90), {{20, 85}, {21, 120}, {40, 92}}},
    };
    TlumVistaPanel P;
    P.SetBounds(0, 0, 4, 41);
    P.SetStyle(vgGlass);
    for (const TCase& C : Cases) {
        P.SetColor1(C.Color1);
        P.SetColor2(C.Color2);
        auto B = Painted(P);
        for (const auto& [Row, V] : C.Rows)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(At(*B, x, Row), Grey(V)) << "row " << Row;
    }

    // System colours are resolved before their channels are taken.
    P.SetColor1(clBtnFace);
    EXPECT_EQ(At(*Painted(P), 2, 0), ColorToRGB(clBtnFace));
}

// A panel one row high paints the first row of the lower part (the knee for glass); no style
// fails on one row or none.
TEST(VistaPanel, PanelsUnderTwoRowsHigh)
{
    for (int H : {0, 1})
        for (TvgStyle S : {vgVista, vgGlass, vgSimple, vgImage, vgAlpha})
            for (Byte Op : {Byte(255), Byte(127)}) {
                TPatternParent Parent;
                Parent.SetBounds(0, 0, 10, 10);
                auto* P = new TlumVistaPanel(&Parent);
                P->SetBounds(1, 1, 5, H);
                P->SetStyle(S);
                P->SetOpacity(Op);
                P->SetFrames(frLeft | frTop | frRight | frBottom);
                EXPECT_NO_THROW(Painted(*P)) << "height " << H << " style " << int(S);
            }
    TlumVistaPanel P;
    P.SetBounds(0, 0, 3, 1);
    P.SetStyle(vgGlass);
    EXPECT_EQ(At(*Painted(P), 1, 0), Grey(150));
}

TEST(VistaPanel, SimpleIsAVerticalGradientThroughTheService)
{
    TlumVistaPanel P;
    P.SetBounds(0, 0, 3, 10);
    P.SetStyle(vgSimple);
    P.SetColor1(clBlack);
    P.SetColor2(clWhite);
    auto B = Painted(P);
    const int Rows[10] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(At(*B, 1, y), Grey(Rows[y])) << y;
}

TEST(VistaPanel, ImageTilesFromTheTopLeft)
{
    TlumVistaPanel P;
    P.SetBounds(0, 0, 7, 5);
    P.SetStyle(vgImage);
    P.SetCenter(true); // no effect on pictures
    auto Pic = [](int X, int Y) { return RGB(10 + X, 20 + Y, 30); };
    SetPicture(P, 3, 2, Pic);
    auto B = Painted(P);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(At(*B, x, y), Pic(x % 3, y % 2)) << x << "," << y;

    // Without a picture only the frame lines are drawn.
    TlumVistaPanel Empty;
    Empty.SetBounds(0, 0, 7, 5);
    Empty.SetStyle(vgImage);
    Empty.SetFrames(frRight);
    Empty.SetColorFrame(clRed);
    auto E = Painted(Empty);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(At(*E, x, y), x == 6 && y < 4 ? clRed : Marker) << x << "," << y;
}

// LineTo leaves out its end point: the bottom line alone spans the whole width, the top line
// stops one pixel short of the right edge, the side lines one short of the bottom.
TEST(VistaPanel, FrameLinePixels)
{
    constexpr int W = 6, H = 4;
    struct TCase {
        TFrameOptions Frames;
        std::function<bool(int, int)> Drawn;
    };
    const TCase Cases[] = {
        {frBottom, [](int, int Y) { return Y == H - 1; }},
        {frTop, [](int X, int Y) { return Y == 0 && X <= W - 2; }},
        {frLeft, [](int X, int Y) { return X == 0 && Y <= H - 2; }},
        {frRight, [](int X, int Y) { return X == W - 1 && Y <= H - 2; }},
        {frLeft | frTop | frRight | frBottom, [](int X, int Y) { return X == 0 || Y == 0 || X == W - 1 || Y == H - 1; }},
        {0, [](int, int) { return false; }},
    };
    for (const TCase& C : Cases) {
        TlumVistaPanel P;
        P.SetBounds(0, 0, W, H);
        P.SetStyle(vgImage);
        P.SetColorFrame(clRed);
        P.SetFrames(C.Frames);
        auto B = Painted(P);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(At(*B, x, y), C.Drawn(x, y) ? clRed : Marker) << "frames " << int(C.Frames) << " at " << x << "," << y;
    }
}

// The canvas is unbound again when the parent's painting fails halfway.
TEST(VistaPanel, FailedPaintUnbindsTheCanvas)
{
    TPatternParent Parent;
    Parent.SetBounds(0, 0, 10, 10);
    Parent.Fail = true;
    auto* P = new TlumVistaPanel(&Parent);
    P->SetBounds(0, 0, 4, 4);
    P->SetOpacity(100);
    EXPECT_THROW(Painted(*P), Exception);
    EXPECT_EQ(P->Canvas().Handle(), nullptr);
    Parent.Fail = false;
    EXPECT_NO_THROW(Painted(*P));
}

TEST(VistaPanel, BorderFollowsStyleAndCtl3D)
{
    TlumVistaPanel P;
    P.SetBounds(0, 0, 20, 10);
    EXPECT_EQ(P.ClientWidth(), 20);
    P.SetBorderStyle(bsSingle);
    EXPECT_EQ(P.WindowEdgeWidth(), 2); // the sunken client edge
    EXPECT_EQ(P.ClientWidth(), 16);
    P.SetCtl3D(false);
    EXPECT_EQ(P.WindowEdgeWidth(), 1);
    P.SetBorderStyle(bsNone);
    EXPECT_EQ(P.WindowEdgeWidth(), 0);
}

// Every write of a look property repaints, also of an unchanged value; a picture repaints only
// while it is what the panel shows, and an unchanged border style does nothing.
TEST(VistaPanel, WhichWritesRepaint)
{
    TlumVistaPanel P;
    P.SetBounds(0, 0, 40, 30);
    P.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&P));
    TPaintCounter Counter;
    P.installEventFilter(&Counter);
    TPicture Pic;
    TBitmap Bmp;
    Bmp.SetSize(2, 2);
    Pic.Assign(Bmp);
    struct TCase {
        const char* Name;
        std::function<void()> Write;
        bool Repaints;
    };
    const TCase Cases[] = {
        {"Picture, style vista", [&] { P.SetPicture(Pic); }, false},
        {"Center unchanged", [&] { P.SetCenter(P.Center()); }, true},
        {"Color1 unchanged", [&] { P.SetColor1(P.Color1()); }, true},
        {"Color2", [&] { P.SetColor2(clRed); }, true},
        {"Color3", [&] { P.SetColor3(clRed); }, true},
        {"Color4", [&] { P.SetColor4(clRed); }, true},
        {"ColorFrame unchanged", [&] { P.SetColorFrame(P.ColorFrame()); }, true},
        {"Opacity unchanged", [&] { P.SetOpacity(P.Opacity()); }, true},
        {"Frames", [&] { P.SetFrames(frTop); }, true},
        {"Style unchanged", [&] { P.SetStyle(P.Style()); }, true},
        {"BorderStyle unchanged", [&] { P.SetBorderStyle(bsNone); }, false},
        {"Style image", [&] { P.SetStyle(vgImage); }, true},
        {"Picture, style image", [&] { P.SetPicture(Pic); }, true},
    };
    for (const TCase& C : Cases) {
        QCoreApplication::processEvents();
        Counter.Count = 0;
        C.Write();
        QCoreApplication::processEvents();
        EXPECT_EQ(Counter.Count > 0, C.Repaints) << C.Name;
    }
}

TEST(VistaPanel, OnResizeOnlyForANewSize)
{
    TlumVistaPanel P;
    P.SetBounds(0, 0, 40, 30);
    P.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&P));
    QCoreApplication::processEvents();
    int Resized = 0;
    P.OnResize = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &P);
        ++Resized;
    };
    P.SetBounds(10, 10, 40, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(Resized, 0);
    P.SetBounds(10, 10, 50, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(Resized, 1);
    P.SetLoading(true);
    P.SetBounds(10, 10, 60, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(Resized, 1);
}

// The panel keeps its own copy of a picture; a picture file that cannot be read leaves the
// picture as it was.
TEST(VistaPanel, PictureIsCopiedAndLoadedFromFile)
{
    QTemporaryDir Dir;
    QImage Image(3, 2, QImage::Format_RGB32);
    Image.fill(QColor(10, 20, 30));
    Image.setPixelColor(2, 1, QColor(200, 100, 50));
    const std::string File = Dir.filePath("tile.png").toStdString();
    ASSERT_TRUE(Image.save(QString::fromStdString(File)));

    auto Pic = std::make_unique<TPicture>();
    Pic->LoadFromFile(File);
    EXPECT_THROW(Pic->LoadFromFile(Dir.filePath("missing.png").toStdString()), EInvalidGraphic);
    ASSERT_EQ(Pic->Width(), 3);
    ASSERT_EQ(Pic->Height(), 2);
    TlumVistaPanel P;
    P.SetBounds(0, 0, 4, 3);
    P.SetStyle(vgImage);
    P.SetPicture(*Pic);
    Pic.reset();
    auto B = Painted(P);
    EXPECT_EQ(At(*B, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(At(*B, 2, 1), RGB(200, 100, 50));
    EXPECT_EQ(At(*B, 3, 2), RGB(10, 20, 30));

    P.SetPicture(TPicture());
    EXPECT_TRUE(P.Picture()->Empty());
}
