// The decoded-thumbnail cache on a catalogue of its own, without a window: hits, resampling,
// the byte budget and the order entries leave in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Catalogue.h"
#include "app/Pixels.h"
#include "app/ThumbCache.h"
#include "platform/JPEGImage.h"
#include "platform/System.h"
#include "tests/support/BitmapCompare.h"
#include "tests/support/JpegFixtures.h"

namespace {

// Runs the cache against a hand-built catalogue with a clock the tests set, so which entry is
// oldest is decided by the test and not by timing. A lookup takes a record index and a size,
// decodes and scales the stored JPEG when no matching entry exists, stamps the entry with the time
// and then trims to the byte budget. The tests read the cache's entry list and byte count directly
// to see what each lookup left behind.
class ThumbCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNowSource([this] { return Clock; });
    }
    // The clock source captures the fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { SetNowSource({}); }

    // Appends a catalogue record whose stored thumbnail is a W x H JPEG.
    int AddRecord(int W, int H)
    {
        TJpegFixture Fixture;
        Fixture.Width = W;
        Fixture.Height = H;
        Fixture.Quality = 75;
        // Blocks of 8 x 8 pixels with differing values, for example 80 + 20 + 60 = 160 at X 16, Y
        // 8, component 1. A flat picture would look the same after a wrong resample.
        Fixture.Sample = [](int X, int Y, int C) { return (X / 8 * 40 + Y / 8 * 20 + C * 60) & 0xFF; };
        const TBytes Data = MakeJpeg(Fixture);
        auto R = std::make_unique<TThumbData>();
        R->Name = "r" + std::to_string(Catalogue.Items.size()) + ".jpg";
        R->ThumbWidth = static_cast<std::uint16_t>(W);
        R->ThumbHeight = static_cast<std::uint16_t>(H);
        R->Image = std::make_unique<TMemoryStream>();
        R->Image->WriteBuffer(Data.data(), static_cast<long>(Data.size()));
        Catalogue.Items.push_back(std::move(R));
        return Catalogue.Count() - 1;
    }

    // Keeps the cache's own order, which the trimming test relies on to find the newest entry at
    // the back.
    std::vector<int> CachedIndices() const
    {
        std::vector<int> R;
        for (const auto& E : Cache.ThumbCache)
            R.push_back(E->ItemIndex);
        return R;
    }

    TCatalogue Catalogue;
    // The cache is built from the catalogue, and members are constructed in the order declared, so
    // it has to stay below it.
    TThumbCache Cache{ Catalogue };
    int Size = 0; // the thumbnail size asked for
    double Clock = 45000.0;
};

} // namespace

TEST_F(ThumbCache, CacheHitNeitherDecodesNorResamples)
{
    const int I = AddRecord(255, 191);
    Size = 100;
    TBitmap* First = Cache.GetCachedThumb(I, Size);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Width(), 100);
    // 191 * 100 / 255 = 74.9, truncated to 74.
    EXPECT_EQ(First->Height(), 74);
    // Spoil the stored stream: a second lookup that decoded again would fail.
    Catalogue.Items[0]->Image->SetSize(10);
    // Moves the clock so that a hit which failed to refresh the entry's time would be noticed.
    Clock += 1;
    TBitmap* Second = Cache.GetCachedThumb(I, Size);
    EXPECT_EQ(Second, First);
    ASSERT_EQ(Cache.ThumbCache.size(), 1u);
    EXPECT_EQ(Cache.ThumbCache[0]->LastUsed, Clock);
    EXPECT_EQ(Cache.CacheSize, 100 * 74 * 3);
}

TEST_F(ThumbCache, CacheResamplesWithSharpeningOrUsesTheDecodedThumbnail)
{
    const int I = AddRecord(255, 191);
    TJPEGImage Jpeg;
    // Writing the record left the stream at its end, so it has to be rewound before it can be
    // loaded.
    Catalogue.Items[0]->Image->SetPosition(0);
    Jpeg.LoadFromStream(*Catalogue.Items[0]->Image);
    TBitmap Decoded;
    Jpeg.DecodeTo(Decoded);

    Size = 255;
    TBitmap* Full = Cache.GetCachedThumb(I, Size);
    ASSERT_NE(Full, nullptr);
    EXPECT_TRUE(SamePixels(*Full, Decoded));

    // A new size replaces the entry and its bytes.
    Size = 120;
    TBitmap* Small = Cache.GetCachedThumb(I, Size);
    ASSERT_NE(Small, nullptr);
    TBitmap Expected;
    Expected.SetSize(120, 89);
    // Repeats the cache's work by hand, sharpening included, into 120 x 89, since 191 * 120 / 255
    // = 89.9.
    BiResample(Decoded, Expected, true);
    EXPECT_TRUE(SamePixels(*Small, Expected));
    ASSERT_EQ(Cache.ThumbCache.size(), 1u);
    EXPECT_EQ(Cache.ThumbCache[0]->ThumbSize, 120);
    // 32040 bytes: the 146115 of the 255 x 191 entry have to be taken off when it is replaced.
    EXPECT_EQ(Cache.CacheSize, 120 * 89 * 3);
}

TEST_F(ThumbCache, CacheCopiesThumbnailsThatWouldFitBelowThreePixels)
{
    const int I = AddRecord(255, 8);
    // Fitting 255 x 8 into 31 would give a height of 8 * 31 / 255, below one pixel, so the bitmap
    // keeps its full size: 255 * 8 * 3 = 6120 bytes.
    Size = 31;
    TBitmap* B = Cache.GetCachedThumb(I, Size);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Width(), 255);
    EXPECT_EQ(B->Height(), 8);
    EXPECT_EQ(Cache.ThumbCache[0]->ByteSize, 6120);
}

TEST_F(ThumbCache, RecordWithoutStoredThumbnailGivesNone)
{
    auto* R = new TThumbData;
    Catalogue.Items.emplace_back(R);
    Size = 100;
    EXPECT_EQ(Cache.GetCachedThumb(0, Size), nullptr);
    // Nothing is stored for a failed lookup either, so no empty entry takes part in trimming.
    EXPECT_TRUE(Cache.ThumbCache.empty());
}

TEST_F(ThumbCache, TrimmingDropsTheLeastRecentlyUsedButNeverTheEntryBeingReturned)
{
    struct Case {
        const char* Name;
        std::function<double(int)> TimeOfEntry; // clock when entry i is built
        double TimeOfLast;                      // clock when the 19th is built
        int Dropped;                            // index of the entry that goes
    };
    const Case Cases[] = {
        { "rising times", [](int i) { return 45000.0 + i; }, 45100.0, 0 },
        { "equal times: the later entry goes", [](int) { return 45000.0; }, 45000.0, 17 },
        { "clock set back", [](int i) { return 45000.0 + i; }, 44000.0, 0 },
        { "clock set back, equal times", [](int) { return 45000.0; }, 44000.0, 17 },
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Cache.ClearCache();
        Catalogue.Items.clear();
        // One entry takes 255 * 255 * 3 = 195075 bytes. Eighteen make 3511350 and fit, nineteen
        // make 3706425 and do not, so the last lookup drops exactly one.
        Cache.MaxCacheSize = 3538944;
        Size = 255;
        for (int i = 0; i < 19; ++i)
            AddRecord(255, 255);
        for (int i = 0; i < 18; ++i) {
            Clock = C.TimeOfEntry(i);
            ASSERT_NE(Cache.GetCachedThumb(i, Size), nullptr);
        }
        EXPECT_EQ(Cache.CacheSize, 18 * 195075);
        // In the cases with the clock set back the new entry carries the earliest time of all. It
        // would be the first to go if the trimming did not leave it out.
        Clock = C.TimeOfLast;
        TBitmap* Last = Cache.GetCachedThumb(18, Size);
        ASSERT_NE(Last, nullptr);
        EXPECT_EQ(Cache.CacheSize, 18 * 195075);
        const std::vector<int> Indices = CachedIndices();
        ASSERT_EQ(Indices.size(), 18u);
        EXPECT_EQ(Indices.back(), 18);
        EXPECT_EQ(std::find(Indices.begin(), Indices.end(), C.Dropped), Indices.end());
        // The pointer just returned has to belong to an entry still held, or the caller would draw
        // from a freed bitmap.
        EXPECT_EQ(Cache.ThumbCache.back()->Bitmap.get(), Last);
    }
}

TEST_F(ThumbCache, OneEntryOverTheBudgetStays)
{
    const int I = AddRecord(255, 255);
    Cache.MaxCacheSize = 1000;
    Size = 255;
    EXPECT_NE(Cache.GetCachedThumb(I, Size), nullptr);
    EXPECT_EQ(Cache.ThumbCache.size(), 1u);
    EXPECT_EQ(Cache.CacheSize, 195075);
    // The argument is an index to leave out; with the only entry left out there is no candidate,
    // and -1 is what ends the trimming.
    EXPECT_EQ(Cache.FindOldestThumb(0), -1);
    EXPECT_EQ(Cache.FindOldestThumb(), 0);
}
