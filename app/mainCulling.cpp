// Culling in the main window: the sort and show lists, the keys, removal, undo and redo, and
// the chosen pictures out of the program through the clipboard or another program.
#include <algorithm>

#include "app/ChosenFiles.h"
#include "app/main.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"

namespace {
// One row of the sort list. The row's place in the table is also its index in cbSort, so the click
// handler turns ItemIndex straight into a key and a direction. Reordering rows moves text and
// meaning together.
struct TSortChoice {
    const char* Text;
    TSortKey Key;
    bool Descending;
};
const TSortChoice SortChoices[] = {
    { "Sort: as added", TSortKey::Added, false },        { "Sort: name", TSortKey::Name, false },
    { "Sort: name, Z-A", TSortKey::Name, true },         { "Sort: folder", TSortKey::FolderName, false },
    { "Sort: folder, Z-A", TSortKey::FolderName, true }, { "Sort: oldest first", TSortKey::Modified, false },
    { "Sort: newest first", TSortKey::Modified, true },  { "Sort: smallest first", TSortKey::Size, false },
    { "Sort: largest first", TSortKey::Size, true },     { "Sort: fewest stars", TSortKey::Rating, false },
    { "Sort: most stars", TSortKey::Rating, true },      { "Sort: unticked first", TSortKey::Tick, false },
    { "Sort: ticked first", TSortKey::Tick, true },
};

struct TShowChoice {
    const char* Text;
    TFilter Filter;
};
// Row 0 has to stay the unfiltered choice, because the list starts on it without any filter being
// applied. ShowCulled finds its row by comparing filters, so each filter should appear once here.
const TShowChoice ShowChoices[] = {
    { "Show: all", { TFilterKind::All, 0 } },
    { "Show: ticked", { TFilterKind::Ticked, 0 } },
    { "Show: unticked", { TFilterKind::Unticked, 0 } },
    { "Show: 1+ stars", { TFilterKind::RatedAtLeast, 1 } },
    { "Show: 2+ stars", { TFilterKind::RatedAtLeast, 2 } },
    { "Show: 3+ stars", { TFilterKind::RatedAtLeast, 3 } },
    { "Show: 4+ stars", { TFilterKind::RatedAtLeast, 4 } },
    { "Show: 5 stars", { TFilterKind::RatedAtLeast, 5 } },
};

constexpr Word KeyF6 = 117;
constexpr Word KeyF7 = 118;
} // namespace

void TfrmMain::CreateCullingControls()
{
    Culling = std::make_unique<TCulling>(Catalogue);
    // Culling reports renumbered catalogue indices through this callback, which lets the window
    // translate its own copies before ShowCulled uses them.
    Culling->OnRemap = [this](const std::vector<Int64>& Map) { RemapIndices(Map); };

    // Left of "Rating", anchored to the right as it is, so that they keep their distance to it
    // when the window is resized and nothing of the bar moves.
    cbShow = new TComboBox(vpTop);
    // The lists are placed from right to left, each from its neighbour's left edge. With "Rating"
    // at 400, this one starts at 400 - 8 - 112 = 280 and the sort list at 280 - 6 - 140 = 134.
    cbShow->SetBounds(chkRating->Left() - 8 - 112, 10, 112, 22);
    cbShow->SetAnchors(akTop | akRight);
    std::vector<std::string> Texts;
    for (const TShowChoice& C : ShowChoices)
        Texts.emplace_back(C.Text);
    cbShow->SetItems(Texts);
    cbShow->SetItemIndex(0);

    cbSort = new TComboBox(vpTop);
    cbSort->SetBounds(cbShow->Left() - 6 - 140, 10, 140, 22);
    cbSort->SetAnchors(akTop | akRight);
    Texts.clear();
    for (const TSortChoice& C : SortChoices)
        Texts.emplace_back(C.Text);
    cbSort->SetItems(Texts);
    cbSort->SetItemIndex(0);

    // "Rating" and "Add..." keep their places in the bar's tab order; the lists come after them.
    cbSort->SetTabOrder(2);
    cbShow->SetTabOrder(3);
}

void TfrmMain::BindCullingEvents(bool On)
{
    // A choice is applied, also when it is the one shown (a filter applied again hides what
    // stopped matching); the grid takes the keyboard back, as after a toolbar's list.
    cbSort->OnClick = On ? TNotifyEvent([this](TObject*) {
        // An ItemIndex of -1, meaning no row is chosen, falls back to row 0 instead of reading
        // before the table.
        const TSortChoice& C = SortChoices[std::max(0, cbSort->ItemIndex())];
        SortGrid(C.Key, C.Descending);
        viewMain->SetFocus();
    })
                         : TNotifyEvent();
    cbShow->OnClick = On ? TNotifyEvent([this](TObject*) {
        FilterGrid(ShowChoices[std::max(0, cbShow->ItemIndex())].Filter);
        viewMain->SetFocus();
    })
                         : TNotifyEvent();
}

bool TfrmMain::CullingKey(Word& Key, TShiftState Shift)
{
    // Both tests compare the whole shift state, so an extra modifier such as Alt makes the
    // shortcut fail to match and the key goes on unchanged.
    const bool Ctrl = Shift == TShiftState(ssCtrl);
    const bool CtrlShift = Shift == (TShiftState(ssCtrl) | ssShift);
    if (Key == VK_DELETE && Shift.Empty())
        RemoveSelected();
    else if (Key == 'Z' && Ctrl)
        UndoChange();
    else if ((Key == 'Z' && CtrlShift) || (Key == 'Y' && Ctrl))
        RedoChange();
    else if (Key == 'C' && Ctrl)
        CopySelected();
    else if (Key == 'O' && Ctrl) {
        // The focused picture wins; without one the first entry of the selection is opened. With
        // neither, nothing opens, but the key still counts as handled.
        const Int64 Focus = FocusedPicture();
        const Int64 Chosen = Focus >= 0 ? Focus : (viewMain->Selection->Count() > 0 ? viewMain->Selection->Get(0) : -1);
        if (Chosen >= 0)
            OpenExternally(static_cast<int>(Chosen));
    } else if (Key == KeyF6 && Shift.Empty())
        cbSort->DropDown();
    else if (Key == KeyF7 && Shift.Empty())
        cbShow->DropDown();
    else
        return false;
    Key = 0;
    return true;
}

// Turns the focused cell's position in the grid into a catalogue index. The two differ as soon as
// the grid is sorted or filtered, so a position must not be used to index the catalogue.
Int64 TfrmMain::FocusedPicture() const
{
    const int Pos = viewMain->Selected();
    return Pos >= 0 && Pos < viewMain->Items->Count() ? viewMain->Items->Get(Pos) : -1;
}

void TfrmMain::SyncCulling() { Culling->Sync(viewMain->Items->Values(), viewMain->Items->Count()); }

// Expects Culling and the catalogue to have finished their change: Focus, the selection and the
// shown list must all use the current numbering. The items are replaced first, since the focus
// position is a position in the new list.
void TfrmMain::ShowCulled(Int64 Focus)
{
    const std::vector<Int64>& Shown = Culling->Shown();
    viewMain->Items->ReplaceValues(Shown.data(), static_cast<int>(Shown.size()));
    // One flag for each catalogue index, so that each selected picture is checked with a lookup
    // instead of a search through the shown list.
    std::vector<char> IsShown(static_cast<std::size_t>(Catalogue.Count()), 0);
    for (Int64 V : Shown)
        IsShown[static_cast<std::size_t>(V)] = 1;
    std::vector<Int64> Selected;
    for (int I = 0; I < viewMain->Selection->Count(); ++I) {
        const Int64 V = viewMain->Selection->Get(I);
        if (V >= 0 && V < Catalogue.Count() && IsShown[static_cast<std::size_t>(V)])
            Selected.push_back(V);
    }
    viewMain->Selection->ReplaceValues(Selected.data(), static_cast<int>(Selected.size()));
    // Looks up the picture's new position: with Shown {4, 1, 7} and Focus 7, Pos is 2. A picture
    // the filter hides gives -1, which leaves no cell focused and skips the scrolling.
    const auto It = Focus < 0 ? Shown.end() : std::find(Shown.begin(), Shown.end(), Focus);
    const int Pos = It == Shown.end() ? -1 : static_cast<int>(It - Shown.begin());
    viewMain->CalcView(false);
    viewMain->SetSelected(Pos);
    if (Pos >= 0)
        viewMain->SetInView(-1, Pos);
    viewMain->Invalidate();
    // The show list names the filter in force, also after an undo brought another back.
    for (std::size_t K = 0; K < std::size(ShowChoices); ++K)
        if (ShowChoices[K].Filter == Culling->Filter())
            cbShow->SetItemIndex(static_cast<int>(K));
    UpdateStatus();
}

void TfrmMain::RemapIndices(const std::vector<Int64>& Map)
{
    // Map holds the new index at each old index, negative for a removed picture. With Map {0, -1,
    // 1}, a selection of {1, 2} becomes {1}: old 1 is dropped and old 2 is now 1. Values outside
    // the map also give -1.
    const auto Mapped = [&](Int64 V) {
        return V >= 0 && V < static_cast<Int64>(Map.size()) ? Map[static_cast<std::size_t>(V)] : -1;
    };
    std::vector<Int64> Selected;
    for (int I = 0; I < viewMain->Selection->Count(); ++I)
        if (const Int64 V = Mapped(viewMain->Selection->Get(I)); V >= 0)
            Selected.push_back(V);
    viewMain->Selection->ReplaceValues(Selected.data(), static_cast<int>(Selected.size()));
    // The decoded thumbnails of removed pictures go at once; the others follow their records.
    auto& Entries = Cache.ThumbCache;
    // Runs from the back so that an erase shifts only entries already visited. The byte count is
    // lowered before the entry goes, which keeps CacheSize equal to what the cache still holds.
    for (std::size_t K = Entries.size(); K-- > 0;) {
        const Int64 V = Mapped(Entries[K]->ItemIndex);
        if (V < 0) {
            Cache.CacheSize -= Entries[K]->ByteSize;
            Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(K));
        } else {
            Entries[K]->ItemIndex = static_cast<std::int32_t>(V);
        }
    }
    if (const Int64 V = Mapped(EditIdx); V >= 0)
        EditIdx = static_cast<int>(V);
    // RemoveSelected, UndoChange and RedoChange store the picture to focus here before they call
    // Culling, so it is translated in the middle of that call and ShowCulled gets the new index.
    remapFocus_ = Mapped(remapFocus_);
}

void TfrmMain::SortGrid(TSortKey Key, bool Descending)
{
    // Syncing comes first so that a dragged order or fresh import is known before the sort. The
    // focus is read as a picture, not a position, because sorting moves the positions.
    SyncCulling();
    const Int64 Focus = FocusedPicture();
    Culling->Sort(Key, Descending);
    ShowCulled(Focus);
}

void TfrmMain::FilterGrid(const TFilter& Filter)
{
    SyncCulling();
    const Int64 Focus = FocusedPicture();
    Culling->ApplyFilter(Filter);
    ShowCulled(Focus);
}

void TfrmMain::ToggleTicks(int Index)
{
    // All get the opposite of the clicked picture's tick rather than each its own: clicking an
    // unticked box with ticked pictures selected ticks them all. Index is listed twice when it is
    // also selected.
    std::vector<Int64> Chosen{ Index };
    for (int I = 0; I < viewMain->Selection->Count(); ++I)
        Chosen.push_back(viewMain->Selection->Get(I));
    Culling->SetTicks(Chosen, !Catalogue[Index].Checked);
    viewMain->Invalidate();
}

void TfrmMain::RemoveSelected()
{
    if (viewMain->Selection->Count() == 0)
        return;
    SyncCulling();
    // A copy, because the selection is cleared below before the list is handed to Culling.
    std::vector<Int64> Chosen(viewMain->Selection->Values(),
                              viewMain->Selection->Values() + viewMain->Selection->Count());
    // The focus goes to the first picture after the focused one that stays, else the one before.
    std::vector<char> Going(static_cast<std::size_t>(Catalogue.Count()), 0);
    for (Int64 V : Chosen)
        Going[static_cast<std::size_t>(V)] = 1;
    const std::vector<Int64>& Shown = Culling->Shown();
    const int From = std::max(0, viewMain->Selected());
    remapFocus_ = -1;
    // With Shown {5, 2, 8, 3}, the focus on 2, and 2 and 8 going, this loop stops at 3. If 3 goes
    // too, the backward loop starts before the focused position and finds 5. If all go,
    // remapFocus_ stays -1.
    for (int P = From; P < static_cast<int>(Shown.size()) && remapFocus_ < 0; ++P)
        if (!Going[static_cast<std::size_t>(Shown[static_cast<std::size_t>(P)])])
            remapFocus_ = Shown[static_cast<std::size_t>(P)];
    for (int P = std::min(From, static_cast<int>(Shown.size())) - 1; P >= 0 && remapFocus_ < 0; --P)
        if (!Going[static_cast<std::size_t>(Shown[static_cast<std::size_t>(P)])])
            remapFocus_ = Shown[static_cast<std::size_t>(P)];
    // Cleared before the removal, so the remapping has no selected pictures to carry over.
    viewMain->Selection->Clear();
    Culling->Remove(std::move(Chosen));
    ShowCulled(remapFocus_);
}

void TfrmMain::UndoChange()
{
    SyncCulling();
    // Stored after the sync and before the undo, since the undo may renumber the catalogue. A drag
    // not yet taken in becomes a step in the sync, so Ctrl+Z right after a drag takes back that
    // drag. When there is nothing to undo, the grid is left as it is.
    remapFocus_ = FocusedPicture();
    if (Culling->Undo())
        ShowCulled(remapFocus_);
}

void TfrmMain::RedoChange()
{
    SyncCulling();
    remapFocus_ = FocusedPicture();
    if (Culling->Redo())
        ShowCulled(remapFocus_);
}

void TfrmMain::CopySelected()
{
    // In the grid's order, which is the order the user sees them in.
    std::vector<char> Chosen(static_cast<std::size_t>(Catalogue.Count()), 0);
    // Marks the selection by catalogue index, then walks the grid to collect the paths, so the
    // order in which pictures were selected has no effect.
    for (int I = 0; I < viewMain->Selection->Count(); ++I)
        Chosen[static_cast<std::size_t>(viewMain->Selection->Get(I))] = 1;
    std::vector<std::string> Files;
    for (int P = 0; P < viewMain->Items->Count(); ++P)
        if (const Int64 V = viewMain->Items->Get(P); Chosen[static_cast<std::size_t>(V)])
            Files.push_back(Catalogue.FilePath(static_cast<int>(V)));
    PutFilesOnClipboard(Files);
}

void TfrmMain::OpenExternally(int CatalogueIndex)
{
    if (CatalogueIndex < 0 || CatalogueIndex >= Catalogue.Count())
        return;
    const std::string Path = Catalogue.FilePath(CatalogueIndex);
    if (!OpenFileExternally(Path))
        ShowMessage("No program could be started to open: " + DisplayText(Path));
}

std::vector<std::string> TfrmMain::ChosenPaths(TPrintWhat What, int MinRating)
{
    // Without the sync, a drag or import since the last change would be missing from Order().
    SyncCulling();
    std::vector<std::string> Files;
    for (Int64 V : Culling->Order())
        if (PrintTakes(Catalogue[static_cast<int>(V)], What, MinRating))
            Files.push_back(Catalogue.FilePath(static_cast<int>(V)));
    return Files;
}
