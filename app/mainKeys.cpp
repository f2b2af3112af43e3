// Ctrl+A in the main view: every cell selected, the focused cell left where it is.
#include "app/main.h"
#include "controls/lumView.h"

bool TfrmMain::SelectAllKey(Word& Key, TShiftState Shift)
{
    if (Key != 'A' || Shift != TShiftState(ssCtrl))
        return false;
    Key = 0;
    // The view's SelectAll(false) would also drop the focused cell, and with it the place
    // the arrow keys and Shift ranges go on from; this adds the same values in the same order.
    for (int p = 0; p < viewMain->Items->Count(); ++p) {
        const Int64 v = viewMain->Items->Get(p);
        if (viewMain->Selection->IndexOf(v) == -1)
            viewMain->Selection->Add(v);
    }
    viewMain->Invalidate();
    if (viewMain->OnSelecting())
        viewMain->OnSelecting()(viewMain, viewMain->Selection->Count());
    return true;
}
