// TEMPORARY: placeholders for the view's mouse, keyboard, focus and hint handlers so that this
// branch links on its own. They do nothing the view relies on; the real handlers live in
// lumViewMouse.cpp and lumViewKeys.cpp, and this file goes when those arrive.
#include "controls/lumView.h"

void TlumCustomView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TCustomControl::MouseDown(Button, Shift, X, Y); }
void TlumCustomView::MouseMove(TShiftState Shift, int X, int Y) { TCustomControl::MouseMove(Shift, X, Y); }
void TlumCustomView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TCustomControl::MouseUp(Button, Shift, X, Y); }
void TlumCustomView::DblClick() { TCustomControl::DblClick(); }
void TlumCustomView::MouseLeave() { TCustomControl::MouseLeave(); }
void TlumCustomView::KeyDown(Word& Key, TShiftState Shift) { TCustomControl::KeyDown(Key, Shift); }
void TlumCustomView::KeyUp(Word& Key, TShiftState Shift) { TCustomControl::KeyUp(Key, Shift); }
void TlumCustomView::WMSetFocus() {}
void TlumCustomView::WMKillFocus() {}
void TlumCustomView::DoEnter() { TCustomControl::DoEnter(); }
void TlumCustomView::DoExit() { TCustomControl::DoExit(); }
bool TlumCustomView::HintShow(THintInfo& Info) { return TCustomControl::HintShow(Info); }
void TlumCustomView::SelTimerTimer(TObject* Sender)
{
    (void)Sender;
    SelTimer->SetEnabled(false);
}
