// Natural name order, the sort keys both ways with ties, and the filters, on records built by
// hand: none of this needs a window.
#include <gtest/gtest.h>

#include <memory>

#include "app/NaturalOrder.h"
#include "app/SortFilter.h"

namespace {
struct TRecords {
    TCatalogue C;
    TRecords() { C.Paths = { "/b/", "/a/", "/A10/", "/a2/" }; }

    TThumbData& Add(std::string Name, int PathID = 0, double Modified = 0, int Size = 0, int Rating = 0,
                    bool Checked = false)
    {
        auto R = std::make_unique<TThumbData>();
        R->Name = std::move(Name);
        R->PathID = static_cast<std::int16_t>(PathID);
        R->Modified = Modified;
        R->Size = Size;
        R->Rating = static_cast<std::uint8_t>(Rating);
        R->Checked = Checked;
        C.Items.push_back(std::move(R));
        return *C.Items.back();
    }
    std::vector<Int64> All() const
    {
        std::vector<Int64> V;
        for (std::size_t I = 0; I < C.Items.size(); ++I)
            V.push_back(static_cast<Int64>(I));
        return V;
    }
};
} // namespace

TEST(NaturalOrder, ComparesDigitsByValueCaseIgnoredOnTheShownName)
{
    struct {
        const char* A;
        const char* B;
        int Sign;
    } Cases[] = {
        { "img2.jpg", "img10.jpg", -1 },
        { "img10.jpg", "img2.jpg", 1 },
        { "IMG2.jpg", "img10.JPG", -1 },
        { "Img1.jpg", "iMG1.JPG", 0 },
        { "img01.jpg", "img1.jpg", 0 }, // the value counts, not the zeros
        { "img007b", "img7a", 1 },
        { "a99999999999999999999999", "a100000000000000000000000", -1 }, // longer than 64 bits
        { "img.jpg", "img2.jpg", -1 },                                   // "." before a digit
        { "img", "img2", -1 },                                           // a prefix first
        { "x 2", "x10", -1 },                                            // space before a digit
        { "b", "A", 1 },
        { "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0 }, // é folds with É
        { "a\xFF.jpg", "a\xFE.jpg", 0 },                 // both show as U+FFFD: the same text
        { "a\xFF.jpg", "a\xEF\xBF\xBD.jpg", 0 },
        { "a\xFF.jpg", "az.jpg", 1 }, // U+FFFD after every letter
        { "a\xFF",
          "a\xFF"
          "1",
          -1 },
    };
    for (const auto& C : Cases) {
        const int R = CompareNaturalNames(C.A, C.B);
        EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " vs " << C.B;
    }
}

TEST(NaturalOrder, TheSortKeysBytesOrderNamesAsTheComparisonDoes)
{
    // Random names from letters of both cases, digits (zeros too), characters before and after
    // the digits, a two-byte letter and a stray byte: the encoded keys agree with the reading.
    const std::vector<std::string> Pieces{ "a", "B", "b", "0", "00",       "1",    "9", "10",
                                           "7", ".", " ", "~", "\xC3\xA9", "\xFF", "_" };
    std::uint32_t Seed = 21;
    const auto Next = [&] { return Seed = Seed * 1664525u + 1013904223u, Seed >> 8; };
    const auto Name = [&] {
        std::string S;
        for (std::uint32_t K = Next() % 7; K > 0; --K)
            S += Pieces[Next() % Pieces.size()];
        return S;
    };
    for (int K = 0; K < 20000; ++K) {
        const std::string A = Name(), B = Name();
        const int Read = CompareNatural(NaturalKey(A), NaturalKey(B));
        const int Keys = CompareNaturalNames(A, B);
        ASSERT_EQ((Read > 0) - (Read < 0), (Keys > 0) - (Keys < 0)) << "'" << A << "' vs '" << B << "'";
    }
}

TEST(SortOrder, EachKeyBothWaysKeepsTiesInTheirOrder)
{
    TRecords R;
    //     name         path time size stars tick
    R.Add("img10.jpg", 0, 3.0, 300, 2, true); // 0
    R.Add("IMG2.jpg", 1, 1.0, 100, 5, false); // 1
    R.Add("img2.jpg", 0, 2.0, 300, 0, true);  // 2  same name as 1 read case-blind, same size as 0
    R.Add("a.jpg", 3, 2.0, 50, 2, false);     // 3  same time as 2, same stars as 0
    R.Add("b.jpg", 2, 0.5, 100, 5, true);     // 4
    struct {
        TSortKey Key;
        bool Descending;
        std::vector<Int64> Expected;
    } Cases[] = {
        { TSortKey::Name, false, { 3, 4, 1, 2, 0 } },
        { TSortKey::Name, true, { 0, 1, 2, 4, 3 } },        // 1 and 2 tie: they keep their order
        { TSortKey::FolderName, false, { 1, 3, 4, 2, 0 } }, // /a/, /a2/, /A10/ (2 before 10), /b/
        { TSortKey::FolderName, true, { 0, 2, 4, 3, 1 } },
        { TSortKey::Modified, false, { 4, 1, 2, 3, 0 } },
        { TSortKey::Modified, true, { 0, 2, 3, 1, 4 } },
        { TSortKey::Size, false, { 3, 1, 4, 0, 2 } },
        { TSortKey::Size, true, { 0, 2, 1, 4, 3 } },
        { TSortKey::Rating, false, { 2, 0, 3, 1, 4 } },
        { TSortKey::Rating, true, { 1, 4, 0, 3, 2 } },
        { TSortKey::Tick, false, { 1, 3, 0, 2, 4 } },
        { TSortKey::Tick, true, { 0, 2, 4, 1, 3 } },
        { TSortKey::Added, true, { 4, 3, 2, 1, 0 } },
    };
    for (const auto& C : Cases) {
        std::vector<Int64> Order = R.All();
        SortOrder(Order, R.C, C.Key, C.Descending);
        EXPECT_EQ(Order, C.Expected) << static_cast<int>(C.Key) << (C.Descending ? " descending" : "");
    }
}

TEST(SortOrder, IsStableFromWhateverOrderItStartsIn)
{
    // Ten pictures of one size in a shuffled order stay in that order; the others sort round them.
    TRecords R;
    for (int I = 0; I < 12; ++I)
        R.Add("p" + std::to_string(I), 0, 0, I == 3 ? 10 : (I == 7 ? 999 : 500));
    const std::vector<Int64> Start{ 5, 11, 3, 0, 9, 7, 2, 4, 10, 1, 6, 8 };
    std::vector<Int64> Order = Start;
    SortOrder(Order, R.C, TSortKey::Size, false);
    EXPECT_EQ(Order, (std::vector<Int64>{ 3, 5, 11, 0, 9, 2, 4, 10, 1, 6, 8, 7 }));
    Order = Start;
    SortOrder(Order, R.C, TSortKey::Size, true);
    EXPECT_EQ(Order, (std::vector<Int64>{ 7, 5, 11, 0, 9, 2, 4, 10, 1, 6, 8, 3 }));
    // A sort by a key on which all tie changes nothing.
    Order = Start;
    SortOrder(Order, R.C, TSortKey::Tick, true);
    EXPECT_EQ(Order, Start);
}

TEST(Filter, MatchesByTickAndShownStars)
{
    TRecords R;
    R.Add("a", 0, 0, 0, 0, false);
    R.Add("b", 0, 0, 0, 3, true);
    R.Add("c", 0, 0, 0, 5, false);
    R.Add("d", 0, 0, 0, 0x13, false); // shows 3 stars: the low four bits
    struct {
        TFilter F;
        std::vector<bool> Match;
        const char* Text;
    } Cases[] = {
        { { TFilterKind::All, 0 }, { true, true, true, true }, "all" },
        { { TFilterKind::Ticked, 0 }, { false, true, false, false }, "only ticked" },
        { { TFilterKind::Unticked, 0 }, { true, false, true, true }, "only unticked" },
        { { TFilterKind::RatedAtLeast, 1 }, { false, true, true, true }, "rated 1 star or more" },
        { { TFilterKind::RatedAtLeast, 3 }, { false, true, true, true }, "rated 3 stars or more" },
        { { TFilterKind::RatedAtLeast, 4 }, { false, false, true, false }, "rated 4 stars or more" },
        { { TFilterKind::RatedAtLeast, 5 }, { false, false, true, false }, "rated 5 stars or more" },
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(C.F.Describe(), C.Text);
        for (int I = 0; I < R.C.Count(); ++I)
            EXPECT_EQ(C.F.Matches(R.C[I]), C.Match[static_cast<std::size_t>(I)]) << C.Text << " " << R.C[I].Name;
    }
}
