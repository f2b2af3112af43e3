// The catalogue: one record per imported picture, by catalogue index, and the table of the
// folders they came from. No window, no control: what the grid, the painters, the cache and
// the statistics read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Streams.h"

// The largest file a record's Size holds (a signed 32-bit byte count).
constexpr Int64 MaxCatalogueFileSize = std::numeric_limits<std::int32_t>::max();

// The most folders the table holds: PathID is a signed 16-bit index.
constexpr std::size_t MaxCatalogueFolders = 32768;

// One imported picture.
struct TThumbData {
    std::string Name;        // file name without its folder, as the catalogue shows it
    std::string FileName;    // the name of the file it was imported from; a rename keeps it
    std::int16_t PathID = 0; // index into Paths
    std::uint16_t ThumbWidth = 0;
    std::uint16_t ThumbHeight = 0;
    std::uint8_t Rating = 0;              // 0 = not rated, 1..5 stars; only the low four bits are shown
    std::int32_t Size = 0;                // file size in bytes at import
    double Modified = 0;                  // last-write time, days since 1899-12-30
    std::uint16_t IWidth = 0;             // reserved, always 0
    std::uint16_t IHeight = 0;            // reserved, always 0
    std::unique_ptr<TMemoryStream> Image; // the thumbnail as a JPEG file
    bool Checked = false;
};

// Whether Name's last extension is ".jpg" in any letter case.
bool IsJpgName(const std::string& Name);

// Appends to List the full names of the ".jpg" files (any letter case, last extension only) in
// Folder and below it, depth first: a folder's own files, in name order, before its sub-folders.
// Sub-folders whose names begin with "." are skipped, as are links to folders.
void CollectFiles(std::vector<std::string>& List, const std::string& Folder);

class TCatalogue {
public:
    // Records by catalogue index; the catalogue owns them and their thumbnail streams.
    std::vector<std::unique_ptr<TThumbData>> Items;
    // Each folder once, ending "/", in the order first met. Folders keep their letter case:
    // on Linux two spellings are two folders.
    std::vector<std::string> Paths;

    // The box the stored thumbnails are made for; a cached thumbnail's decode scale is chosen
    // against it too.
    int ThumbSizeW = 255;
    int ThumbSizeH = 255;

    int Count() const { return static_cast<int>(Items.size()); }
    TThumbData& operator[](int Index) const { return *Items[static_cast<std::size_t>(Index)]; }

    // The full name of the file record Index was imported from.
    std::string FilePath(int Index) const;

    // The index in Paths of Folder, added at the end when it is new. Raises Exception when the
    // table is full.
    std::size_t FolderID(const std::string& Folder);

    // A record for the file FullName as the look-up found it (Rec), not yet in the catalogue:
    // its folder entered in Paths, no thumbnail, not rated, not ticked. Raises Exception for a
    // file too large for the record (its folder is then in Paths already).
    std::unique_ptr<TThumbData> NewRecord(const std::string& FullName, const TSearchRec& Rec);

    // Makes room for one more record, so that Append cannot fail.
    void Reserve();
    // Appends Record with its thumbnail (Width x Height) at index Count(); call Reserve first.
    void Append(std::unique_ptr<TThumbData> Record, std::unique_ptr<TMemoryStream> Thumb, int Width,
                int Height) noexcept;

private:
    // Files come folder by folder, so the last folder found is tried first.
    std::size_t lastPathID_ = 0;
};
