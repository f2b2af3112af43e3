// A view whose protected state and hooks are public, for tests that check the layout
// results, drive the hooks directly and read the off-screen bitmap.
#pragma once

#include "controls/lumView.h"
#include "platform/Bitmap.h"

// Each using-declaration lifts a member of TlumCustomView to public without changing it, so a test
// that calls a hook or reads a field works on the view's own code and state. The class adds no
// data and inherits the constructors of TlumView. A field written from a test is set directly,
// without passing through a setter. Renaming a listed member in the base, or making it private
// there, stops this class from compiling, so the list has to follow such changes. TViewInput
// relies on it too: it reads VertOffset to find cells and calls the OnTimer handler of SelTimer to
// tick the selection by hand.
class TTestView : public TlumView {
public:
    using TlumView::TlumView;

    using TlumCustomView::CreateParams;
    using TlumCustomView::PaintWindow;
    using TlumCustomView::EraseBackground;
    using TlumCustomView::WndMessage;
    using TlumCustomView::WindowPosChanged;
    using TlumCustomView::DoMouseWheel;
    using TlumCustomView::MouseDown;
    using TlumCustomView::MouseMove;
    using TlumCustomView::MouseUp;
    using TlumCustomView::DblClick;
    using TlumCustomView::MouseLeave;
    using TlumCustomView::KeyDown;
    using TlumCustomView::KeyUp;
    using TlumCustomView::WMSetFocus;
    using TlumCustomView::WMKillFocus;
    using TlumCustomView::DoEnter;
    using TlumCustomView::DoExit;
    using TlumCustomView::HintShow;
    using TlumCustomView::PaintView;
    using TlumCustomView::CopyParentBackground;
    using TlumCustomView::sbVertScroll;
    using TlumCustomView::sbHorzScroll;
    using TlumCustomView::SelectCellsInRect;
    using TlumCustomView::RubberBandSelect;
    using TlumCustomView::SelectAtXY;
    using TlumCustomView::MoveSelectedItems;
    using TlumCustomView::SelTimerTimer;
    using TlumCustomView::KeyNavigate;
    using TlumCustomView::ColumnLeft;
    using TlumCustomView::VertOffset;
    using TlumCustomView::HorzOffset;
    using TlumCustomView::BuildTintTables;
    using TlumCustomView::LaidOut;
    using TlumCustomView::AlignBars;
    using TlumCustomView::ShowPanel;
    using TlumCustomView::FFocused;
    using TlumCustomView::FModified;
    using TlumCustomView::FMouseItem;
    using TlumCustomView::FMouseAtEnd;
    using TlumCustomView::FDownTick;
    using TlumCustomView::FDownX;
    using TlumCustomView::FDownY;
    using TlumCustomView::FHeaderHot;
    using TlumCustomView::FHeaderState;
    using TlumCustomView::FDragColumn;
    using TlumCustomView::FDragging;
    using TlumCustomView::FDragOffs;
    using TlumCustomView::FDragStartX;
    using TlumCustomView::FDragStartSize;
    using TlumCustomView::InHeader;
    using TlumCustomView::FCtrlSize;
    using TlumCustomView::CellColSize;
    using TlumCustomView::SelStart;
    using TlumCustomView::SelEnd;
    using TlumCustomView::viewDeltaScroll;
    using TlumCustomView::viewDeltaScrollX;
    using TlumCustomView::ScrollOffset;
    using TlumCustomView::ScrollOffsetX;
    using TlumCustomView::maxXScroll;
    using TlumCustomView::SelTimer;
    using TlumCustomView::Ra;
    using TlumCustomView::Ga;
    using TlumCustomView::Ba;
    using TlumCustomView::FMainBmp;
    using TlumCustomView::FColorSelection;
    using TlumCustomView::SCUp;
    using TlumCustomView::SCY;
    using TlumCustomView::SCPos;
    using TlumCustomView::SCValue;
    using TlumCustomView::sbVert;
    using TlumCustomView::sbHorz;
    using TlumCustomView::FScrollValOld;
    using TlumCustomView::FScrollValNew;
    using TlumCustomView::Range;
    using TlumCustomView::hsbVisible;
    using TlumCustomView::vsbVisible;
    using TlumCustomView::YAdjOff;
    using TlumCustomView::pnlVert;
    using TlumCustomView::pnlHorz;
    using TlumCustomView::pnlDummy;
    using TlumCustomView::dblClicked;
    using TlumCustomView::FSelected;
    using TlumCustomView::FHotTracking;
    using TlumCustomView::FPaintGrid;
    using TlumCustomView::FMulti;
    using TlumCustomView::FListWidth;
    using TlumCustomView::FColumns;
    using TlumCustomView::FHintColumn;
    using TlumCustomView::FLastIndex;
    using TlumCustomView::FItemArrange;
    using TlumCustomView::FBorderStyle;
    using TlumCustomView::FTransparent;
    using TlumCustomView::FUpdating;
    using TlumCustomView::FOnResize;
    using TlumCustomView::FOnEnter;
    using TlumCustomView::FOnExit;
    using TlumCustomView::FOnMouseDown;
    using TlumCustomView::FOnMouseUp;
    using TlumCustomView::FOnMouseMove;
    using TlumCustomView::FOnDblClick;
    using TlumCustomView::FBackColor;
    using TlumCustomView::FCellAuto;
    using TlumCustomView::FCellHeight;
    using TlumCustomView::FCellOffset;
    using TlumCustomView::FCellSelect;
    using TlumCustomView::FCellSpace;
    using TlumCustomView::FCellSpaceX;
    using TlumCustomView::FCellWidth;
    using TlumCustomView::FCellXOffset;
    using TlumCustomView::FCenterView;
    using TlumCustomView::FHeaderHeight;
    using TlumCustomView::FHeaderVisible;
    using TlumCustomView::FLinesColor;
    using TlumCustomView::FReArrange;
    using TlumCustomView::FUseAsList;
    using TlumCustomView::FOnSelecting;
    using TlumCustomView::FOnCellSelect;
    using TlumCustomView::FOnCellHit;
    using TlumCustomView::FOnHeaderPaint;
    using TlumCustomView::FOnHeaderClick;
    using TlumCustomView::FOnCellPaint;
    using TlumCustomView::FOnListPaint;
    using TlumCustomView::FOnHintShow;
    using TlumCustomView::FCanFocused;

    // No border, so the client area is exactly W x H.
    void SetClient(int W, int H)
    {
        // The border goes first, so that the bounds set next are not shared with a frame and the
        // whole width and height belong to the client area. SetClient(480, 300), the default size
        // in TViewInput, therefore gives bounds of 480 x 300 at position 0, 0. The view loses any
        // position and border style it had before.
        SetBorderStyle(bsNone);
        SetBounds(0, 0, W, H);
    }
    // Fills Items with the values 0 .. N-1 (or First, First+1, ...).
    void Fill(int N, Int64 First = 0)
    {
        // Fill(3, 100) adds 100, 101 and 102. Nothing is cleared first, so a second call adds to
        // the items already there, and an N of 0 or less adds none. The sum is made in Int64, so
        // First may lie beyond the range of int. The loop does not open an update of its own;
        // TViewInput puts BeginUpdate and EndUpdate around the call.
        for (int I = 0; I < N; ++I)
            Items->Add(First + I);
    }
    // Paints the whole control into a bitmap of its client size, as a paint cycle would.
    void PaintTo(TBitmap& Bmp)
    {
        // The bitmap takes its size before its DC is requested, so the painting is given the DC of
        // the resized bitmap. Whatever size Bmp had before is replaced. SamePixels compares width
        // and height before any pixel, so pictures of two views match only if their client areas
        // are equally large.
        Bmp.SetSize(ClientWidth(), ClientHeight());
        PaintInto(Bmp.DC());
    }
};
