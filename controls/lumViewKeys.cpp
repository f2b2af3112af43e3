// Keyboard navigation, SelectAll, focus and hints of the item view.
#include <string>

#include "controls/lumView.h"
#include "controls/lumViewRange.h"
#include "controls/lumViewSelection.h"

void TlumCustomView::KeyDown(Word& Key, TShiftState Shift)
{
    // Keys the view does not use, and every key on an empty view, go to the owner's OnKeyDown.
    if (Items->Count() == 0 || !KeyNavigate(Key, Shift))
        TCustomControl::KeyDown(Key, Shift);
}

void TlumCustomView::KeyUp(Word& Key, TShiftState Shift) { TCustomControl::KeyUp(Key, Shift); }

bool TlumCustomView::KeyNavigate(Word& Key, TShiftState Shift)
{
    int Target = -1;
    int Old = -1;
    bool Handled = true;
    bool Changed = false;
    const int Count = Items->Count();

    if (FSelected == -1 && Selection->Count() == 0) {
        // The first plain key only focuses the first cell; the owner still gets the key.
        // With a modifier held it does nothing at all.
        if (Shift.Empty()) {
            FSelected = 0;
            FLastIndex = 0;
            Changed = true;
            Handled = false;
        }
    } else {
        Target = Old = FSelected;
        const int Pos = sbVert->Position();
        switch (Key) {
        case VK_RETURN:
            DblClick();
            break;
        case VK_PRIOR:
            sbVert->SetPosition(Pos - ClientHeight() < 0 ? 0 : Pos - ClientHeight());
            Changed = true;
            break;
        case VK_NEXT: {
            const int v = Pos + ClientHeight();
            sbVert->SetPosition(v > sbVert->Max() ? Range : v);
            Changed = true;
            break;
        }
        case VK_END:
            sbVert->SetPosition(sbVert->Max());
            Changed = true;
            break;
        case VK_HOME:
            if (Shift.Contains(ssCtrl)) {
                sbVert->SetPosition(0);
                Changed = true;
            }
            break;
        case VK_LEFT:
            if (Target - 1 >= 0)
                Target = Target - 1;
            break;
        case VK_UP:
            if (Target - ViewColumns >= 0)
                Target = Target - ViewColumns;
            break;
        case VK_RIGHT:
            if (Target + 1 < Count)
                Target = Target + 1;
            break;
        case VK_DOWN:
            if (Target + ViewColumns < Count)
                Target = Target + ViewColumns;
            break;
        default:
            Handled = false;
            break;
        }
    }

    // A stale focused position beyond the end (the host shrank Items) moves nowhere.
    if (Target != Old && Target != -1 && Target < Count) {
        Selection->Clear();
        FSelected = Target;
        SetInView(-1, Target);
        if (Shift.Contains(ssShift)) {
            // Shift ranges grow from the keyboard anchor; without one nothing is selected.
            if (FLastIndex != -1)
                AddPositionRange(*Items, *Selection, FLastIndex, Target);
        } else {
            Selection->Add(Items->Get(Target));
        }
        Changed = true;
    }
    if (!Shift.Contains(ssShift))
        FLastIndex = FSelected;
    if (Changed)
        Invalidate();
    if (FOnSelecting)
        FOnSelecting(this, Selection->Count());
    return Handled;
}

void TlumCustomView::SelectAll(bool Inverted)
{
    // As if each position in turn added its absent value (Inverted: deleted the first entry of
    // a present one), in time linear in both lists.
    SelectAllValues(*Items, *Selection, Inverted);
    Invalidate();
    FSelected = -1;
    if (FOnSelecting)
        FOnSelecting(this, Selection->Count());
}

// The view's own OnEnter and OnExit replace the platform's events of the same names.
void TlumCustomView::DoEnter()
{
    if (!Designing() && !hasFocus())
        SetFocus();
    if (FOnEnter)
        FOnEnter(this);
}

void TlumCustomView::DoExit()
{
    if (FOnExit)
        FOnExit(this);
}

// The owner paints focused and unfocused selections differently, so every change repaints.
void TlumCustomView::WMSetFocus()
{
    if (FCanFocused) {
        FFocused = true;
        Invalidate();
    }
}

void TlumCustomView::WMKillFocus()
{
    if (FCanFocused) {
        FFocused = false;
        Invalidate();
    }
}

bool TlumCustomView::HintShow(THintInfo& Info)
{
    if (!FOnHintShow)
        return TCustomControl::HintShow(Info);
    const int p = ItemAtXY(Info.CursorPos, false);
    // Over empty space the control's own Hint shows, if it has one.
    if (p == -1)
        return TCustomControl::HintShow(Info);

    TRect R = GetItemRect(-1, p);
    const int v = static_cast<int>(Items->Get(p));
    R.Top = vsbVisible ? R.Top - sbVert->Position() + 1 : R.Top + 1;
    R.Bottom = R.Top + FCellHeight;
    if (FHeaderVisible) {
        R.Top += FHeaderHeight;
        R.Bottom = R.Top + FCellHeight;
        // Beyond the last column there is no column to narrow to: the whole cell stays.
        if (FHintColumn >= 0 && FHintColumn < static_cast<int>(FColumns.size())) {
            R.Left = FCellOffset;
            for (int i = 0; i < FHintColumn; ++i)
                R.Left += FColumns[i];
            R.Right = R.Left + FColumns[FHintColumn];
        }
    }
    // The rectangle is laid out in content x; the cursor rectangle is in client x.
    R.Left -= HorzOffset();
    R.Right -= HorzOffset();

    bool Show = false;
    std::string Text;
    FOnHintShow(this, v, FHintColumn, Text, Show);
    if (!Show || Text.empty() || Selecting || FDragging || IsEditing)
        return false;
    Info.HintStr = Text;
    // The hint stays while the pointer is in this cell (or column), up to two minutes.
    Info.CursorRect = R;
    Info.HideTimeout = 120000;
    return true;
}

bool TlumCustomView::WantsKey(Word Key, TShiftState) const { return Key >= VK_LEFT && Key <= VK_DOWN; }
