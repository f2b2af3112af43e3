// Geometry and hit testing: the cell under a point, the insertion point of an item drag, and
// the cells inside the rubber band. Nothing here lays out or repaints.
#include <algorithm>

#include "controls/lumView.h"

bool TlumCustomView::LaidOut() const
{
    // Every division below needs positive pitches, which only a layout of a non-empty view
    // with positive cell sizes provides.
    return ViewColumns >= 1 && ImgWidth > 0 && ImgHeight > 0 && (!FCellAuto || CellColSize > 0);
}

int TlumCustomView::ItemAtXY(TPoint pt, bool HitTest)
{
    const int Count = Items->Count();
    if (Count == 0 || !LaidOut())
        return -1;
    const int x = pt.X;
    const int y = FHeaderVisible ? pt.Y - FHeaderHeight : pt.Y;
    int result = -1;
    FHintColumn = -1;
    const int cy = y + VertOffset();

    int c, left, right;
    if (FCellAuto) {
        if (x < FCellSpaceX || x >= CellColSize * ViewColumns - FCellSpaceX)
            return -1;
        // A cell wider than its slot reaches past the slot; it still belongs to the last column.
        c = std::clamp(x / CellColSize, 0, ViewColumns - 1);
        left = c * CellColSize + FCellSpaceX;
        right = left + FCellWidth;
    } else {
        if (x < FCellXOffset || x >= ViewColumns * ImgWidth + FCellXOffset)
            return -1;
        c = (x - FCellXOffset) / ImgWidth;
        left = c * ImgWidth + FCellXOffset;
        right = left + ImgWidth - FCellSpaceX;
    }
    const bool InsideX = left <= x && x <= right;

    const int r = (cy - FCellOffset) / ImgHeight;
    const int bottom = FCellOffset + r * ImgHeight + ImgHeight - FCellSpace;
    const bool InsideY = cy >= FCellOffset && cy <= bottom;

    if (InsideX && InsideY) {
        SelX = x - left;
        SelY = bottom - cy;
        const int p = r * ViewColumns + c;
        bool accepted = true;
        if (HitTest && FOnCellHit && p < Count)
            FOnCellHit(this, &FMainBmp->Canvas(), static_cast<int>(Items->Get(p)), SelX, SelY, accepted);
        result = accepted ? p : -1;

        FHintColumn = -1;
        if (FUseAsList) {
            const int xs = x + HorzOffset();
            if (FCellOffset < xs && xs < FCellOffset + FCellWidth) {
                int edge = FCellOffset;
                for (size_t i = 0; i < FColumns.size(); ++i) {
                    edge += FColumns[i];
                    if (edge > xs) {
                        FHintColumn = static_cast<int>(i);
                        break;
                    }
                }
            }
        }
    }
    if (result >= Count)
        result = -1;
    return result;
}

int TlumCustomView::IdxAtXY(TPoint pt, bool HitTest)
{
    const int p = ItemAtXY(pt, HitTest);
    return p < 0 ? p : static_cast<int>(Items->Get(p));
}

int TlumCustomView::GetItemAtXY(TPoint pt) { return ItemAtXY(pt, !FCellSelect); }

int TlumCustomView::ItemCloseToXY(int X, int Y)
{
    // Always the fixed-spacing geometry, and the header is not subtracted.
    FMouseAtEnd = false;
    if (!LaidOut()) {
        FMouseItem = -1;
        return -1;
    }
    const int right = ViewColumns * ImgWidth + FCellXOffset;
    X = std::clamp(X, FCellXOffset, right);
    int c = (X - FCellXOffset) / ImgWidth;
    const int slot = c * ImgWidth + FCellXOffset;
    bool after = X >= slot + FCellWidth / 2;
    if (c >= ViewColumns) {
        c = ViewColumns - 1;
        after = true;
    }

    const int cy = Y + VertOffset();
    const int r = (cy - FCellOffset) / ImgHeight;
    const int bottom = FCellOffset + r * ImgHeight + ImgHeight - FCellSpace;
    const bool Counts = cy >= FCellOffset && cy <= bottom;

    FMouseItem = -1;
    if (!Counts)
        return -1;
    int p = r * ViewColumns + c;
    if (p >= Items->Count()) {
        p = Items->Count() - 1;
        FMouseAtEnd = true;
    } else {
        FMouseAtEnd = after;
    }
    FMouseItem = p;
    return p;
}

void TlumCustomView::RubberBandSelect()
{
    SelRect.Left = std::min(SelStart.X, SelEnd.X);
    SelRect.Right = std::max(SelStart.X, SelEnd.X);
    SelRect.Top = std::min(SelStart.Y, SelEnd.Y);
    SelRect.Bottom = std::max(SelStart.Y, SelEnd.Y);
    SelectCellsInRect();
    if (FOnSelecting)
        FOnSelecting(this, Selection->Count());
}

void TlumCustomView::SelectCellsInRect()
{
    const int Count = Items->Count();
    if (Count == 0)
        return;
    Selection->Clear();
    const int Cols = std::max(ViewColumns, 1);
    const int Pitch = FCellHeight + FCellSpace;
    bool first = false;

    // Rows that end above the band cannot meet it; the scan starts at the first that can,
    // so a band far down a long list costs no more than one near the top.
    int row = 0;
    if (Pitch > 0 && SelRect.Top - FCellHeight >= 0)
        row = (SelRect.Top - FCellHeight) / Pitch + 1;
    if (static_cast<long long>(row) * Cols >= Count)
        return;
    int p = row * Cols;
    int rowTop = FCellOffset + row * Pitch;

    do {
        TRect R;
        R.Left = FUseAsList ? FCellOffset : ColumnLeft(p % Cols);
        R.Top = rowTop - FCellOffset;
        R.Right = R.Left + FCellWidth;
        R.Bottom = R.Top + FCellHeight;
        // Half-open on both sides: touching edges do not meet, an empty band meets nothing.
        bool hit = std::max(R.Left, SelRect.Left) < std::min(R.Right, SelRect.Right) &&
                   std::max(R.Top, SelRect.Top) < std::min(R.Bottom, SelRect.Bottom);
        if (hit && !FCellSelect && FOnCellSelect)
            FOnCellSelect(this, &FMainBmp->Canvas(), R, static_cast<int>(Items->Get(p)), hit);
        if (hit) {
            if (!first) {
                first = true;
                IdxItem = p;
            }
            Selection->Add(Items->Get(p));
        }
        ++p;
        if (p < Count && p % Cols == 0)
            rowTop += Pitch;
        // From the row whose top reaches the band's bottom edge on, no row can meet the band.
    } while (p != Count && rowTop - FCellOffset < SelRect.Bottom);
}
