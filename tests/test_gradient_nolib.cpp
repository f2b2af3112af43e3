// Gradient fills on a system without the gradient service: the binder falls back to drawing
// line by line, and the service entry becomes one that draws nothing.
#include <gtest/gtest.h>

#include "controls/velGradient.h"
#include "platform/Bitmap.h"
#include "platform/GradientService.h"

namespace {

// The service must be missing before the first gradient of this program binds.
class GradientWithoutService : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryEntriesHidden(true);
        Bmp.SetSize(3, 10);
        Bmp.Canvas().Brush.Color = clRed;
        Bmp.Canvas().FillRect(Rect(0, 0, 3, 10));
    }
    TBitmap Bmp;
};

} // namespace

TEST_F(GradientWithoutService, GradientRectDrawsLines)
{
    GradientRect(&Bmp.DC(), Rect(0, 0, 3, 10), clBlack, clWhite, true);
    const int Expected[10] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            ASSERT_EQ(Bmp.Canvas().Pixel(x, y), RGB(Expected[y], Expected[y], Expected[y])) << x << "," << y;
}

TEST_F(GradientWithoutService, ServiceCallFailsAndDrawsNothing)
{
    EXPECT_FALSE(GradientRectFill(&Bmp.DC(), Rect(0, 0, 3, 10), clBlack, clWhite, true));
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Bmp.Canvas().Pixel(1, y), clRed) << y;
}

// Binding happens once: the library is loaded on the first gradient and kept, although it
// lacks the entry, and the service showing up later changes nothing.
TEST_F(GradientWithoutService, StaysBoundToTheFallback)
{
    const HMODULE Library = LoadLibrary("msimg32.dll");
    const int Loads = LibraryLoadCount(Library);
    GradientRect(&Bmp.DC(), Rect(0, 0, 3, 10), clBlack, clWhite, true);
    EXPECT_EQ(LibraryLoadCount(Library), Loads + 1);
    SetLibraryEntriesHidden(false);
    GradientRect(&Bmp.DC(), Rect(0, 0, 3, 10), clWhite, clBlack, true);
    EXPECT_EQ(LibraryLoadCount(Library), Loads + 1);
    FreeLibrary(Library);
    EXPECT_EQ(Bmp.Canvas().Pixel(0, 0), RGB(230, 230, 230));
    EXPECT_FALSE(GradientRectFill(&Bmp.DC(), Rect(0, 0, 3, 10), clBlack, clWhite, true));
}
