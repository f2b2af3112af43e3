// Layout and scrolling: columns, rows, centring, the two scroll bars, the wheel, and scrolling
// a cell into view. Everything here costs the same for ten items as for ten million: rows are
// counted, never visited.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "controls/lumView.h"

namespace {

// Halving of an offset rounds toward minus infinity.
int Halved(int V) { return V >> 1; }

int CeilDiv(int64_t A, int64_t B) { return static_cast<int>((A + B - 1) / B); }

// Layout sums are kept within int range for the scroll bars.
int ClampToInt(int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, INT_MIN, INT_MAX)); }

} // namespace

void TlumCustomView::AlignBars()
{
    // The panels' own children are laid out explicitly: a panel resized while its parent
    // aligns does not realign itself, and a hidden view gets no resize events at all.
    Realign();
    pnlHorz->Realign();
    pnlVert->Realign();
}

void TlumCustomView::ShowPanel(TPanel* Panel, bool Show)
{
    if (Panel->Visible() == Show)
        return;
    Panel->SetVisible(Show);
    AlignBars();
}

int TlumCustomView::VertOffset() const { return vsbVisible ? sbVert->Position() : 0; }

int TlumCustomView::HorzOffset() const { return hsbVisible ? sbHorz->Position() : 0; }

int TlumCustomView::ColumnLeft(int c) const
{
    return FCellAuto ? c * CellColSize + FCellSpaceX : c * ImgWidth + FCellXOffset;
}

bool TlumCustomView::VtScrollbar() const
{
    const int Pitch = FCellWidth + FCellSpace;
    int cols = Pitch > 0 ? (ClientWidth() - 2 * FCellOffset) / Pitch : 1;
    if (cols < 1 || FUseAsList)
        cols = 1;
    const int avail = ClientHeight() - FCellOffset + FCellSpace;
    const int64_t rows = CeilDiv(std::max(Items->Count(), 0), cols);
    return avail < rows * (FCellHeight + FCellSpace) + FCellOffset;
}

bool TlumCustomView::HzScrollbar() const
{
    return FUseAsList && ClientWidth() - FCtrlSize < 2 * FCellOffset + FCellWidth;
}

void TlumCustomView::CalcViewSimple()
{
    const int CW = ClientWidth();
    const int CH = ClientHeight();
    const int W = pnlVert->Width();
    const int H = pnlHorz->Height();
    const int n = Items->Count();

    ImgWidth = FCellWidth + FCellSpace;
    ImgHeight = FCellHeight + FCellSpace;
    if (n <= 0) {
        ShowPanel(pnlVert, false);
        FCtrlSize = 0;
        return;
    }

    FCtrlSize = VtScrollbar() ? W : 0;
    ViewColumns = ImgWidth > 0 ? (CW - 2 * FCellOffset - FCtrlSize) / ImgWidth : 1;
    if (ViewColumns < 1 || FUseAsList)
        ViewColumns = 1;
    hsbVisible = HzScrollbar();

    // The visible height plus one trailing gap: the content fits when
    // rows * ImgHeight + CellOffset <= avail.
    int avail = CH - FCellOffset + FCellSpace;
    if (FHeaderVisible)
        avail -= FHeaderHeight;
    if (hsbVisible)
        avail -= H;
    const int total = ClampToInt(static_cast<int64_t>(CeilDiv(n, ViewColumns)) * ImgHeight + FCellOffset);

    vsbVisible = avail < total;
    ShowPanel(pnlVert, vsbVisible);
    if (vsbVisible) {
        Range = total - avail;
        const int pos = std::min(sbVert->Position(), Range);
        // The bar accepts a page only within its range, so the range goes first.
        sbVert->SetParams(pos, 0, total);
        sbVert->SetPageSize(avail + 1);
        sbVert->SetPosition(pos);
        sbVert->SetSmallChange(ImgHeight);
        sbVert->SetLargeChange(avail);
    } else {
        // Everything fits and nothing is scrolled: a hidden bar holding an old position would
        // shift the points that presses report and the host's own placement by that position,
        // and scrolling it from the keys or SetAtTop would do so again.
        sbVert->SetParams(0, 0, 0);
    }

    ShowPanel(pnlHorz, HzScrollbar());
    hsbVisible = pnlHorz->Visible();
    FCtrlSize = vsbVisible ? W : 0;

    if (FCellAuto)
        FCellSpaceX = Halved((CW - FCtrlSize) / ViewColumns - FCellWidth);
    else
        FCellSpaceX = FCellSpace;
    // The run of columns, gaps between them included, centred in the whole client width.
    FCellXOffset = Halved(CW - (ViewColumns * ImgWidth - FCellSpaceX));
    if (hsbVisible || !FCenterView)
        FCellXOffset = FCellOffset;

    CalcHorzSB();
    ShowPanel(pnlDummy, vsbVisible && hsbVisible);
    CellColSize = (CW - FCtrlSize) / ViewColumns;
    // Round half to even, the way the platform's rounding does.
    ViewRows = ImgHeight != 0 ? static_cast<int>(std::nearbyint(static_cast<double>(CH) / ImgHeight + 0.5)) : 0;
}

void TlumCustomView::CalcHorzSB()
{
    if (!pnlHorz->Visible() || !FUseAsList)
        return;
    const int cw = ClientWidth() - FCtrlSize;
    const int listW = 2 * FCellOffset + FCellWidth;
    const int barW = sbHorz->width();

    int max = listW > barW ? listW : 0;
    int limit = max + 1 - barW;
    if (limit < 0) {
        limit = 0;
        max = 0;
    }
    sbHorz->SetSmallChange(1);
    // The page covers the visible width; a list that fits has no range and no page.
    const int page = max > 0 ? barW + 1 : 0;
    int pos = sbHorz->Position();
    if (0 <= limit && limit < pos)
        pos = limit;
    sbHorz->SetParams(pos, 0, max);
    sbHorz->SetPageSize(page);
    sbHorz->SetPosition(pos);
    sbHorz->SetLargeChange(page >= 1 ? max - page : 1);
    maxXScroll = listW - cw;
}

void TlumCustomView::CalcView(bool Clear)
{
    if (Clear) {
        sbVert->SetPageSize(0);
        sbHorz->SetPageSize(0);
    }
    CalcViewSimple();
    CalcHorzSB();
}

void TlumCustomView::Resize()
{
    ShowPanel(pnlDummy, pnlVert->Visible());
    CalcView(false);
    if (FOnResize)
        FOnResize(this);
}

void TlumCustomView::sbVertScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)
{
    (void)Sender;
    (void)ScrollCode;
    FScrollValOld = FScrollValNew;
    FScrollValNew = ScrollPos;
    if (FScrollValOld == FScrollValNew)
        return;
    // Scrolling moves the cell away from the host's editor; taking the focus ends the edit.
    if (IsEditing)
        SetFocus();
    IsEditing = false;
    Invalidate();
}

void TlumCustomView::sbHorzScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)
{
    (void)Sender;
    (void)ScrollCode;
    (void)ScrollPos;
    Invalidate();
}

bool TlumCustomView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    (void)Shift;
    (void)MousePos;
    if (!vsbVisible)
        return true;
    // Only the direction counts: one small change per message, however far the wheel turned.
    const auto d = static_cast<int16_t>(WheelDelta);
    if (d < 0)
        sbVert->SetPosition(std::min(sbVert->Position() + sbVert->SmallChange(), Range));
    else if (d > 0)
        sbVert->SetPosition(sbVert->Position() - sbVert->SmallChange());
    if (IsEditing)
        SetFocus();
    Invalidate();
    return d != 0;
}

int TlumCustomView::Scroll(int delta, int value)
{
    if (delta < 0)
        sbVert->SetPosition(std::min(sbVert->Position() + value, Range));
    else
        sbVert->SetPosition(sbVert->Position() - value);
    return 1;
}

TRect TlumCustomView::GetItemRect(int grp, int idx) const
{
    (void)grp;
    if (Items->Count() == 0)
        return TRect{};
    // Before the first layout there is one column.
    const int Cols = std::max(ViewColumns, 1);
    const int c = idx % Cols;
    const int r = idx / Cols;
    TRect R;
    R.Left = ColumnLeft(c);
    R.Top = FCellOffset + r * ImgHeight;
    R.Right = R.Left + FCellWidth;
    R.Bottom = R.Top + FCellHeight - 1;
    return R;
}

void TlumCustomView::SetInView(int grp, int idx)
{
    (void)grp;
    YAdjOff = 0;
    // An empty view has no cell to show and keeps its position.
    if (idx < 0 || Items->Count() == 0)
        return;
    int avail = ClientHeight();
    if (hsbVisible)
        avail -= pnlHorz->Height() + 1;
    TRect R = GetItemRect(-1, idx);
    int hh = 0;
    if (FHeaderVisible) {
        R.Top += FHeaderHeight - FCellSpace;
        // The content sits a whole header lower, so the bottom edge moves by all of it: a
        // cell scrolled in from below ends as far above the bottom edge as without a header.
        R.Bottom += FHeaderHeight;
        hh = FHeaderHeight;
    }
    int pos = sbVert->Position();
    if (R.Top < pos + hh) {
        YAdjOff = pos;
        sbVert->SetPosition(R.Top - FCellSpace - hh);
        YAdjOff -= sbVert->Position();
    }
    pos = sbVert->Position();
    if (R.Bottom > pos + avail) {
        YAdjOff = pos;
        sbVert->SetPosition(R.Bottom - avail + 2);
        YAdjOff -= sbVert->Position();
    }
    Invalidate();
}

void TlumCustomView::SetAtTop(int grp, int idx)
{
    (void)grp;
    CalcView(false);
    YAdjOff = 0;
    if (idx < 0 || Items->Count() == 0)
        return;
    TRect R = GetItemRect(-1, idx);
    int hh = 0;
    if (FHeaderVisible) {
        R.Top += FHeaderHeight - FCellSpace;
        hh = FHeaderHeight;
    }
    YAdjOff = sbVert->Position();
    sbVert->SetPosition(R.Top - FCellSpace - hh);
    YAdjOff -= sbVert->Position();
    Invalidate();
}
