// The main window: the catalogue of pictures, its folder table and the state its painters,
// import and thumbnail routines share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/mainImportRun.h"
#include "controls/lumView.h"
#include "controls/lumVistaPanel.h"
#include "platform/AppEvnts.h"
#include "platform/Bitmap.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h" // FormatFileSize

class TJPEGImage;
class TViewer;

// One imported picture.
struct TThumbData {
    std::string Name;          // file name without its folder
    std::int16_t PathID = 0;   // index into Paths
    std::uint16_t ThumbWidth = 0;
    std::uint16_t ThumbHeight = 0;
    std::uint8_t Rating = 0;   // 0 = not rated, 1..5 stars; only the low four bits are shown
    std::int32_t Size = 0;     // file size in bytes at import
    double Modified = 0;       // last-write time, days since 1899-12-30
    std::uint16_t IWidth = 0;  // reserved, always 0
    std::uint16_t IHeight = 0; // reserved, always 0
    TMemoryStream* Image = nullptr; // the thumbnail as a JPEG file; owned by the record
    bool Checked = false;
};

// One decoded thumbnail at one thumbnail size.
struct TThumbCacheItem {
    std::int32_t ItemIndex = 0;
    std::int32_t ByteSize = 0;
    double LastUsed = 0;
    std::int32_t ThumbSize = 0;
    TBitmap* Bitmap = nullptr; // owned by the entry
};

// Whether Name's last extension is ".jpg" in any letter case.
bool IsJpgName(const std::string& Name);

// Appends to List the full names of the ".jpg" files (any letter case, last extension only) in
// Folder and below it, depth first: a folder's own files, in name order, before its sub-folders.
// Sub-folders whose names begin with "." are skipped, as are links to folders.
void CollectFiles(std::vector<std::string>& List, const std::string& Folder);

class TfrmMain : public TForm {
public:
    TfrmMain();
    ~TfrmMain() override;

    void FormCreate(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void GenCellColors();

    // Components of the form, owned by it (ilStars and appMain through the form too).
    TlumVistaPanel* vpBackground = nullptr;
    TlumVistaPanel* vpTop = nullptr;
    TLabel* labText = nullptr;
    TCheckBox* chkRating = nullptr;
    TButton* btnAdd = nullptr;
    TlumVistaPanel* vpBottom = nullptr;
    TProgressBar* proMain = nullptr;
    TLabel* labInfo = nullptr;
    TTrackBar* tbSize = nullptr;
    TlumView* viewMain = nullptr;
    TEdit* editView = nullptr;
    TSplitter* splView = nullptr;
    TImage* imgView = nullptr;
    TImageList* ilStars = nullptr;
    TApplicationEvents* appMain = nullptr;

    // Status line and display settings.
    void UpdateStatus();
    void SetThumbSize(int Size);
    void tbSizeChange(TObject* Sender);
    void chkRatingClick(TObject* Sender);
    void viewMainSelecting(TObject* Sender, int Count);

    // Folder import.
    void btnAddClick(TObject* Sender);
    void AddImages(std::vector<std::string>& Files);
    // Threads that make an import's thumbnails ahead of its loop; 1 makes them in the loop.
    int ImportWorkers = DefaultImportWorkers();
    // Imports Folder as if it had been picked with "Add..."; a name that is not a folder gets
    // one message and imports nothing.
    void AddFolder(const std::string& Folder);
    // The folders named on the command line, in order; an error in one is reported and the
    // next one is imported all the same.
    void AddFolders(const std::vector<std::string>& Folders);

    // Cell painting and interaction.
    void viewMainCellPaint(TObject* Sender, TCanvas* Canvas, TRect Cell, int IdxA, int Idx, TsvItemState State);
    void viewMainCellHit(TObject* Sender, TCanvas* Canvas, int Idx, int x, int y, bool& Selected);
    void viewMainMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void viewMainMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void viewMainMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void viewMainClick(TObject* Sender);
    void viewMainResize(TObject* Sender);
    void editViewKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void editViewKeyPress(TObject* Sender, char32_t& Key);
    void editViewExit(TObject* Sender);
    void appMainDeactivate(TObject* Sender);
    // F8 in the view opens the statistics dialog; the key goes on unchanged.
    void viewMainKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // Shows the statistics dialog modally when the catalogue holds pictures, and frees it.
    void ShowStatistics();

    // Beyond the form's own gestures: Ctrl+A, and folders or files dropped from a file manager.
    // Ctrl+A selects every cell, keeps the focused cell and rewrites the status line; true (and
    // Key 0) when Key was Ctrl+A.
    bool SelectAllKey(Word& Key, TShiftState Shift);
    // Whether every dropped path is a folder or a ".jpg" file (any letter case).
    bool CanDropPaths(const std::vector<std::string>& Paths) const;
    // One import, as "Add..." makes it, of the dropped paths in order: the ".jpg" files below
    // each folder, and each file itself.
    void DropPaths(const std::vector<std::string>& Paths);

    // Catalogue: records by catalogue index, and the folder table (each folder once, ending "/").
    std::vector<TThumbData*>* Items = nullptr;
    std::vector<std::string>* Paths = nullptr;

    // Colour set of the cell painters.
    TColor cGSelectedStart = 0, cGSelectedEnd = 0, cGHotStart = 0, cGHotEnd = 0;
    TColor cGDisabledStart = 0, cGDisabledEnd = 0;
    TColor cHot = 0, cSelected = 0, cDisabled = 0, cBackground = 0;
    TColor cLineHighLight = 0, cShadeSelect = 0, cShadeDisabled = 0;
    TColor CellBkgColor = 0;
    // Outer thumbnail frame by [view focused][cell selected].
    TColor CellBrdColor[2][2] = {};

    // Shared state of the window's painters, import and thumbnail routines.
    std::vector<std::string>* FileList = nullptr;
    TJPEGImage* JpegImage = nullptr;
    int PicWidth = 0, PicHeight = 0;
    int MaxThumbW = 0, MaxThumbH = 0;
    int CurThumbSize = 0;
    int StarX = 0;
    int TopIdx = 0;
    int ShowRating = 0;
    int HotZone = 0;
    int HotStar = -1;
    int EditZone = 0;
    int EditIdx = 0;
    bool CheckPending = false;
    int CheckWidth = 0, CheckHeight = 0;
    TBitmap* CellBmp = nullptr;
    std::vector<TThumbCacheItem*>* ThumbCache = nullptr;
    int CacheSize = 0;
    int MaxCacheSize = 0;

    // Thumbnail creation and the decoded-thumbnail cache.
    TBitmap* ThumbImage(const std::string& Filename);
    TBitmap* GetCachedThumb(int Index);
    // Removes least recently used entries until within MaxCacheSize or only the newest is left.
    void TrimCache();
    // Position of the entry to remove next (oldest LastUsed, ties to the later one), skipping
    // position Keep; -1 when there is none.
    int FindOldestThumb(int Keep = -1);
    void ClearCache();

    // The viewer: the picture at CatalogueIndex in the whole window, flipped in the grid's
    // order; back to the grid with the picture last shown focused (mainViewer.cpp).
    TViewer* viewer = nullptr;
    void OpenViewer(int CatalogueIndex);
    void CloseViewer();
    bool ViewerShown() const;
    void ToggleFullScreen();
    void viewMainDblClick();

protected:
    // The box of the stored thumbnails; fixed at 255 x 255 by FormCreate.
    int ThumbSizeW = 0;
    int ThumbSizeH = 0;

private:
    // Tells a running import when the window goes.
    TImportWatch ImportWatch;
    // Builds every control of the form with its settings and event bindings.
    void CreateControls();
    // Puts Ctrl+A ahead of the view's key event and makes the window a drop target.
    void CreateExtras();
    void CreateViewer();
    bool dblClickByMouse = false;
    QPoint dblClickAt;
    bool maximizedBeforeFullScreen = false;
};
