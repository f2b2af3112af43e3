// The keys of the main window: Ctrl+A selects every cell and leaves the focused cell where it
// is; F8 opens the statistics; F9 folds the preview pane away and back.
#include <unordered_set>

#include "app/main.h"
#include "controls/lumView.h"

void TfrmMain::PreviewKey(Word& Key, TShiftState Shift, TWinControl* Focused)
{
    TForm::PreviewKey(Key, Shift, Focused);
    if (Key == 0)
        return;
    // Ahead of the view: its first key held with a modifier would be used up doing nothing.
    if (Focused == viewMain && (SelectAllKey(Key, Shift) || CullingKey(Key, Shift)))
        return;
    // The viewer covers the pane, so F9 is the grid's key only.
    if (Key == VK_F9 && Shift.Empty() && !ViewerShown()) {
        Key = 0;
        splView->SetFolded(!splView->Folded());
    }
}

void TfrmMain::viewMainKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_F8)
        ShowStatistics();
}

bool TfrmMain::SelectAllKey(Word& Key, TShiftState Shift)
{
    if (Key != 'A' || Shift != TShiftState(ssCtrl))
        return false;
    Key = 0;
    // The view's SelectAll(false) would also drop the focused cell, and with it the place
    // the arrow keys and Shift ranges go on from; this adds the same values in the same order.
    // A set of what is selected keeps this linear in a catalogue of a million pictures.
    std::unordered_set<Int64> Chosen;
    const int Count = viewMain->Selection->Count();
    Chosen.reserve(static_cast<std::size_t>(Count) + static_cast<std::size_t>(viewMain->Items->Count()));
    for (int i = 0; i < Count; ++i)
        Chosen.insert(viewMain->Selection->Get(i));
    for (int p = 0; p < viewMain->Items->Count(); ++p) {
        const Int64 v = viewMain->Items->Get(p);
        if (Chosen.insert(v).second)
            viewMain->Selection->Add(v);
    }
    viewMain->Invalidate();
    if (viewMain->OnSelecting())
        viewMain->OnSelecting()(viewMain, viewMain->Selection->Count());
    return true;
}
