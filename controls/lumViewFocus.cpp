// Focusing a cell from outside the view: where its owner wants the user to go on from.
#include "controls/lumView.h"

void TlumCustomView::FocusCell(int Pos)
{
    if (Pos < 0 || Pos >= Items->Count())
        return;
    // Enter's double click is over once the owner moves the user elsewhere: the next press
    // is a click of its own, not the second half of that double click.
    dblClicked = false;
    Selection->Clear();
    Selection->Add(Items->Get(Pos));
    FSelected = Pos;
    FLastIndex = Pos;
    SetInView(-1, Pos);
    Invalidate();
    if (FOnSelecting)
        FOnSelecting(this, Selection->Count());
}
