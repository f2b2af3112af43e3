#include <gtest/gtest.h>
#include "platform/Bitmap.h"
TEST(Canvas, Placeholder) { TBitmap B; B.SetSize(2, 2); EXPECT_EQ(B.Width(), 2); }
