// Gradient fills with the gradient service present: GradientRect binds to the service on first
// use; the line fallback is called directly here (test_gradient_nolib binds without a service).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/velGradient.h"
#include "platform/Bitmap.h"
#include "platform/GradientService.h"

namespace {

constexpr TColor Marker = RGB(1, 2, 3);

struct TSurface {
    TBitmap Bmp;
    TSurface(int W, int H)
    {
        Bmp.SetSize(W, H);
        Bmp.Canvas().Brush.Color = Marker;
        Bmp.Canvas().FillRect(Rect(0, 0, W, H));
    }
    TColor At(int X, int Y) { return Bmp.Canvas().Pixel(X, Y); }
    bool Untouched()
    {
        for (int y = 0; y < Bmp.Height(); ++y)
            for (int x = 0; x < Bmp.Width(); ++x)
                if (At(x, y) != Marker)
                    return false;
        return true;
    }
};

using TPath = std::function<void(TDeviceContext*, const TRect&, TColor, TColor, bool)>;
struct TNamedPath {
    const char* Name;
    TPath Paint;
};
const TNamedPath Lines{"lines", &GradientRectLines};
const TNamedPath Bound{"GradientRect (service)", &GradientRect};

} // namespace

// Black to white over ten lines: the fallback starts one step in and ends on colour 2, the
// service starts on colour 1. Horizontal gradients run the same way along the columns.
TEST(Gradient, TenLinesBlackToWhite)
{
    const std::vector<int> LinesExpected = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    const std::vector<int> ServiceExpected = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    struct TCase {
        const TNamedPath* Path;
        bool Vertical;
        const std::vector<int>* Expected;
    };
    for (const TCase& C : {TCase{&Lines, true, &LinesExpected}, TCase{&Lines, false, &LinesExpected},
                           TCase{&Bound, true, &ServiceExpected}, TCase{&Bound, false, &ServiceExpected}}) {
        SCOPED_TRACE(std::string(C.Path->Name) + (C.Vertical ? " vertical" : " horizontal"));
        // The rectangle sits inside a larger surface, so that spilling over its edges shows.
        TSurface S(14, 14);
        const TRect R = C.Vertical ? Rect(2, 3, 6, 13) : Rect(3, 2, 13, 6);
        C.Path->Paint(&S.Bmp.DC(), R, clBlack, clWhite, C.Vertical);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                if (!PtInRect(R, Point(x, y))) {
                    ASSERT_EQ(S.At(x, y), Marker) << x << "," << y;
                    continue;
                }
                const int V = (*C.Expected)[C.Vertical ? y - R.Top : x - R.Left];
                ASSERT_EQ(S.At(x, y), RGB(V, V, V)) << x << "," << y;
            }
    }
}

// Each channel interpolates on its own, and a system colour is resolved before either path
// takes its channels; equal colours give a solid rectangle.
TEST(Gradient, ChannelsSystemColoursAndEqualColours)
{
    SetSysColor(COLOR_HIGHLIGHT, RGB(0x33, 0x99, 0xFF));
    for (const TNamedPath* P : {&Lines, &Bound}) {
        SCOPED_TRACE(P->Name);
        TSurface Mixed(1, 4);
        P->Paint(&Mixed.Bmp.DC(), Rect(0, 0, 1, 4), RGB(200, 0, 40), clHighlight, true);
        // Lines: i = 1..4 of 4; service: k = 0..3 of 4 in 16-bit steps.
        const std::vector<TColor> Expected =
            P == &Lines ? std::vector<TColor>{RGB(163, 38, 93), RGB(126, 76, 147), RGB(89, 114, 201), RGB(0x33, 0x99, 0xFF)}
                        : std::vector<TColor>{RGB(200, 0, 40), RGB(162, 38, 93), RGB(125, 76, 147), RGB(88, 114, 201)};
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(Mixed.At(0, y), Expected[y]) << y;

        for (bool Vertical : {true, false}) {
            TSurface Solid(5, 4);
            P->Paint(&Solid.Bmp.DC(), Rect(0, 0, 5, 4), clBtnFace, clBtnFace, Vertical);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(Solid.At(x, y), ColorToRGB(clBtnFace)) << x << "," << y;
        }
    }
}

// An empty rectangle draws nothing on either path; an inverted one draws nothing in the
// fallback (the service takes its corners either way round, see below).
TEST(Gradient, EmptyAndInvertedRectanglesDrawNothing)
{
    struct TCase {
        const TNamedPath* Path;
        TRect R;
        bool Vertical;
    };
    for (const TCase& C : {TCase{&Lines, Rect(2, 0, 2, 4), false}, TCase{&Lines, Rect(0, 2, 4, 2), true},
                           TCase{&Bound, Rect(2, 0, 2, 4), false}, TCase{&Bound, Rect(0, 2, 4, 2), true},
                           TCase{&Bound, Rect(2, 0, 2, 4), true}, TCase{&Lines, Rect(3, 0, 1, 4), false},
                           TCase{&Lines, Rect(0, 3, 4, 1), true}}) {
        SCOPED_TRACE(C.Path->Name);
        TSurface S(4, 4);
        C.Path->Paint(&S.Bmp.DC(), C.R, clBlack, clWhite, C.Vertical);
        EXPECT_TRUE(S.Untouched()) << C.R.Left << "," << C.R.Top << "," << C.R.Right << "," << C.R.Bottom;
    }
}

// On a canvas the fourth argument lies at the top edge and the third at the bottom edge.
TEST(Gradient, CanvasGradientSwapsTheColours)
{
    for (bool Vertical : {true, false}) {
        TSurface ByCanvas(6, 6), ByRect(6, 6), Unswapped(6, 6);
        const TRect R = Rect(1, 1, 6, 5);
        CanvasGradient(ByCanvas.Bmp.Canvas(), R, clRed, clBlue, Vertical);
        GradientRect(&ByRect.Bmp.DC(), R, clBlue, clRed, Vertical);
        GradientRect(&Unswapped.Bmp.DC(), R, clRed, clBlue, Vertical);
        bool Differs = false;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                ASSERT_EQ(ByCanvas.At(x, y), ByRect.At(x, y)) << x << "," << y;
                Differs |= ByCanvas.At(x, y) != Unswapped.At(x, y);
            }
        EXPECT_TRUE(Differs);
        EXPECT_EQ(ByCanvas.At(1, 1), clBlue);
    }
}

// The service works in logical coordinates: the viewport origin moves it and the clip cuts it.
TEST(GradientService, HonoursOriginAndClip)
{
    TSurface S(8, 8);
    TDeviceContext& DC = S.Bmp.DC();
    DC.SetViewportOrg(Point(2, 1));
    DC.IntersectClipRect(0, 0, 4, 3);
    const TRIVERTEX V[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0xFF00, 0xFF00, 0}};
    const GRADIENT_RECT Mesh{0, 1};
    ASSERT_TRUE(GradientFill(&DC, V, 2, &Mesh, 1, GRADIENT_FILL_RECT_V));
    DC.Reset();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool Inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            const int V8 = (0xFF00 * (y - 1) / 4) >> 8;
            EXPECT_EQ(S.At(x, y), Inside ? RGB(V8, V8, V8) : Marker) << x << "," << y;
        }
}

TEST(GradientService, RejectsWhatItCannotDraw)
{
    TSurface S(4, 4);
    const TRIVERTEX V[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0, 0, 0}};
    const GRADIENT_RECT Good{0, 1}, OutOfRange{0, 2};
    EXPECT_FALSE(GradientFill(nullptr, V, 2, &Good, 1, GRADIENT_FILL_RECT_H));
    EXPECT_FALSE(GradientFill(&S.Bmp.DC(), V, 2, &Good, 1, 2)); // triangles are not offered
    EXPECT_FALSE(GradientFill(&S.Bmp.DC(), V, 2, &OutOfRange, 1, GRADIENT_FILL_RECT_H));
    EXPECT_FALSE(GradientFill(&S.Bmp.DC(), V, 2, nullptr, 1, GRADIENT_FILL_RECT_H));
    EXPECT_TRUE(S.Untouched());
    // Corners given the other way round span the same rectangle, the gradient turned.
    const TRIVERTEX Swapped[2] = {{4, 4, 0xFF00, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    EXPECT_TRUE(GradientFill(&S.Bmp.DC(), Swapped, 2, &Good, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(S.At(0, 2), clBlack);
    EXPECT_EQ(S.At(3, 2), RGB(191, 0, 0));
}

TEST(GradientService, FoundByLibraryAndEntryName)
{
    EXPECT_EQ(LoadLibrary("gdi64.dll"), HMODULE{0});
    const HMODULE Lib = LoadLibrary("MSIMG32.DLL");
    ASSERT_NE(Lib, HMODULE{0});
    const int Loads = LibraryLoadCount(Lib);
    EXPECT_EQ(reinterpret_cast<TGradientFillProc>(GetProcAddress(Lib, "GradientFill")), &GradientFill);
    EXPECT_EQ(GetProcAddress(Lib, "gradientfill"), nullptr);
    EXPECT_EQ(GetProcAddress(0, "GradientFill"), nullptr);
    SetLibraryEntriesHidden(true);
    EXPECT_EQ(GetProcAddress(Lib, "GradientFill"), nullptr);
    SetLibraryEntriesHidden(false);
    EXPECT_TRUE(FreeLibrary(Lib));
    EXPECT_EQ(LibraryLoadCount(Lib), Loads - 1);
}
