// Focusing a cell from outside the view: where its owner wants the user to go on from.
#include "controls/lumView.h"

void TlumCustomView::FocusCell(int Pos)
{
    if (Pos < 0 || Pos >= Items->Count())
        return;
    Selection->Clear();
    Selection->Add(Items->Get(Pos));
    FSelected = Pos;
    FLastIndex = Pos;
    SetInView(-1, Pos);
    Invalidate();
    if (FOnSelecting)
        FOnSelecting(this, Selection->Count());
}
