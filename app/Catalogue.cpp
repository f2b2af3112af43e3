/*
 * Walks folders for pictures and turns each file found into a record that names its folder by
 * number instead of repeating the path. NewRecord enters the folder through FolderID; Reserve and
 * then Append move the finished record and its thumbnail into Items. FilePath reverses the split.
 * Records refer to Paths by position, so entries there must keep their places.
 */
#include "app/Catalogue.h"

#include <algorithm>

#include "platform/Exceptions.h"

bool IsJpgName(const std::string& Name)
{
    std::string Ext = ExtractFileExt(Name);
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C); });
    return Ext == ".jpg";
}

void CollectFiles(std::vector<std::string>& List, const std::string& Folder)
{
    const std::string Dir = IncludeTrailingPathDelimiter(Folder);
    const std::vector<TSearchRec> Entries = ListFolder(Dir);
    for (const TSearchRec& E : Entries)
        if (!E.IsFolder && IsJpgName(E.Name))
            List.push_back(Dir + E.Name);
    // A second pass keeps each folder's files together in List, the run that FolderID's first
    // guess counts on.
    std::vector<std::string> SubFolders;
    for (const TSearchRec& E : Entries)
        if (E.IsFolder && !E.Name.empty() && E.Name[0] != '.')
            SubFolders.push_back(Dir + E.Name);
    for (const std::string& Sub : SubFolders)
        CollectFiles(List, Sub);
}

std::string TCatalogue::FilePath(int Index) const
{
    const TThumbData& Rec = (*this)[Index];
    // Name would not do here, since a rename changes it.
    return Paths[static_cast<std::size_t>(Rec.PathID)] + Rec.FileName;
}

std::size_t TCatalogue::FolderID(const std::string& Folder)
{
    // A search of the whole table for every file would grow with the folders.
    auto Known = Paths.begin() + static_cast<std::ptrdiff_t>(std::min(lastPathID_, Paths.size()));
    // With an empty table the guess is already end(), so it must be tested before it is read.
    if (Known == Paths.end() || *Known != Folder)
        Known = std::find(Paths.begin(), Paths.end(), Folder);
    if (Known == Paths.end()) {
        // Checked before adding: the last index is then 32767, the largest PathID can hold.
        if (Paths.size() >= MaxCatalogueFolders)
            throw Exception("Too many folders in the catalogue (at most 32768): " + DisplayText(Folder));
        Paths.push_back(Folder);
        Known = Paths.end() - 1;
    }
    lastPathID_ = static_cast<std::size_t>(Known - Paths.begin());
    return lastPathID_;
}

std::unique_ptr<TThumbData> TCatalogue::NewRecord(const std::string& FullName, const TSearchRec& Rec)
{
    auto Record = std::make_unique<TThumbData>();
    Record->Name = ExtractFileName(FullName);
    Record->FileName = Record->Name;
    Record->PathID = static_cast<std::int16_t>(FolderID(ExtractFilePath(FullName)));
    // Tested before the cast: 2147483647 bytes still fit, one more would turn negative.
    if (Rec.Size > MaxCatalogueFileSize)
        throw Exception("File too large to catalogue (2 GB or more): " + DisplayText(FullName));
    Record->Size = static_cast<std::int32_t>(Rec.Size);
    Record->Modified = Rec.Time;
    return Record;
}

void TCatalogue::Reserve()
{
    // Grown by doubling, as push_back would, not by one record a file.
    if (Items.size() == Items.capacity())
        Items.reserve(std::max<std::size_t>(16, Items.size() * 2));
}

void TCatalogue::Append(std::unique_ptr<TThumbData> Record, std::unique_ptr<TMemoryStream> Thumb, int Width,
                        int Height) noexcept
{
    Record->ThumbWidth = static_cast<std::uint16_t>(Width);
    Record->ThumbHeight = static_cast<std::uint16_t>(Height);
    Record->Image = std::move(Thumb);
    // After Reserve this allocates nothing; an exception here would end the program, the method
    // being noexcept.
    Items.push_back(std::move(Record));
}
