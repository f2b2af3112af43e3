// The catalogue alone: records built from what the look-up found, the folder table, the
// extension rule and the path a record names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Catalogue.h"
#include "platform/Exceptions.h"

namespace {
// Only size and time are filled in, because NewRecord takes the name and the folder from the path
// it is given.
TSearchRec Found(Int64 Size, double Time = 45000.5)
{
    TSearchRec R;
    R.Size = Size;
    R.Time = Time;
    return R;
}
} // namespace

TEST(Catalogue, ARecordTakesItsNameFolderSizeAndTimeAndStartsPlain)
{
    TCatalogue C;
    // The path is split after its last slash. The folder keeps that slash, and PathID is its index
    // in Paths.
    auto R = C.NewRecord("/photos/2024/IMG_0001.JPG", Found(123456, 45123.25));
    EXPECT_EQ(R->Name, "IMG_0001.JPG");
    EXPECT_EQ(R->FileName, "IMG_0001.JPG");
    EXPECT_EQ(R->PathID, 0);
    EXPECT_EQ(R->Size, 123456);
    EXPECT_EQ(R->Modified, 45123.25);
    EXPECT_EQ(R->Rating, 0);
    EXPECT_FALSE(R->Checked);
    EXPECT_EQ(R->Image, nullptr);
    EXPECT_EQ(C.Paths, (std::vector<std::string>{ "/photos/2024/" }));
    EXPECT_EQ(C.Count(), 0) << "a new record is not in the catalogue until it is appended";
}

TEST(Catalogue, TheFolderTableKeepsEachFolderOnceInTheOrderFirstMetAndItsLetterCase)
{
    TCatalogue C;
    // A folder gets the next free index when first met, and later files find it again: "/a/3.jpg"
    // still gets 0 after two other folders were added. Folders are compared exactly, so "/A/" is a
    // new one, and "/b/sub/" is not part of "/b/".
    const std::vector<std::pair<std::string, int>> Files = {
        { "/a/1.jpg", 0 }, { "/a/2.jpg", 0 },     { "/b/1.jpg", 1 }, { "/A/1.jpg", 2 },
        { "/a/3.jpg", 0 }, { "/b/sub/1.jpg", 3 }, { "/b/2.jpg", 1 },
    };
    for (const auto& [Name, ID] : Files)
        EXPECT_EQ(C.NewRecord(Name, Found(1))->PathID, ID) << Name;
    EXPECT_EQ(C.Paths, (std::vector<std::string>{ "/a/", "/b/", "/A/", "/b/sub/" }));
}

TEST(Catalogue, AFileTooLargeOrAFolderTooManyIsAnError)
{
    TCatalogue C;
    // The limit itself is still accepted; one byte more is refused.
    EXPECT_NO_THROW(C.NewRecord("/a/big.jpg", Found(MaxCatalogueFileSize)));
    try {
        C.NewRecord("/b/huge.jpg", Found(MaxCatalogueFileSize + 1));
        ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(std::string(E.what()), "File too large to catalogue (2 GB or more): /b/huge.jpg");
    }
    EXPECT_EQ(C.Paths.size(), 2u) << "the folder is entered before the size is checked";

    // "/a/" and "/b/" hold indexes 0 and 1, so the loop adds "/f2/" up to "/f32767/" and fills the
    // table.
    for (std::size_t i = C.Paths.size(); i < MaxCatalogueFolders; ++i)
        C.Paths.push_back("/f" + std::to_string(i) + "/");
    // A full table still serves the folders it knows; only a path with a new folder fails.
    EXPECT_EQ(C.NewRecord("/f32767/x.jpg", Found(1))->PathID, 32767);
    EXPECT_THROW(C.NewRecord("/new/x.jpg", Found(1)), Exception);
}

TEST(Catalogue, AppendedRecordsKeepTheirThumbnailAndARenameKeepsTheFile)
{
    TCatalogue C;
    for (const char* Name : { "/p/a.jpg", "/q/b.jpg" }) {
        auto R = C.NewRecord(Name, Found(10));
        auto Thumb = std::make_unique<TMemoryStream>();
        Thumb->WriteBuffer("xy", 2);
        C.Reserve();
        // The record and its thumbnail are both moved into the catalogue, so R and Thumb must not
        // be used after this. The index is the order of appending.
        C.Append(std::move(R), std::move(Thumb), 60, 45);
    }
    ASSERT_EQ(C.Count(), 2);
    EXPECT_EQ(C[1].ThumbWidth, 60);
    EXPECT_EQ(C[1].ThumbHeight, 45);
    ASSERT_NE(C[1].Image, nullptr);
    EXPECT_EQ(C[1].Image->Size(), 2);
    // FilePath still names the old file after this, so Name can be changed freely while the path
    // depends on the folder and the file name kept apart from it.
    C[1].Name = "renamed.jpg";
    EXPECT_EQ(C.FilePath(1), "/q/b.jpg");
    EXPECT_EQ(C.FilePath(0), "/p/a.jpg");
}

TEST(Catalogue, OnlyTheLastExtensionCountsAndItsCaseDoesNot)
{
    // The extension starts at the last dot of the last path part, so the dot in "/x.jpg/a" does
    // not count. It must match ".jpg" whole: "jpeg" and a trailing space both fail. Bytes that are
    // not UTF-8 before it do no harm.
    const struct {
        const char* Name;
        bool Jpg;
    } Cases[] = { { "a.jpg", true },      { "A.JPG", true },     { "a.JpG", true },       { "a.txt.jpg", true },
                  { "a.jpg.txt", false }, { "a.jpeg", false },   { "jpg", false },        { "a.jpg ", false },
                  { "a.", false },        { "/x.jpg/a", false }, { "\xff\xfe.jpg", true } };
    for (const auto& C : Cases)
        EXPECT_EQ(IsJpgName(C.Name), C.Jpg) << C.Name;
}
