// Folder import: the "Add..." button, collecting the ".jpg" files below a folder, and
// cataloguing them with a stored thumbnail each.
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <system_error>

#include "app/BrowseForFolderU.h"
#include "app/ThumbnailPool.h"
#include "app/main.h"
#include "app/mainImportJob.h"
#include "app/mainThumbnail.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/JPEGImage.h"

bool IsJpgName(const std::string& Name)
{
    std::string Ext = ExtractFileExt(Name);
    std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C); });
    return Ext == ".jpg";
}

namespace {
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
    // The loop's state lives here, so that it outlives the window if the window is destroyed
    // inside the messages the loop processes; after each of those the loop checks.
    TImportRun Run;
    ImportWatch.Enter(Run);
    struct TLeave {
        TImportWatch& Watch;
        TImportRun& Run;
        ~TLeave()
        {
            if (!Run.WindowGone)
                Watch.Leave(Run);
        }
    } Leave{ImportWatch, Run};

    SetEnabled(false);
    std::exception_ptr Failure;
    bool Suspended = false;
    try {
        TApplication::ProcessMessages();
        if (Run.WindowGone)
            return;
        proMain->SetPosition(0);
        proMain->SetVisible(true);
        const float Step = Files.empty() ? 0.0f : 100.0f / static_cast<float>(Files.size());
        // One encoder for the whole import; each thumbnail's job sets its quality.
        auto Encoder = std::make_unique<TJPEGImage>();
        MaxThumbW = ThumbSizeW;
        MaxThumbH = ThumbSizeH;
        const TThumbBox Box{MaxThumbW, MaxThumbH, ThumbSizeW, ThumbSizeH};
        viewMain->BeginUpdate();
        Suspended = true;
        // Workers make each file's job (lookup, probe, decode, shrink, compress) ahead of the
        // loop; they touch none of the window's state. Everything a person sees or the window
        // keeps stays here, on this thread: the loop takes the jobs one by one in the files'
        // order and replays each as if it had been made just now, so records, messages,
        // progress, the probe's PicWidth and PicHeight and the file an error ends at are those
        // of a loop that makes every thumbnail itself, which it does with one worker.
        if (ImportWorkers > 1 && Files.size() > 1) {
            try {
                Run.Pool = std::make_unique<TThumbnailPool>(Files, ImportWorkers, Box);
            } catch (const std::system_error&) {
                // No threads to be had: the loop makes every thumbnail itself.
            }
        }
        std::size_t LastPathID = 0;
        for (size_t i = 0; i < Files.size(); ++i) {
            const std::string FileName = Files[i];
            // Folders keep their letter case: on Linux two spellings are two folders.
            const std::string Folder = ExtractFilePath(FileName);
            // Should the list change under the loop, the rest is made here.
            if (Run.Pool && (i >= Run.Pool->Count() || Run.Pool->FileName(i) != FileName))
                Run.Pool.reset();
            TThumbJob Job;
            // Where the loop takes the results: file i's job, waited for if a worker is still
            // on it; every later file's job waits in the pool until its turn.
            if (Run.Pool)
                Job = Run.Pool->Take(i);
            else
                MakeThumbJob(FileName, Box, *JpegImage, *Encoder, Job);
            // An error before the lookup's answer (out of memory) ends the import here too.
            if (Job.Error && !Job.Found)
                std::rethrow_exception(Job.Error);
            if (Job.Found) {
                auto Rec = std::make_unique<TThumbData>();
                Rec->Name = ExtractFileName(FileName);
                // Files come folder by folder, so the previous file's folder is tried first:
                // a search of the whole table for every file grows with the folders.
                auto Known = Paths->begin() + std::min(LastPathID, Paths->size());
                if (Known == Paths->end() || *Known != Folder)
                    Known = std::find(Paths->begin(), Paths->end(), Folder);
                if (Known == Paths->end()) {
                    if (Paths->size() >= MaxFolders)
                        throw Exception("Too many folders in the catalogue (at most 32768): " + DisplayText(Folder));
                    Paths->push_back(Folder);
                    Known = Paths->end() - 1;
                }
                LastPathID = static_cast<std::size_t>(Known - Paths->begin());
                Rec->PathID = static_cast<std::int16_t>(LastPathID);
                Rec->Rating = 0;
                if (Job.Rec.Size > MaxCatalogueFileSize)
                    throw Exception("File too large to catalogue (2 GB or more): " + DisplayText(FileName));
                Rec->Size = static_cast<std::int32_t>(Job.Rec.Size);
                Rec->Modified = Job.Rec.Time;
                Rec->IWidth = Rec->IHeight = Rec->ThumbWidth = Rec->ThumbHeight = 0;
                Rec->Checked = false;
                ApplyProbe(Job.Probe, PicWidth, PicHeight);
                if (Job.Error)
                    std::rethrow_exception(Job.Error);
                if (Job.LoadFailed) {
                    ShowMessage(LoadFailureText(FileName, Job.FailureReason));
                    if (Run.WindowGone)
                        return;
                }
                if (Job.Stream) {
                    // Room first, so that the push below cannot fail once the view holds the
                    // index; grown by doubling, as push_back would, not by one record a file.
                    if (Items->size() == Items->capacity())
                        Items->reserve(std::max<std::size_t>(16, Items->size() * 2));
                    Rec->ThumbWidth = static_cast<std::uint16_t>(Job.ThumbWidth);
                    Rec->ThumbHeight = static_cast<std::uint16_t>(Job.ThumbHeight);
                    const Int64 Index = static_cast<Int64>(Items->size());
                    viewMain->Items->Add(Index);
                    // The record takes the stream only now: should the view fail to grow, the
                    // job still owns it and frees it.
                    Rec->Image = Job.Stream.release();
                    Items->push_back(Rec.release());
                }
                // A record that was never catalogued frees nothing but itself.
            }
            const int Progress = static_cast<int>(static_cast<double>(i) * static_cast<double>(Step));
            if (Progress != proMain->Position())
                proMain->SetPosition(Progress);
            TApplication::ProcessMessages();
            if (Run.WindowGone)
                return;
        }
    } catch (...) {
        Failure = std::current_exception();
    }
    // The workers stop with the loop, however it ended.
    Run.Pool.reset();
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
    // The window may be destroyed inside an import's messages; the folders after it are not
    // imported then.
    const QPointer<TfrmMain> Alive(this);
    for (const std::string& Folder : Folders) {
        if (!Alive)
            return;
        Guarded([&] { AddFolder(Folder); });
    }
}
