// Folder import: the "Add..." button, the command line's folders, and the import loop that
// catalogues each collected file with a stored thumbnail, showing its progress.
#include <QPointer>

#include <cstdint>
#include <exception>
#include <memory>

#include "app/BrowseForFolderU.h"
#include "app/ImportJob.h"
#include "app/ImportRun.h"
#include "app/ImportStop.h"
#include "app/Thumbnail.h"
#include "app/ThumbnailPool.h" // the pool's destructor, when the loop stops it
#include "app/main.h"
#include "platform/FileSystem.h"
#include "platform/JPEGImage.h"

void TfrmMain::btnAddClick(TObject*)
{
    const std::string Folder = BrowseForFolder("Add images folder", "", false);
    FileList.clear();
    if (!Folder.empty()) {
        CollectFiles(FileList, Folder);
        AddImages(FileList);
    }
}

void TfrmMain::AddFolder(const std::string& Folder)
{
    FileList.clear();
    if (!DirectoryExists(Folder)) {
        ShowMessage("Not a folder: " + DisplayText(Folder));
        return;
    }
    // A folder named relative to the working folder is catalogued under its full path, as a
    // picked one is, so that its pictures still open once the working folder is another.
    CollectFiles(FileList, ExpandFileName(Folder));
    AddImages(FileList);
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
    } Leave{ ImportWatch, Run };

    SetEnabled(false);
    // Escape, Cancel or a close request end the loop after the file in hand.
    auto Stop = std::make_unique<TImportStop>(*this, *btnCancel);
    std::exception_ptr Failure;
    bool Suspended = false;
    try {
        TApplication::ProcessMessages();
        if (Run.WindowGone)
            return;
        BeginImport();
        Suspended = true;
        const float Step = Files.empty() ? 0.0f : 100.0f / static_cast<float>(Files.size());
        const TThumbBox Box{ MaxThumbW, MaxThumbH, Catalogue.ThumbSizeW, Catalogue.ThumbSizeH };
        // Workers make each file's job (lookup, probe, decode, shrink, compress) ahead of the
        // loop; they touch none of the window's state. Everything a person sees or the window
        // keeps stays here, on this thread: the loop takes the jobs one by one in the files'
        // order and replays each as if it had been made just now, so records, messages,
        // progress, the probe's PicWidth and PicHeight and the file an error ends at are those
        // of a loop that makes every thumbnail itself, which it does with one worker.
        StartWorkers(Run, Files, ImportWorkers, Box);
        for (size_t i = 0; i < Files.size(); ++i) {
            const std::string FileName = Files[i];
            TThumbJob Job = TakeThumbJob(Run, Files, i, Box, *JpegImage);
            ReplayJob(FileName, Job, Run);
            if (Run.WindowGone)
                return;
            ShowProgress(i, Step);
            TApplication::ProcessMessages();
            if (Run.WindowGone)
                return;
            if (Stop->Requested())
                break;
        }
    } catch (...) {
        Failure = std::current_exception();
    }
    // The workers stop with the loop, however it ended.
    Run.Pool.reset();
    Stop.reset();
    EndImport(Suspended);
    // A window about to close shows no more boxes.
    if (!CloseKept())
        ShowMoreFailures(Run);
    if (Failure)
        std::rethrow_exception(Failure);
}

void TfrmMain::ShowMoreFailures(const TImportRun& Run)
{
    const std::size_t N = Run.MoreFailures.size();
    if (N == 0)
        return;
    std::vector<std::string> Names;
    Names.reserve(N);
    for (const std::string& F : Run.MoreFailures)
        Names.push_back(DisplayText(F));
    ShowMessageList(std::to_string(N) + (N == 1 ? " more file" : " more files") + " could not be loaded:", Names);
}

void TfrmMain::BeginImport()
{
    proMain->SetPosition(0);
    proMain->SetVisible(true);
    MaxThumbW = Catalogue.ThumbSizeW;
    MaxThumbH = Catalogue.ThumbSizeH;
    viewMain->BeginUpdate();
}

void TfrmMain::ReplayJob(const std::string& FileName, TThumbJob& Job, TImportRun& Run)
{
    // An error before the lookup's answer (out of memory) ends the import here too.
    if (Job.Error && !Job.Found)
        std::rethrow_exception(Job.Error);
    if (!Job.Found)
        return;
    std::unique_ptr<TThumbData> Rec = Catalogue.NewRecord(FileName, Job.Rec);
    ApplyProbe(Job.Probe, PicWidth, PicHeight);
    if (Job.Error)
        std::rethrow_exception(Job.Error);
    if (Job.LoadFailed) {
        if (Run.QuietFailures) {
            Run.MoreFailures.push_back(FileName);
        } else {
            Run.QuietFailures = ShowMessageWithCheckBox(LoadFailureText(FileName, Job.FailureReason),
                                                        "Do not show again during this import");
            if (Run.WindowGone)
                return;
        }
    }
    if (!Job.Stream)
        return; // a record that was never catalogued frees nothing but itself
    // Room first, so that the append below cannot fail once the view holds the index; the
    // record takes the stream only then, so should the view fail to grow, the job frees it.
    Catalogue.Reserve();
    viewMain->Items->Add(static_cast<Int64>(Catalogue.Count()));
    Catalogue.Append(std::move(Rec), std::move(Job.Stream), Job.ThumbWidth, Job.ThumbHeight);
}

void TfrmMain::ShowProgress(std::size_t Done, float Step)
{
    const int Progress = static_cast<int>(static_cast<double>(Done) * static_cast<double>(Step));
    if (Progress != proMain->Position())
        proMain->SetPosition(Progress);
}

void TfrmMain::EndImport(bool Suspended)
{
    SetEnabled(true);
    proMain->SetVisible(false);
    // Also after a failed file: the pictures catalogued before it are shown, then the error is
    // reported.
    if (Suspended)
        viewMain->EndUpdate();
    tbSizeChange(this);
    UpdateStatus();
}

TBitmap* TfrmMain::ThumbImage(const std::string& Filename)
{
    TJpegProbe Probe;
    bool LoadFailed = false;
    std::string Reason;
    std::unique_ptr<TBitmap> Thumb;
    const TThumbBox Box{ MaxThumbW, MaxThumbH, Catalogue.ThumbSizeW, Catalogue.ThumbSizeH };
    try {
        Thumb.reset(MakeThumbImage(*JpegImage, Filename, Box, Probe, LoadFailed, &Reason));
    } catch (...) {
        // The probe's size stays, also when the pixel data ends the import.
        ApplyProbe(Probe, PicWidth, PicHeight);
        throw;
    }
    ApplyProbe(Probe, PicWidth, PicHeight);
    if (LoadFailed)
        ShowMessage(LoadFailureText(Filename, Reason));
    return Thumb.release();
}

void TfrmMain::AddFolders(const std::vector<std::string>& Folders)
{
    // The window may be destroyed inside an import's messages; the folders after it are not
    // imported then.
    const QPointer<TfrmMain> Alive(this);
    for (const std::string& Folder : Folders) {
        // A close asked for during an import ends the list too.
        if (!Alive || CloseKept())
            return;
        Guarded([&] { AddFolder(Folder); });
    }
}
