// Painting the statistics rows: alternate shading, the hot and selected backgrounds, the
// separator line and the two text columns.
#include "controls/velGradient.h"
#include "dialogs/formStat.h"

namespace {
constexpr TColor SeparatorColor = 11564098; // 0xB07442
constexpr TColor LabelColor = 9458722;      // 0x905422
// Single line, vertically centred, left-aligned, "&" shown as is, "..." where it is cut.
constexpr unsigned RowTextFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
} // namespace

void TfrmStat::viewStatListPaint(TObject*, TCanvas* Canvas, TRect Cell, int IdxA, int Idx, TsvItemState State,
                                 const std::vector<int>& Columns)
{
    const TStrItem& Row = *Items.at(static_cast<std::size_t>(Idx));
    if (IdxA % 2 == 1) {
        // The outline takes whatever colour the brush had, as the row before left it.
        Canvas->Pen.Style = psSolid;
        Canvas->Pen.Color = Canvas->Brush.Color;
        Canvas->Brush.Color = Source.Colors.cLineHighLight;
        Canvas->Brush.Style = bsSolid;
        Canvas->Rectangle(Cell);
    }
    PaintRowBackground(Canvas, Cell, State);
    if (Columns.size() < 2)
        return;
    if (Row.str1.empty()) {
        Canvas->Pen.Color = SeparatorColor;
        const int Y = Cell.Top + ((Cell.Bottom - Cell.Top) >> 1);
        Canvas->MoveTo(Cell.Left, Y);
        Canvas->LineTo(Cell.Right, Y);
        return;
    }
    int X = Cell.Left;
    for (std::size_t K = 0; K < Columns.size() && K < 2; ++K) {
        TRect R = Rect(X, Cell.Top, X + Columns[K], Cell.Bottom);
        X += Columns[K];
        R.Left += 3;
        Canvas->Font.Color = K == 0 ? LabelColor : clBlack;
        Canvas->DrawText(K == 0 ? Row.str1 : Row.str2, R, RowTextFlags);
    }
}

void TfrmStat::PaintRowBackground(TCanvas* Canvas, const TRect& R, TsvItemState State)
{
    Canvas->Brush.Style = bsClear;
    if (State != svSelected && State != svHot)
        return;
    const TStatColors& C = Source.Colors;
    const bool Focused = viewStat->Focused();
    TColor Frame, Start, End;
    if (State == svSelected && Focused)
        Frame = C.cSelected, Start = C.cGSelectedStart, End = C.cGSelectedEnd;
    else if (State == svHot)
        Frame = C.cHot, Start = C.cGHotStart, End = C.cGHotEnd;
    else
        Frame = C.cDisabled, Start = C.cGDisabledStart, End = C.cGDisabledEnd;
    Canvas->Pen.Color = Frame;
    // End at the top, Start at the bottom.
    CanvasGradient(*Canvas, R, Start, End, true);
    Canvas->Rectangle(R);

    const TColor Shade = Focused ? C.cShadeSelect : C.cShadeDisabled;
    Canvas->Pen.Color = Shade;
    Canvas->MoveTo(R.Left + 1, R.Top + 2);
    Canvas->LineTo(R.Left + 1, R.Bottom - 2);
    Canvas->LineTo(R.Right - 2, R.Bottom - 2);
    Canvas->LineTo(R.Right - 2, R.Top + 1);

    // The shade in the corner pixels rounds the outline.
    Canvas->Pen.Style = psSolid;
    Canvas->SetPixel(R.Left, R.Top, Shade);
    Canvas->SetPixel(R.Left, R.Bottom - 1, Shade);
    Canvas->SetPixel(R.Right - 1, R.Top, Shade);
    Canvas->SetPixel(R.Right - 1, R.Bottom - 1, Shade);
}
