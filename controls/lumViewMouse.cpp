// Mouse interaction of the item view: focus and click selection on a press, the rubber band
// with automatic scrolling, hot tracking, header hover, clicks and column resizing, item
// dragging, drag-to-scroll with inertia, double clicks and the pointer leaving.
//
// Between press and release the moves keep arriving with the pointer outside the control
// (Qt's implicit grab), with negative coordinates or ones beyond the client size; the band's
// automatic scroll speed is computed from how far outside the pointer is.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/lumView.h"
#include "controls/lumViewRange.h"
#include "controls/lumViewSelection.h"
#include "platform/System.h"

namespace {

// Squared distance by which V lies outside 0 .. Limit, negative before 0: the speed of the
// automatic scroll per timer tick grows with the square of how far the pointer is outside.
int OutsideSpeed(int V, int Limit)
{
    if (V < 0)
        return -(V * V);
    if (V > Limit)
        return (V - Limit) * (V - Limit);
    return 0;
}

} // namespace

void TlumCustomView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !Focused())
        SetFocus();

    if (FReArrange) {
        FMouseItem = -1;
        FItemArrange = true;
        // Shift+Ctrl on a selection picks the selected items up; the press does nothing else.
        if (Selection->Count() > 0 && Shift.Contains(ssShift) && Shift.Contains(ssCtrl))
            return;
        FItemArrange = false;
    }

    if (Items->Count() == 0)
        return;

    FDownX = X;
    FDownY = Y;
    FDownTick = GetTickCount();
    SelTimer->SetEnabled(false); // also ends any drag-to-scroll inertia
    SCPos = sbVert->Position();
    SCY = 0;

    if (ScrollMode)
        return;

    if (FHeaderVisible && Y >= 0 && Y < FHeaderHeight) {
        InHeader = true;
        if (FDragColumn >= 0 && FDragColumn < static_cast<int>(FColumns.size())) {
            FDragging = true;
            FDragStartX = X;
            FDragStartSize = FColumns[FDragColumn];
        }
        if (!FDragging && FHeaderHot != -1 && Button == mbLeft) {
            FHeaderState = svSelected;
            if (FOnHeaderClick)
                FOnHeaderClick(this, FHeaderHot);
        }
        Invalidate();
        return;
    }

    InHeader = false;
    // The second press of a double click selects nothing and is not reported.
    if (dblClicked)
        return;

    if (FUseAsList && hsbVisible)
        X += sbHorz->Position();

    YAdjOff = 0;
    SelectAtXY(Button, Shift, X, Y);

    // The selection step may have scrolled; the owner gets the point on the moved content.
    if (FOnMouseDown)
        FOnMouseDown(this, Button, Shift, X, Y + YAdjOff);
}

void TlumCustomView::SelectAtXY(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft || Button == mbRight) {
        const int p = ItemAtXY(Point(X, Y), !FCellSelect);
        if (p == -1) {
            // Empty space: the band starts from nothing, whatever modifiers are held.
            Selection->Clear();
            FSelected = -1;
            SelStart = Point(X, Y + ScrollOffset - (FHeaderVisible ? FHeaderHeight : 0));
            SelEnd = SelStart;
            Selecting = FMulti;
            viewDeltaScroll = 0;
            viewDeltaScrollX = 0;
            SelTimer->SetEnabled(true);
            Invalidate();
        } else {
            const Int64 v = Items->Get(p);
            if (FMulti) {
                const bool WithShift = Shift.Contains(ssShift);
                const bool WithCtrl = Shift.Contains(ssCtrl);
                if (WithShift && !WithCtrl) {
                    Selection->Clear();
                    AddPositionRange(*Items, *Selection, FSelected == -1 ? 0 : FSelected, p);
                } else if (WithCtrl && !WithShift) {
                    const int k = Selection->IndexOf(v);
                    if (k != -1)
                        Selection->Delete(k);
                    else
                        Selection->Add(v);
                } else if (!WithShift && !WithCtrl) {
                    // A press on a selected cell keeps the whole selection, to drag it.
                    if (!FSelectionIndex->Contains(*Selection, v)) {
                        Selection->Clear();
                        Selection->Add(v);
                    }
                }
                // Shift+Ctrl leaves the selection as it is.
            } else {
                Selection->Clear();
                Selection->Add(v);
            }
            FSelected = p;
            SetInView(-1, p);
            Invalidate();
        }
        if (FOnSelecting)
            FOnSelecting(this, Selection->Count());
    }
    FLastIndex = FSelected;
}

void TlumCustomView::MouseMove(TShiftState Shift, int X, int Y)
{
    dblClicked = false;
    const bool LeftHeld = Shift.Contains(ssLeft);

    if (ScrollMode) {
        if (LeftHeld) {
            SCY = FDownY - Y;
            sbVert->SetPosition(SCPos + SCY); // the bar clamps it into its range
            Invalidate();
        }
        return;
    }

    // A header column held pressed ignores the moves.
    if (FHeaderState == svSelected && LeftHeld)
        return;

    if (!LeftHeld)
        Selecting = false;
    if (Selecting) {
        if (FHeaderVisible) {
            Y -= FHeaderHeight;
            viewDeltaScrollX = OutsideSpeed(X, ClientWidth() - FCtrlSize);
            if (Shift.Contains(ssShift))
                viewDeltaScrollX *= 2;
        }
        int h = ClientHeight();
        if (FHeaderVisible)
            h -= FHeaderHeight + (hsbVisible ? pnlHorz->Height() : 0);
        viewDeltaScroll = OutsideSpeed(Y, h);
        if (Shift.Contains(ssShift))
            viewDeltaScroll *= 2;
        SelEnd = Point(X + ScrollOffsetX, Y + ScrollOffset);
        RubberBandSelect();
        Invalidate();
        return;
    }

    if (FHeaderVisible && FDragging) {
        if (FDragColumn >= 0 && FDragColumn < static_cast<int>(FColumns.size())) {
            FColumns[FDragColumn] = std::max(X - FDragStartX + FDragStartSize, 2);
            std::string Text;
            for (size_t i = 0; i < FColumns.size(); ++i) {
                if (i > 0)
                    Text += ',';
                Text += std::to_string(FColumns[i]);
            }
            SetColumns(Text);
            FCellWidth = FListWidth;
            CalcViewSimple();
            Invalidate();
        }
        return;
    }

    if (FHotTracking) {
        if (hsbVisible)
            X += sbHorz->Position();
        const bool InHeaderBand = FHeaderVisible && Y >= 0 && Y < FHeaderHeight;
        if (InHeaderBand) {
            if (FColumns.size() >= 2) {
                X -= FCellXOffset;
                FDragColumn = -1;
                const int OldHot = FHeaderHot;
                FHeaderHot = -1;
                FHeaderState = svNormal;
                bool EdgeFound = false;
                int e = 0;
                for (size_t i = 0; i < FColumns.size(); ++i) {
                    e += FColumns[i]; // right edge of column i
                    if (std::abs(X - e) < 5 && !EdgeFound) {
                        EdgeFound = true;
                        FDragColumn = static_cast<int>(i);
                        FDragOffs = X - e;
                        SetCursor(crHSplit);
                    }
                    if (0 < X && X < FCellWidth && X <= e) {
                        FHeaderHot = static_cast<int>(i);
                        FHeaderState = svHot;
                        break;
                    }
                }
                if (!EdgeFound) {
                    SetCursor(crDefault);
                    FDragColumn = -1;
                }
                if (FHeaderHot != OldHot)
                    Invalidate();
            }
        } else {
            SetCursor(crDefault);
            if (FHeaderHot != -1) {
                FHeaderHot = -1;
                FHeaderState = svNormal;
                Invalidate();
            }
            FItemArrange = FReArrange && Shift.Contains(ssShift) && Shift.Contains(ssCtrl) && LeftHeld;
            if (FItemArrange) {
                ItemCloseToXY(X, Y);
                Invalidate();
            } else {
                const int p = ItemAtXY(Point(X, Y), !FCellSelect);
                if (p != HotIdx) {
                    HotIdx = p;
                    Invalidate();
                }
            }
        }
    }
    if (FOnMouseMove)
        FOnMouseMove(this, Shift, X, Y);
}

void TlumCustomView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FDragging = false;
    FDragColumn = -1;
    SelTimer->SetEnabled(false);
    Selecting = false;
    dblClicked = false;

    // FItemArrange stays set, so the insertion mark stays drawn until the pointer moves.
    if (FItemArrange && FReArrange) {
        const int px = FUseAsList && hsbVisible ? X + sbHorz->Position() : X;
        const int p = ItemAtXY(Point(px, Y), false);
        if (p != -1)
            MoveSelectedItems(p);
    }

    if (ScrollMode) {
        const Cardinal Now = GetTickCount();
        const Cardinal Elapsed = Now >= FDownTick ? Now - FDownTick : (4294967295u - FDownTick) + Now;
        SCUp = SCY < 0;
        SCValue = std::abs(SCY);
        // Only a quick flick carries on scrolling by itself.
        SelTimer->SetEnabled(Elapsed < 175);
        return;
    }

    Invalidate();
    if (FOnMouseUp)
        FOnMouseUp(this, Button, Shift, X, Y);
}

void TlumCustomView::MoveSelectedItems(int Target)
{
    if (Target == -1)
        return;
    if (FMouseAtEnd)
        ++Target;

    // The selected items go back in the order they were selected; only what was taken out goes
    // back in: a selected value that is not in Items adds nothing, and extra copies of a value
    // keep their display order behind the others.
    MoveSelectedValues(*Items, *Selection, Target);
    Invalidate();
    FModified = true;
}

void TlumCustomView::SelTimerTimer(TObject* Sender)
{
    (void)Sender;
    if (ScrollMode) {
        const int Pos = sbVert->Position();
        sbVert->SetPosition(SCUp ? Pos - SCValue : Pos + SCValue);
        Invalidate();
        // The flick slows down a little faster than linearly: 60, 50, 41, ... 2, 1, 0.
        if (SCValue != 0)
            SCValue = static_cast<int>(std::trunc((SCValue - std::log(static_cast<double>(SCValue))) / 1.1));
        SelTimer->SetEnabled(SCValue > 0);
        return;
    }

    // The band's moving corner follows the edge that scrolls, even with the pointer still.
    bool Changed = false;
    if (viewDeltaScroll != 0) {
        SelEnd.Y = viewDeltaScroll < 0 ? ScrollOffset : ClientHeight() + ScrollOffset;
        SelEnd.Y += viewDeltaScroll;
        if (vsbVisible) {
            sbVert->SetPosition(sbVert->Position() + viewDeltaScroll);
            Changed = true;
        }
    }
    if (hsbVisible && viewDeltaScrollX != 0) {
        SelEnd.X = viewDeltaScrollX < 0 ? ScrollOffsetX : ClientWidth() + ScrollOffsetX;
        sbHorz->SetPosition(std::min(sbHorz->Position() + viewDeltaScrollX, maxXScroll));
        Changed = true;
    }
    if (Changed)
        PostMessage(WM_VIEWPAINT);
    RubberBandSelect();
    SelTimer->SetEnabled(Selecting);
}

void TlumCustomView::DblClick()
{
    FDownTick = GetTickCount();
    if (IsEditing)
        return;
    dblClicked = true;
    if (!InHeader && FOnDblClick)
        FOnDblClick(this);
}

void TlumCustomView::MouseLeave()
{
    FHeaderHot = -1;
    FHeaderState = svNormal;
    HotIdx = -1;
    Invalidate();
}
