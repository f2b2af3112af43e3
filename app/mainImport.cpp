// Folder import: the "Add..." button, collecting the ".jpg" files below a folder, and
// cataloguing them with a stored thumbnail each.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

#include "app/BrowseForFolderU.h"
#include "app/main.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/JPEGImage.h"

namespace {
bool IsJpgName(const std::string& Name)
{
    std::string Ext = ExtractFileExt(Name);
    std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C); });
    return Ext == ".jpg";
}

// PathID is a signed 16-bit index.
constexpr size_t MaxFolders = 32768;
} // namespace

void CollectFiles(std::vector<std::string>& List, const std::string& Folder)
{
    const std::string Dir = IncludeTrailingPathDelimiter(Folder);
    const std::vector<TSearchRec> Entries = ListFolder(Dir);
    for (const TSearchRec& E : Entries)
        if (!E.IsFolder && IsJpgName(E.Name))
            List.push_back(Dir + E.Name);
    std::vector<std::string> SubFolders;
    for (const TSearchRec& E : Entries)
        if (E.IsFolder && !E.Name.empty() && E.Name[0] != '.')
            SubFolders.push_back(Dir + E.Name);
    for (const std::string& Sub : SubFolders)
        CollectFiles(List, Sub);
}

void TfrmMain::btnAddClick(TObject*)
{
    const std::string Folder = BrowseForFolder("Add images folder", "", false);
    FileList->clear();
    if (!Folder.empty()) {
        CollectFiles(*FileList, Folder);
        AddImages(*FileList);
    }
}

void TfrmMain::AddFolder(const std::string& Folder)
{
    FileList->clear();
    if (!DirectoryExists(Folder)) {
        ShowMessage("Not a folder: " + DisplayText(Folder));
        return;
    }
    // A folder named relative to the working folder is catalogued under its full path, as a
    // picked one is, so that its pictures still open once the working folder is another.
    CollectFiles(*FileList, ExpandFileName(Folder));
    AddImages(*FileList);
}

void TfrmMain::AddImages(std::vector<std::string>& Files)
{
    SetEnabled(false);
    std::exception_ptr Failure;
    bool Suspended = false;
    try {
        TApplication::ProcessMessages();
        proMain->SetPosition(0);
        proMain->SetVisible(true);
        const float Step = Files.empty() ? 0.0f : 100.0f / static_cast<float>(Files.size());
        // One encoder for the whole import.
        auto Encoder = std::make_unique<TJPEGImage>();
        Encoder->SetCompressionQuality(80);
        MaxThumbW = ThumbSizeW;
        MaxThumbH = ThumbSizeH;
        viewMain->BeginUpdate();
        Suspended = true;
        for (size_t i = 0; i < Files.size(); ++i) {
            const std::string FileName = Files[i];
            // Folders keep their letter case: on Linux two spellings are two folders.
            const std::string Folder = ExtractFilePath(FileName);
            TSearchRec Found;
            if (FindFile(FileName, Found)) {
                auto Rec = std::make_unique<TThumbData>();
                Rec->Name = ExtractFileName(FileName);
                auto Known = std::find(Paths->begin(), Paths->end(), Folder);
                if (Known == Paths->end()) {
                    if (Paths->size() >= MaxFolders)
                        throw Exception("Too many folders in the catalogue (at most 32768): " + DisplayText(Folder));
                    Paths->push_back(Folder);
                    Known = Paths->end() - 1;
                }
                Rec->PathID = static_cast<std::int16_t>(Known - Paths->begin());
                Rec->Rating = 0;
                if (Found.Size > std::numeric_limits<std::int32_t>::max())
                    throw Exception("File too large to catalogue (2 GB or more): " + DisplayText(FileName));
                Rec->Size = static_cast<std::int32_t>(Found.Size);
                Rec->Modified = Found.Time;
                Rec->IWidth = Rec->IHeight = Rec->ThumbWidth = Rec->ThumbHeight = 0;
                Rec->Checked = false;
                std::unique_ptr<TBitmap> Thumb(ThumbImage(FileName));
                if (Thumb) {
                    Items->reserve(Items->size() + 1);
                    Encoder->Assign(*Thumb);
                    Encoder->Compress();
                    auto Stream = std::make_unique<TMemoryStream>();
                    Encoder->SaveToStream(*Stream);
                    Rec->Image = Stream.release();
                    Rec->ThumbWidth = static_cast<std::uint16_t>(Thumb->Width());
                    Rec->ThumbHeight = static_cast<std::uint16_t>(Thumb->Height());
                    Thumb.reset();
                    const Int64 Index = static_cast<Int64>(Items->size());
                    viewMain->Items->Add(Index);
                    Items->push_back(Rec.release());
                } else {
                    // A record that was never catalogued frees nothing but itself.
                    Rec.reset();
                }
            }
            const int Progress = static_cast<int>(static_cast<double>(i) * static_cast<double>(Step));
            if (Progress != proMain->Position())
                proMain->SetPosition(Progress);
            TApplication::ProcessMessages();
        }
    } catch (...) {
        Failure = std::current_exception();
    }
    SetEnabled(true);
    proMain->SetVisible(false);
    // Also after a failed file: the pictures catalogued before it are shown, then the error is
    // reported.
    if (Suspended)
        viewMain->EndUpdate();
    tbSizeChange(this);
    UpdateStatus();
    if (Failure)
        std::rethrow_exception(Failure);
}

void TfrmMain::AddFolders(const std::vector<std::string>& Folders)
{
    for (const std::string& Folder : Folders)
        Guarded([&] { AddFolder(Folder); });
}
