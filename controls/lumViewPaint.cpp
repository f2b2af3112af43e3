// Painting: one pass into the off-screen bitmap (background, the owner's cells, the view's own
// overlays, the header), then one block copy to the window. Only the rows that intersect the
// client area are visited.
#include <algorithm>

#include "controls/lumView.h"
#include "controls/lumViewSelection.h"

void TlumCustomView::PaintWindow(TDeviceContext& DC)
{
    const TCanvasBinding Binding(Canvas(), DC);
    FMainBmp->Canvas().Font = Font();
    PaintView();
}

void TlumCustomView::PaintView()
{
    if (Width() == 0 || Height() == 0)
        return;
    ScrollOffset = -FCellOffset;
    if (sbVert->Position() > Range)
        sbVert->SetPosition(Range);

    const int cw = ClientWidth() - FCtrlSize;
    int bmpW = cw;
    int bmpH = ClientHeight();
    if (FUseAsList) {
        // The whole row width plus one pixel, so the window can show any part of it.
        if (cw < 2 * FCellOffset + FCellWidth)
            bmpW = 2 * FCellOffset + FCellWidth + 1;
        if (hsbVisible)
            bmpH = ClientHeight() - pnlHorz->Height();
    }
    if (bmpW < 1 || bmpH < 1)
        return;

    TCanvas& MC = FMainBmp->Canvas();
    // A colour makes the brush solid again: the band's frame of the last paint left it hollow,
    // and the owner's cells start from the background brush.
    MC.Brush.Color = FBackColor;
    MC.Brush.Style = bsSolid;
    FMainBmp->SetSize(bmpW, bmpH);
    if (FTransparent)
        CopyParentBackground(&MC);
    else
        MC.FillRect(Rect(0, 0, bmpW, bmpH));

    if (!Designing() && !FUpdating) {
        Byte* Line0 = FMainBmp->ScanLine(0);
        const int Stride = bmpH > 1 ? static_cast<int>(FMainBmp->ScanLine(1) - Line0) : FMainBmp->RowStride();

        // The first row with a pixel below the client top, and its top edge.
        int r0 = 0;
        int y = FCellOffset;
        if (vsbVisible) {
            const int pos = sbVert->Position();
            r0 = ImgHeight > 0 ? (pos - FCellOffset + FCellSpace) / ImgHeight : 0;
            y = FCellOffset - pos + r0 * ImgHeight;
            ScrollOffset = pos - FCellOffset;
        }
        int p = r0 * ViewColumns;
        ScrollOffsetX = hsbVisible ? sbHorz->Position() : 0;
        ViewIdx = p;
        if (ViewColumns < 1)
            ViewColumns = 1;
        if (FHeaderVisible)
            y += FHeaderHeight;

        const int Count = Items->Count();
        // Every painted cell asks whether its value is selected; a large selection answers
        // from an index, rebuilt here whenever the list changed since it was made.
        FSelectionIndex->Refresh(*Selection);
        if (p < Count) {
            do {
                const int left = ColumnLeft(p % ViewColumns);
                const TRect Cell = Rect(left, y, left + FCellWidth, y + FCellHeight);
                if (Cell.Bottom > 0) {
                    if (Cell.Top > Height())
                        break;
                    const Int64 Value = Items->Get(p);
                    TsvItemState State = svNormal;
                    if (FSelectionIndex->Contains(*Selection, Value))
                        State = svSelected;
                    if (p == HotIdx)
                        State = svHot;
                    // The cell whose text the host edits shows plain under the editor.
                    if (IsEditing && p == FSelected)
                        State = svNormal;
                    if (FUseAsList && FOnListPaint)
                        FOnListPaint(this, &MC, Cell, p, static_cast<int>(Value), State, FColumns);
                    else if (FOnCellPaint)
                        FOnCellPaint(this, &MC, Cell, p, static_cast<int>(Value), State);

                    if (!Selecting && FItemArrange && p == FMouseItem) {
                        MC.Pen.Color = clBlack;
                        MC.Pen.Width = 2;
                        if (!FUseAsList) {
                            const int x = FMouseAtEnd ? Cell.Right + FCellSpace / 2 : Cell.Left - FCellSpace / 2 + 1;
                            MC.MoveTo(x, Cell.Top);
                            MC.LineTo(x, Cell.Bottom);
                        } else {
                            const int ly = FMouseAtEnd ? Cell.Bottom + FCellSpace / 2 : Cell.Top - FCellSpace / 2 + 1;
                            MC.MoveTo(Cell.Left, ly);
                            MC.LineTo(Cell.Right, ly);
                        }
                        MC.Pen.Width = 1;
                    }
                }
                ++p;
                if (p % ViewColumns == 0)
                    y += ImgHeight;
            } while (!(y >= Height() || p == Count));
        }

        // One line at the right edge of every column, measured from the margin.
        if (FUseAsList && FPaintGrid && FColumns.size() >= 2) {
            MC.Pen.Color = FLinesColor;
            int x = FCellOffset;
            for (const int w : FColumns) {
                x += w;
                MC.MoveTo(x, 0);
                MC.LineTo(x, bmpH);
            }
        }

        if (Selecting && SelStart.X != SelEnd.X && SelStart.Y != SelEnd.Y) {
            // Selection space to bitmap coordinates; x needs no conversion.
            int x1 = std::min(SelStart.X, SelEnd.X);
            int x2 = std::max(SelStart.X, SelEnd.X);
            int y1 = std::min(SelStart.Y, SelEnd.Y) - ScrollOffset;
            int y2 = std::max(SelStart.Y, SelEnd.Y) - ScrollOffset;
            if (hsbVisible) {
                const int h = sbHorz->Position();
                x1 = std::max(x1, h);
                x2 = std::min(x2, h + cw - 1);
            } else {
                x1 = std::max(x1, 0);
                x2 = std::min(x2, bmpW - 2);
            }
            if (FHeaderVisible) {
                y1 += FHeaderHeight;
                y2 += FHeaderHeight;
                y1 = std::max(y1, FHeaderHeight);
            } else {
                y1 = std::max(y1, 0);
            }
            y2 = std::min(y2, bmpH - 1);
            // The tint writes raw memory: stay inside the bitmap whatever the layout says.
            x1 = std::max(x1, 0);
            x2 = std::min(x2, bmpW - 1);
            y1 = std::max(y1, 0);
            if (x1 <= x2 && y1 <= y2) {
                for (int ty = y1; ty <= y2; ++ty) {
                    Byte* Px = Line0 + static_cast<std::ptrdiff_t>(ty) * Stride + 3 * x1;
                    for (int tx = x1; tx <= x2; ++tx, Px += 3) {
                        Px[0] = Ba[Px[0]];
                        Px[1] = Ga[Px[1]];
                        Px[2] = Ra[Px[2]];
                    }
                }
                MC.Pen.Width = 1;
                MC.Pen.Color = ColorSel();
                MC.Brush.Style = bsClear;
                MC.Rectangle(x1, y1, x2 + 1, y2 + 1);
            }
        }

        if (FHeaderVisible) {
            if (FOnHeaderPaint)
                FOnHeaderPaint(this, &MC, Rect(0, 0, bmpW - 1, FHeaderHeight), FCellXOffset, FHeaderHot, FHeaderState,
                               FColumns);
            if (FDragging) {
                MC.Pen.Color = FLinesColor;
                int x = FCellOffset;
                for (int i = 0; i <= FDragColumn && i < static_cast<int>(FColumns.size()); ++i)
                    x += FColumns[static_cast<size_t>(i)];
                MC.MoveTo(x, 0);
                MC.LineTo(x, bmpH);
            }
        }
    }

    // The bar strips on the right and at the bottom are the panels' own.
    const int sx = hsbVisible ? sbHorz->Position() : 0;
    Canvas().CopyRect(Rect(0, 0, cw, bmpH), MC, Rect(sx, 0, sx + cw, bmpH));
}

void TlumCustomView::CopyParentBackground(TCanvas* C)
{
    QWidget* Parent = parentWidget();
    if (!Parent || !C->HandleAllocated())
        return;
    C->SaveDC();
    // Parent client coordinates land where the view covers them; the view's client area
    // starts inside its border.
    const TPoint Org = C->GetViewportOrg();
    C->SetViewportOrg(Point(Org.X - Left() - WindowEdgeWidth(), Org.Y - Top() - WindowEdgeWidth()));
    int PW = Parent->width(), PH = Parent->height();
    if (auto* P = dynamic_cast<TWinControl*>(Parent)) {
        PW = P->ClientWidth();
        PH = P->ClientHeight();
    }
    C->IntersectClipRect(0, 0, PW, PH);
    PaintParentSurface(Parent, *C->Handle());
    C->RestoreDC(-1);
}
