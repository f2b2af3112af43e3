#include "app/CellPainter.h"

#include <algorithm>
#include <cstdint>

#include "app/Pixels.h"
#include "app/Thumbnail.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "platform/Themes.h"

namespace {
// (W - 70) shifted as an unsigned 32-bit value; far right of any cell below 70 pixels.
Int64 StarLeftOf(int W) { return static_cast<std::uint32_t>(W - 70) >> 1; }

// Lays Src over Dest at (X0, Y0) at 127/256: d + ((s - d) * 127) >> 8 per channel, the shift
// arithmetic so that darker thumbnails round towards minus infinity too. The part inside Dest
// is found once, so that each row is one plain run over its bytes.
void BlendThumb(TBitmap& Dest, const TBitmap& Src, int X0, int Y0)
{
    const int XFrom = std::max(0, -X0), XTo = std::min(Src.Width(), Dest.Width() - X0);
    const int YFrom = std::max(0, -Y0), YTo = std::min(Src.Height(), Dest.Height() - Y0);
    if (XFrom >= XTo)
        return;
    const int RowBytes = (XTo - XFrom) * 3;
    for (int y = YFrom; y < YTo; ++y) {
        const Byte* S = Src.ScanLine(y) + XFrom * 3;
        Byte* D = Dest.ScanLine(Y0 + y) + (X0 + XFrom) * 3;
        for (int k = 0; k < RowBytes; ++k) {
            const int s = S[k], d = D[k];
            D[k] = static_cast<Byte>(d + (((s - d) * 127) >> 8));
        }
    }
}
} // namespace

TCellPainter::TCellPainter()
{
    CellBmp.SetPixelFormat(pf24bit);
    CheckWidth = GetSystemMetrics(SM_CXMENUCHECK);
    CheckHeight = GetSystemMetrics(SM_CYMENUCHECK);
}

void TCellPainter::GenCellColors()
{
    cGSelectedStart = 0xFCEFC4;
    cGSelectedEnd = 0xFDF8EF;
    cGHotStart = 0xFDF5E6;
    cGHotEnd = 0xFDFBF6;
    cGDisabledStart = 0xEAE9E9;
    cGDisabledEnd = 0xFCFBFB;
    cHot = 0xFDDE99;
    cSelected = 0xFDCE99;
    cDisabled = 0xD9D9D9;
    cBackground = ColorToRGB(clWindow);
    cLineHighLight = 0xFEFBF6;
    cShadeSelect = 0xF8F3EA;
    cShadeDisabled = 0xF6F5F5;
    CellBkgColor = ColorToRGB(clWindow);
    CellBrdColor[0][0] = 0xD9D9D9;
    CellBrdColor[0][1] = 0xD9D9D9;
    CellBrdColor[1][0] = 0xB5B5B5;
    CellBrdColor[1][1] = cSelected;
}

void TCellPainter::Paint(TCanvas& Canvas, TRect Cell, const TThumbData& Rec, const TBitmap* Thumb,
                         const TCellPaintOptions& O)
{
    const int W = CellBmp.Width(), H = CellBmp.Height();
    CellBmp.Canvas().CopyRect(Rect(0, 0, W, H), Canvas, Cell);

    const TBoxSize Fit = FitSize(Rec.ThumbWidth, Rec.ThumbHeight, O.ThumbSize, O.ThumbSize);
    const int X0 = static_cast<int>(static_cast<std::uint32_t>(W - Fit.Width) >> 1);
    const int Y0 = H - Fit.Height - 30;

    const TsvItemState State = O.State;
    const bool Focused = O.Focused;
    const bool Selected = State == svSelected;
    if (State == svSelected && Focused)
        ShadeBitmap(CellBmp, 224, cGSelectedStart, cGSelectedEnd);
    else if (State == svSelected)
        ShadeBitmap(CellBmp, 224, cGDisabledStart, cGDisabledEnd);
    else if (State == svHot)
        ShadeBitmap(CellBmp, 224, cGHotStart, cGHotEnd);

    // The cached bitmap is drawn where it lies: nothing below touches the cache, so a copy of
    // its pixels for every painted cell would buy nothing.
    if (Thumb) {
        if (State == svNormal)
            BlendThumb(CellBmp, *Thumb, X0, Y0);
        else if (!Thumb->Empty())
            CellBmp.Canvas().Draw(X0, Y0, *Thumb);
    }

    TCanvas& C = CellBmp.Canvas();
    C.Brush.Style = bsClear;
    C.Pen.Color = CellBrdColor[Focused][Selected];
    C.Rectangle(X0 - 2, Y0 - 2, X0 + Fit.Width + 2, Y0 + Fit.Height + 2);
    C.Brush.Style = bsClear;
    C.Pen.Color = clWhite;
    C.Rectangle(X0 - 1, Y0 - 1, X0 + Fit.Width + 1, Y0 + Fit.Height + 1);

    C.Font = O.Font;
    if (!O.ShowRating) {
        TRect Strip = Rect(0, H - 20, W, H);
        C.Brush.Style = bsClear;
        C.DrawText(DisplayText(Rec.Name), Strip,
                   DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    } else if (O.Stars) {
        const int Gold = O.HotStar != -1 && State == svHot ? O.HotStar : (Rec.Rating & 0x0F);
        const Int64 StarLeft = StarLeftOf(W);
        for (int i = 0; i < 5; ++i) {
            const Int64 X = StarLeft + 14 * i;
            if (X < W)
                O.Stars->Draw(C, static_cast<int>(X), H - 20, i < Gold ? 1 : 0);
        }
    }

    Canvas.Draw(Cell.Left, Cell.Top, CellBmp);
    DrawThemedCheckBox(
        Canvas, Rect(Cell.Left + 4, Cell.Top + 4, Cell.Left + 4 + CheckWidth, Cell.Top + 4 + CheckHeight), Rec.Checked);
}
