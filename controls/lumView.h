// The item view: a virtual grid or list of equally sized cells that knows only 64-bit item
// values. It lays the cells out, scrolls, hit-tests, selects and drags; every pixel of a cell
// is painted by the owner through OnCellPaint / OnListPaint on an off-screen bitmap.
//
// Positions are indices into Items (-1 means none); values are what Items holds there.
// Selection holds values. Coordinates:
//  - client: the view's client area;
//  - content: the unscrolled layout (a cell's content rectangle never moves);
//  - selection space (SelStart, SelEnd, SelRect): x = client x + horizontal offset,
//    y = client y - header height (when shown) + ScrollOffset; the first row's top is y = 0.
//
// Writing a geometry property only stores it; call CalcView (and repaint) or bracket the
// changes with BeginUpdate / EndUpdate.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/lumIntegerList.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/ExtCtrls.h"
#include "platform/Types.h"

// The view's private paint request: posted to itself, it paints at once.
constexpr int WM_VIEWPAINT = WM_USER + 2000;

// The state of a cell or header column in the paint events. The view never passes svHotSelected.
enum class TsvItemState { svNormal = 0, svSelected = 1, svHot = 2, svHotSelected = 3 };
using enum TsvItemState;

// Idx is the item value's low 32 bits, IdxA the cell's position in Items.
using TOnCellPaintEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, TRect Cell, int IdxA, int Idx, TsvItemState State)>;
using TOnListPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect Cell, int IdxA, int Idx,
                                             TsvItemState State, const std::vector<int>& Columns)>;
using TOnHeaderPaintEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect Header, int Offset,
                                               int Active, TsvItemState State, const std::vector<int>& Columns)>;
// x from the cell's left edge, y upward from its bottom edge; Selected arrives true.
using TOnCellHitEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int Idx, int x, int y, bool& Selected)>;
// Cell in selection space; Selected arrives true.
using TOnCellSelectEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect Cell, int Idx, bool& Selected)>;
using TOnSelectingEvent = std::function<void(TObject* Sender, int Count)>;
using TOnHeaderClickEvent = std::function<void(TObject* Sender, int Column)>;
using TOnHintShowEvent = std::function<void(TObject* Sender, int idx, int column, std::string& text, bool& Show)>;

class TMembershipIndex;

class TlumCustomView : public TCustomControl {
public:
    explicit TlumCustomView(QWidget* AOwner = nullptr);
    ~TlumCustomView() override;

    // --- Public fields -------------------------------------------------------------------
    // The host edits a cell's text in place; the view clears it when the user scrolls.
    bool IsEditing = false;
    // Item values in display order, and the selected values in the order they were added.
    std::unique_ptr<TIntList> Items;
    std::unique_ptr<TIntList> Selection;
    // First cell selected by the last rubber-band pass; -1 after Clear.
    int IdxItem = 0;
    // Cell under the mouse, -1 none.
    int HotIdx = -1;
    // First cell of the first row drawn by the last full paint; -1 until the first paint.
    int ViewIdx = -1;
    // A rubber band is being dragged.
    bool Selecting = false;
    // The normalised rubber band, selection space.
    TRect SelRect;
    // The last ItemAtXY point that fell in a cell, relative to it (y upward from the bottom).
    int SelX = 0;
    int SelY = 0;
    // Cell pitch set by the layout.
    int ImgWidth = 0;
    int ImgHeight = 0;
    // Columns of the layout (at least 1 once laid out); rows the client height holds.
    int ViewColumns = 0;
    int ViewRows = 0;
    // Drag-to-scroll instead of selecting; the view never sets it.
    bool ScrollMode = false;

    // --- Properties ----------------------------------------------------------------------
    int CellWidth() const { return FCellWidth; }
    void SetCellWidth(int V) { FCellWidth = V; }
    int CellHeight() const { return FCellHeight; }
    void SetCellHeight(int V) { FCellHeight = V; }
    int CellOffset() const { return FCellOffset; }
    void SetCellOffset(int V) { FCellOffset = V; }
    int CellSpace() const { return FCellSpace; }
    void SetCellSpace(int V) { FCellSpace = V; }
    int HeaderHeight() const { return FHeaderHeight; }
    void SetHeaderHeight(int V) { FHeaderHeight = V; }
    bool HeaderVisible() const { return FHeaderVisible; }
    void SetHeaderVisible(bool V) { FHeaderVisible = V; }
    bool CellAutoAdj() const { return FCellAuto; }
    void SetCellAutoAdj(bool V) { FCellAuto = V; }
    bool CenterView() const { return FCenterView; }
    void SetCenterView(bool V) { FCenterView = V; }
    bool CellSelect() const { return FCellSelect; }
    void SetCellSelect(bool V) { FCellSelect = V; }
    bool UseAsList() const { return FUseAsList; }
    // Switching list mode on makes the cell as wide as all columns together.
    void SetUseAsList(bool V);
    // Column widths as text: "150, 87" (read); "150,87" or "150, 87" (write). A part that is
    // not an integer counts as 0; a trailing comma adds no column.
    std::string Columns() const;
    void SetColumns(const std::string& Text);
    // The painted background. It is the view's own colour: ParentColor does not change it.
    TColor Color() const { return FBackColor; }
    void SetColor(TColor C) override;
    // Reads back the resolved (explicit RGB) colour; writing rebuilds the tint tables.
    TColor ColorSel() const;
    void SetColorSel(TColor C);
    TColor ColorLines() const { return FLinesColor; }
    void SetColorLines(TColor C) { FLinesColor = C; }
    bool ItemDragging() const { return FReArrange; }
    void SetItemDragging(bool V) { FReArrange = V; }
    bool MultipleSelection() const { return FMulti; }
    void SetMultipleSelection(bool V) { FMulti = V; }
    bool HotTracking() const { return FHotTracking; }
    void SetHotTracking(bool V) { FHotTracking = V; }
    bool PaintGrid() const { return FPaintGrid; }
    void SetPaintGrid(bool V) { FPaintGrid = V; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    // Applies the new border only when the style changes.
    void SetBorderStyle(TBorderStyle V);
    bool Transparent() const { return FTransparent; }
    // Repaints.
    void SetTransparent(bool V);
    bool Modified() const { return FModified; }
    int Selected() const { return FSelected; }
    // Makes position Pos the focused cell and the anchor of Shift ranges (-1: none); the
    // selection stays. For an owner that rebuilt Items in a new order or a part of them.
    void SetSelected(int Pos);
    // The vertical bar's position; 0 whenever a layout found that all rows fit.
    int VertScrollPos() const;

    // --- Events --------------------------------------------------------------------------
    // The view fires its own OnResize, OnMouseDown/Move/Up, OnDblClick, OnEnter and OnExit;
    // the platform members of the same names are not used by it.
    const TNotifyEvent& OnResize() const { return FOnResize; }
    void SetOnResize(TNotifyEvent E) { FOnResize = std::move(E); }
    const TNotifyEvent& OnEnter() const { return FOnEnter; }
    void SetOnEnter(TNotifyEvent E) { FOnEnter = std::move(E); }
    const TNotifyEvent& OnExit() const { return FOnExit; }
    void SetOnExit(TNotifyEvent E) { FOnExit = std::move(E); }
    const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(TMouseEvent E) { FOnMouseDown = std::move(E); }
    const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(TMouseEvent E) { FOnMouseUp = std::move(E); }
    const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent E) { FOnMouseMove = std::move(E); }
    const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent E) { FOnDblClick = std::move(E); }
    const TOnSelectingEvent& OnSelecting() const { return FOnSelecting; }
    void SetOnSelecting(TOnSelectingEvent E) { FOnSelecting = std::move(E); }
    const TOnCellSelectEvent& OnCellSelect() const { return FOnCellSelect; }
    void SetOnCellSelect(TOnCellSelectEvent E) { FOnCellSelect = std::move(E); }
    const TOnCellHitEvent& OnCellHit() const { return FOnCellHit; }
    void SetOnCellHit(TOnCellHitEvent E) { FOnCellHit = std::move(E); }
    const TOnHeaderPaintEvent& OnHeaderPaint() const { return FOnHeaderPaint; }
    void SetOnHeaderPaint(TOnHeaderPaintEvent E) { FOnHeaderPaint = std::move(E); }
    const TOnHeaderClickEvent& OnHeaderClick() const { return FOnHeaderClick; }
    void SetOnHeaderClick(TOnHeaderClickEvent E) { FOnHeaderClick = std::move(E); }
    const TOnCellPaintEvent& OnCellPaint() const { return FOnCellPaint; }
    void SetOnCellPaint(TOnCellPaintEvent E) { FOnCellPaint = std::move(E); }
    const TOnListPaintEvent& OnListPaint() const { return FOnListPaint; }
    void SetOnListPaint(TOnListPaintEvent E) { FOnListPaint = std::move(E); }
    const TOnHintShowEvent& OnHintShow() const { return FOnHintShow; }
    void SetOnHintShow(TOnHintShowEvent E) { FOnHintShow = std::move(E); }

    // --- Operations ----------------------------------------------------------------------
    // Empties Items and Selection, scrolls to the top, lays out, resets IdxItem, Selected
    // and HotIdx to -1, repaints and clears Modified.
    void Clear();
    // Between these only the background is painted. No nesting: one EndUpdate ends all.
    void BeginUpdate();
    // Lays out and repaints.
    void EndUpdate();
    // Scrolls ViewIdx into view; nothing on an empty view.
    void UpdateView();
    // Width of Text in the off-screen canvas's font (the view's Font from the first paint on).
    int TextWidth(const std::string& Text);
    // Width of a list column, -1 outside 0 .. column count - 1.
    int GetColumnSize(int Column) const;

    // Layout. Clear zeroes both bars' page sizes first.
    void CalcView(bool Clear);
    void CalcViewSimple();
    void CalcHorzSB();
    // First estimate of whether the vertical bar is needed.
    bool VtScrollbar() const;
    // Whether the horizontal bar is needed (list mode only).
    bool HzScrollbar() const;
    // delta < 0 scrolls down by value (up to Range), otherwise up; returns 1.
    int Scroll(int delta, int value);
    // Scrolls the cell at idx fully into view with the smallest move; YAdjOff gets the move.
    // Nothing (YAdjOff 0, position kept) for idx < 0 or an empty view. grp is ignored.
    void SetInView(int grp, int idx);
    // Lays out, then scrolls the row of idx to the top; YAdjOff gets the move. Only the
    // layout for idx < 0 or an empty view. grp is ignored.
    void SetAtTop(int grp, int idx);
    // Lays out for the new size, then OnResize.
    void Resize() override;
    // Content rectangle of the cell at idx (Right exclusive, Bottom = Top + CellHeight - 1);
    // idx is not checked against Items. An empty view gives the empty rectangle (0,0,0,0).
    TRect GetItemRect(int grp, int idx) const;

    // Hit testing; pt in client coordinates, the header included. -1 for no cell.
    // ItemAtXY gives a position; with HitTest the owner may veto through OnCellHit.
    int ItemAtXY(TPoint pt, bool HitTest);
    // ItemAtXY's item value (low 32 bits), or its negative result.
    int IdxAtXY(TPoint pt, bool HitTest);
    int GetItemAtXY(TPoint pt);
    // The cell next to which dragged items would be inserted (FMouseItem, FMouseAtEnd), or -1.
    int ItemCloseToXY(int X, int Y);

    // Selects all items, or inverts the selection; Selected becomes -1.
    void SelectAll(bool Inverted);
    // Makes position Pos the focused cell, the only one selected and the anchor of Shift
    // ranges, scrolled fully into view, and reports the selection; nothing outside Items.
    void FocusCell(int Pos);

protected:
    // --- Window and paint hooks ----------------------------------------------------------
    void CreateParams(TCreateParams& Params) override;
    void CMCtl3DChanged() override;
    void PaintWindow(TDeviceContext& DC) override;
    // Answers handled without erasing: PaintView covers everything it owns.
    bool EraseBackground(TDeviceContext& DC) override;
    // WM_VIEWPAINT: an immediate repaint, nothing once destruction began.
    void WndMessage(int Msg) override;
    // Invalidates, then lays out once loading is over.
    void WindowPosChanged() override;
    // One row per wheel message, whatever the delta.
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

    // --- Mouse ---------------------------------------------------------------------------
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void MouseLeave() override;

    // --- Keyboard, focus, hints ----------------------------------------------------------
    void KeyDown(Word& Key, TShiftState Shift) override;
    // The view asks for the arrow keys only: Enter and Escape go to its form's buttons first.
    bool WantsKey(Word Key, TShiftState Shift) const override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void WMSetFocus() override;
    void WMKillFocus() override;
    void DoEnter() override;
    void DoExit() override;
    bool HintShow(THintInfo& Info) override;

    // --- Private operations --------------------------------------------------------------
    // One complete paint into FMainBmp, then one block copy to the control canvas.
    void PaintView();
    // Paints the parent's own surface into Canvas at the view's place.
    void CopyParentBackground(TCanvas* Canvas);
    void sbVertScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void sbHorzScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    // Rebuilds Selection from the cells that meet SelRect.
    void SelectCellsInRect();
    // SelRect from SelStart / SelEnd, SelectCellsInRect, OnSelecting.
    void RubberBandSelect();
    // The selection step of a press.
    void SelectAtXY(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Moves the selected items before Target (after it when FMouseAtEnd).
    void MoveSelectedItems(int Target);
    // SelTimer tick: rubber-band auto-scroll or drag-to-scroll inertia.
    void SelTimerTimer(TObject* Sender);
    // Keyboard navigation; true when the key was used.
    bool KeyNavigate(Word& Key, TShiftState Shift);

    // Left edge of column c in the current placement mode (auto-spacing or fixed).
    int ColumnLeft(int c) const;
    // The vertical and horizontal offsets: the bars' positions while shown, else 0.
    int VertOffset() const;
    int HorzOffset() const;
    // Rebuilds Ra, Ga, Ba from FColorSelection.
    void BuildTintTables();
    // True once a layout has given positive pitches, so that hit tests can divide by them.
    bool LaidOut() const;
    // Aligns the scroll-bar panels and the bars inside them to the current client size.
    void AlignBars();
    // Shows or hides a scroll-bar panel and realigns when that changed anything.
    void ShowPanel(TPanel* Panel, bool Show);

    // --- Fields, in declaration order ------------------------------------------------------
    bool FFocused = false;
    bool FModified = false;
    int FMouseItem = 0;
    bool FMouseAtEnd = false;
    Cardinal FDownTick = 0;
    int FDownX = 0;
    int FDownY = 0;
    int FHeaderHot = -1;
    TsvItemState FHeaderState = svNormal;
    int FDragColumn = -1;
    bool FDragging = false;
    int FDragOffs = 0;
    int FDragStartX = 0;
    int FDragStartSize = 0;
    bool InHeader = false;
    int FCtrlSize = 0;
    int CellColSize = 0;
    TPoint SelStart;
    TPoint SelEnd;
    int viewDeltaScroll = 0;
    int viewDeltaScrollX = 0;
    int ScrollOffset = 0;
    int ScrollOffsetX = 0;
    int maxXScroll = 0;
    TTimer* SelTimer = nullptr; // owned by the view
    std::array<Byte, 256> Ra{};
    std::array<Byte, 256> Ga{};
    std::array<Byte, 256> Ba{};
    std::unique_ptr<TBitmap> FMainBmp;
    TRGB24 FColorSelection;
    bool SCUp = false;
    int SCY = 0;
    int SCPos = 0;
    int SCValue = 0;
    TScrollBar* sbVert = nullptr; // owned by pnlVert
    TScrollBar* sbHorz = nullptr; // owned by pnlHorz
    int FScrollValOld = 0;
    int FScrollValNew = 0;
    int Range = 0;
    bool hsbVisible = false;
    bool vsbVisible = false;
    int YAdjOff = 0;
    TPanel* pnlVert = nullptr;  // owned by the view
    TPanel* pnlHorz = nullptr;  // owned by the view
    TPanel* pnlDummy = nullptr; // owned by pnlHorz
    bool dblClicked = false;
    int FSelected = -1;
    bool FHotTracking = true;
    bool FPaintGrid = false;
    bool FMulti = false;
    int FListWidth = 0;
    std::vector<int> FColumns;
    int FHintColumn = 0;
    int FLastIndex = 0;
    bool FItemArrange = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FTransparent = false;
    bool FUpdating = false;
    TNotifyEvent FOnResize;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseUp;
    TMouseMoveEvent FOnMouseMove;
    TNotifyEvent FOnDblClick;
    TColor FBackColor = clWindow;
    bool FCellAuto = false;
    int FCellHeight = 150;
    int FCellOffset = 10;
    bool FCellSelect = true;
    int FCellSpace = 10;
    int FCellSpaceX = 10;
    int FCellWidth = 150;
    int FCellXOffset = 0;
    bool FCenterView = false;
    int FHeaderHeight = 22;
    bool FHeaderVisible = false;
    TColor FLinesColor = clSilver;
    bool FReArrange = false;
    bool FUseAsList = false;
    TOnSelectingEvent FOnSelecting;
    TOnCellSelectEvent FOnCellSelect;
    TOnCellHitEvent FOnCellHit;
    TOnHeaderPaintEvent FOnHeaderPaint;
    TOnHeaderClickEvent FOnHeaderClick;
    TOnCellPaintEvent FOnCellPaint;
    TOnListPaintEvent FOnListPaint;
    TOnHintShowEvent FOnHintShow;
    bool FCanFocused = false;
    // Answers whether a value is in Selection; follows every change of the list.
    std::unique_ptr<TMembershipIndex> FSelectionIndex;
};

// The view for form descriptions; it adds nothing.
class TlumView : public TlumCustomView {
public:
    using TlumCustomView::TlumCustomView;
};
