// The main window: a thin owner of the form's controls and their handlers. What it shares lives
// in units of its own: the records and folders in the catalogue, the decoded thumbnails in the
// cache, the cell pixels in the painter, the thumbnail work of an import in the import units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Catalogue.h"
#include "app/CellPainter.h"
#include "app/CommandLine.h"
#include "app/Culling.h"
#include "app/ImportRun.h"
#include "app/ThumbCache.h"
#include "controls/lumView.h"
#include "controls/lumVistaPanel.h"
#include "platform/AppEvnts.h"
#include "platform/Bitmap.h"
#include "platform/ComCtrls.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"
#include "platform/StdCtrls.h"

class TDropTarget;
class TJPEGImage;
class TViewer;

// The zone of a cell under the pointer, as the hit test finds it.
enum THotZone : int {
    hzNone = -1, // the thumbnail or nothing
    hzStrip = 0, // the bottom strip while stars are shown, but no star
    hzName = 1,  // the name, which a press edits
    hzStar = 2,  // a star (HotStar says which)
};

class TfrmMain : public TForm {
public:
    TfrmMain();
    ~TfrmMain() override;

    void FormCreate(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;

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
    TButton* btnCancel = nullptr; // stops a running import; shown only then
    TlumView* viewMain = nullptr;
    TEdit* editView = nullptr;
    TSplitter* splView = nullptr;
    TImage* imgView = nullptr;
    TImageList* ilStars = nullptr;
    TApplicationEvents* appMain = nullptr;

    // What the window shares with its painters, the dialog and the import.
    TCatalogue Catalogue;
    TThumbCache Cache{ Catalogue };
    TCellPainter Painter;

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
    // The thumbnail of Filename in the catalogue's box, made in the loop with JpegImage; a file
    // that cannot be loaded gets the message and no thumbnail.
    TBitmap* ThumbImage(const std::string& Filename);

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
    // The view's keys that reach the window: Ctrl+A, then F8; other keys go on unchanged.
    void viewMainKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // Shows the statistics dialog modally when the catalogue holds pictures, and frees it.
    void ShowStatistics();

    // Culling (app/mainCulling.cpp): the sort and show lists left of "Rating", removal, undo,
    // and the chosen pictures out of the program. Every change goes through Culling.
    TComboBox* cbSort = nullptr;
    TComboBox* cbShow = nullptr;
    std::unique_ptr<TCulling> Culling;
    // Delete, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, Ctrl+C, Ctrl+O, F6 and F7; true (and Key 0) when
    // Key was one of them.
    bool CullingKey(Word& Key, TShiftState Shift);
    // The keys the window takes before the focused control: Ctrl+A and the culling keys while
    // the grid has the focus (with nothing focused or selected, the grid itself would take
    // every key held with Ctrl), and F9, which folds the preview pane away and back.
    void PreviewKey(Word& Key, TShiftState Shift, TWinControl* Focused) override;
    void SortGrid(TSortKey Key, bool Descending);
    void FilterGrid(const TFilter& Filter);
    // Takes the selected pictures out of the catalogue and the grid; their files stay.
    void RemoveSelected();
    void UndoChange();
    void RedoChange();
    // The check box clicked on Index, for it and the whole selection, as one change.
    void ToggleTicks(int Index);
    // Puts the selected pictures on the clipboard, as files and as their paths.
    void CopySelected();
    // Opens the file of the picture at CatalogueIndex in the desktop's default program for it;
    // a message when none could be started.
    void OpenExternally(int CatalogueIndex);
    // The files of the pictures --print chooses, in the grid's order (hidden ones included).
    std::vector<std::string> ChosenPaths(TPrintWhat What, int MinRating);
    // Takes in what the view changed since the last change of culling: a drag (one step), an
    // import (added at the end, unsorted).
    void SyncCulling();

    // Ctrl+A selects every cell, keeps the focused cell and rewrites the status line; true (and
    // Key 0) when Key was Ctrl+A.
    bool SelectAllKey(Word& Key, TShiftState Shift);
    // Whether every dropped path is a folder or a ".jpg" file (any letter case).
    bool CanDropPaths(const std::vector<std::string>& Paths) const;
    // One import, as "Add..." makes it, of the dropped paths in order: the ".jpg" files below
    // each folder, and each file itself.
    void DropPaths(const std::vector<std::string>& Paths);

    // The files of the import in hand, as collected.
    std::vector<std::string> FileList;
    // The decoder of the import loop when it makes thumbnails itself.
    std::unique_ptr<TJPEGImage> JpegImage;
    // The picture size the last header probe left, kept from one thumbnail to the next.
    int PicWidth = 0, PicHeight = 0;
    // The box the import chose decode scales against.
    int MaxThumbW = 0, MaxThumbH = 0;
    // The slider's thumbnail size, and where a cell's five stars begin.
    int CurThumbSize = 0;
    int StarX = 0;
    // The first visible item, kept while the view is resized.
    int TopIdx = 0;
    // 1 while the cells show stars instead of names.
    int ShowRating = 0;
    // The hit test's findings, for the press that follows.
    THotZone HotZone = hzNone;
    int HotStar = -1;
    // The zone and the catalogue index the rename editor works on.
    THotZone EditZone = hzNone;
    int EditIdx = 0;
    // A press may toggle the check box of the cell the view's hit test meets next.
    bool CheckPending = false;

    // The viewer: the picture at CatalogueIndex in the whole window, flipped in the grid's
    // order; back to the grid with the picture last shown focused (mainViewer.cpp).
    TViewer* viewer = nullptr;
    void OpenViewer(int CatalogueIndex);
    void CloseViewer();
    bool ViewerShown() const;
    void ToggleFullScreen();
    // Enter on a cell, or a double click on its thumbnail.
    void viewMainDblClick(TObject* Sender);

private:
    // Tells a running import when the window goes.
    TImportWatch ImportWatch;
    // Takes folders and files dropped from a file manager; a child of the form.
    TDropTarget* dropTarget_ = nullptr;
    // Builds every control of the form with its settings.
    void CreateControls();
    void CreateCullingControls();
    void BindCullingEvents(bool Bind);
    // The grid shows Culling's list: the selection keeps what is still shown, the focus stays
    // on the picture Focus (a catalogue index; -1: none).
    void ShowCulled(Int64 Focus);
    Int64 FocusedPicture() const;
    // Renumbers what the window keeps by catalogue index after a removal or its undo.
    void RemapIndices(const std::vector<Int64>& Map);
    Int64 remapFocus_ = -1;
    // Binds (or, with false, unbinds) every event of the form's controls, from one table.
    void BindEvents(bool Bind);
    void CreateViewer();
    void BindViewerEvents(bool Bind);
    // Whether the view's last double click came from the mouse (not Enter), and where.
    bool dblClickByMouse_ = false;
    QPoint dblClickAt_;
    bool maximizedBeforeFullScreen_ = false;
    // The import's steps: what a person sees at the start and the end, and one file's outcome
    // replayed into the catalogue and the view.
    void BeginImport();
    void EndImport(bool Suspended);
    void ReplayJob(const std::string& FileName, TThumbJob& Job, TImportRun& Run);
    // After the import: the files that failed once the person had asked to see no more boxes.
    void ShowMoreFailures(const TImportRun& Run);
    void ShowProgress(std::size_t Done, float Step);
};
