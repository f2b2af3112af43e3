// The main window's start-up state, its tear-down, and the byte-size texts.
#include <QLocale>
#include <gtest/gtest.h>

#include "app/main.h"
#include "platform/SysUtils.h"
#include "platform/System.h"

TEST(FormatFileSize, PicksTheUnitByIntegerDivision)
{
    // The default locale belongs to the whole process and supplies the decimal separator, so it is
    // fixed here before texts with a point are compared.
    QLocale::setDefault(QLocale::c());
    // The unit is chosen before the number is rounded. 1048575 is one byte short of a megabyte, so
    // it stays in kB and then rounds up to "1024 kB"; 1073741823 becomes "1024.00 MB" in the same
    // way. A negative size is shown as plain bytes.
    const std::pair<Int64, const char*> Cases[] = {
        {0, "0 byte"},
        {1023, "1023 byte"},
        {1024, "1 kB"},
        {1048575, "1024 kB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.0 GB"},
        {-5, "-5 byte"},
        {5LL * 1073741824 + 536870912, "5.5 GB"},
    };
    for (const auto& [Bytes, Text] : Cases)
        EXPECT_EQ(FormatFileSize(Bytes), Text) << Bytes;
}

TEST(FormatFileSize, UsesTheLocaleDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFileSize(1048576), "1,00 MB");
    // Put back, because a German default would leak into later tests in the same process.
    QLocale::setDefault(QLocale::c());
}

TEST(MainWindow, FormCreateSetsTheStartValues)
{
    auto F = CreateForm<TfrmMain>();
    EXPECT_EQ(F->Caption(), "Thumbnails demo");
    EXPECT_EQ(F->ClientWidth(), 718);
    EXPECT_EQ(F->ClientHeight(), 576);
    EXPECT_EQ(F->Painter.CheckWidth, GetSystemMetrics(SM_CXMENUCHECK));
    EXPECT_EQ(F->Painter.CheckHeight, GetSystemMetrics(SM_CYMENUCHECK));
    EXPECT_TRUE(F->Catalogue.Items.empty());
    EXPECT_TRUE(F->Catalogue.Paths.empty());
    EXPECT_TRUE(F->FileList.empty());
    EXPECT_TRUE(F->Cache.ThumbCache.empty());
    EXPECT_NE(F->JpegImage, nullptr);
    EXPECT_EQ(F->Catalogue.ThumbSizeW, 255);
    EXPECT_EQ(F->Catalogue.ThumbSizeH, 255);
    EXPECT_EQ(F->Painter.CellBmp.PixelFormat(), pf24bit);
    EXPECT_EQ(F->ShowRating, 0);
    EXPECT_EQ(F->HotStar, -1);
    EXPECT_EQ(F->Cache.CacheSize, 0);
    // The cache limit is one and a half screens at three bytes a pixel: a 1920 x 1080 screen gives
    // 6220800 bytes and a limit of 9331200.
    const std::int32_t ScreenBytes = Screen.Width() * Screen.Height() * 3;
    EXPECT_EQ(F->Cache.MaxCacheSize, static_cast<int>(std::nearbyint(ScreenBytes * 1.5)));
    EXPECT_EQ(F->Painter.cSelected, 0xFDCE99);
    EXPECT_EQ(F->Painter.cGHotStart, 0xFDF5E6);
    // The first index is the focus and the second the selection. Without the focus, selected and
    // unselected cells differ only in the shade of grey the second row does not share.
    EXPECT_EQ(F->Painter.CellBrdColor[0][0], 0xD9D9D9);
    EXPECT_EQ(F->Painter.CellBrdColor[0][1], 0xD9D9D9);
    EXPECT_EQ(F->Painter.CellBrdColor[1][0], 0xB5B5B5);
    EXPECT_EQ(F->Painter.CellBrdColor[1][1], 0xFDCE99);
}

TEST(MainWindow, FormDestroyFreesEveryRecordStreamAndCachedBitmap)
{
    // The sanitizer build also turns anything left behind into a failure.
    auto F = CreateForm<TfrmMain>();
    F->Catalogue.Paths.push_back("/photos/");
    for (int i = 0; i < 5; ++i) {
        auto* R = new TThumbData;
        R->Name = "picture" + std::to_string(i) + ".jpg";
        R->Image.reset(new TMemoryStream);
        const char Bytes[] = "not really a jpeg";
        R->Image->WriteBuffer(Bytes, sizeof Bytes);
        F->Catalogue.Items.emplace_back(R);
        auto* E = new TThumbCacheItem;
        E->ItemIndex = i;
        E->Bitmap.reset(new TBitmap);
        E->Bitmap->SetSize(10, 10);
        // 10 x 10 pixels at three bytes each. CacheSize is the running total of these sizes, so it
        // must be raised with each item added and be back at 0 after the tear-down.
        E->ByteSize = 300;
        F->Cache.ThumbCache.emplace_back(E);
        F->Cache.CacheSize += E->ByteSize;
    }
    // The handler is called directly so that the emptied lists can still be inspected while the
    // form exists. It then runs again with the form's own destruction, so it has to leave a state
    // it can meet a second time.
    F->FormDestroy(F.get());
    EXPECT_TRUE(F->Catalogue.Items.empty());
    EXPECT_TRUE(F->Catalogue.Paths.empty());
    EXPECT_TRUE(F->Cache.ThumbCache.empty());
    EXPECT_EQ(F->Cache.CacheSize, 0);
    // Once more when the form goes, with nothing left to free twice.
    F.reset();
}
