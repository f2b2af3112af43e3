// The grid's paint handler: what the window hands the cell painter for one cell.
#include "app/main.h"

void TfrmMain::viewMainCellPaint(TObject*, TCanvas* Canvas, TRect Cell, int, int Idx, TsvItemState State)
{
    const TThumbData& Rec = Catalogue[Idx];
    TCellPaintOptions O;
    O.ThumbSize = CurThumbSize;
    O.ShowRating = ShowRating != 0;
    O.HotStar = HotStar;
    O.Focused = viewMain->Focused();
    O.State = State;
    O.Font = viewMain->Font();
    O.Stars = ilStars;
    const TBitmap* Thumb = Rec.Image ? Cache.GetCachedThumb(Idx, CurThumbSize) : nullptr;
    Painter.Paint(*Canvas, Cell, Rec, Thumb, O);
}
