/*
 * Translates input events from Qt's terms into the platform's: modifiers and held buttons, keys,
 * and the button of a mouse event. Cursors go the other way, from the platform's names to Qt's
 * shapes. The functions keep no state and depend on nothing but their arguments, so they can be
 * called in any order.
 */
#include "platform/KeyMap.h"

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    // Starts empty and gains one flag per bit found, so Shift+Ctrl with the left button down gives
    // ssShift, ssCtrl and ssLeft together.
    TShiftState S;
    if (Modifiers & Qt::ShiftModifier)
        S |= ssShift;
    if (Modifiers & Qt::AltModifier)
        S |= ssAlt;
    if (Modifiers & Qt::ControlModifier)
        S |= ssCtrl;
    if (Buttons & Qt::LeftButton)
        S |= ssLeft;
    if (Buttons & Qt::RightButton)
        S |= ssRight;
    if (Buttons & Qt::MiddleButton)
        S |= ssMiddle;
    return S;
}

Word VirtualKeyOf(int K)
{
    if (K >= Qt::Key_A && K <= Qt::Key_Z)
        return static_cast<Word>('A' + (K - Qt::Key_A));
    if (K >= Qt::Key_0 && K <= Qt::Key_9)
        return static_cast<Word>('0' + (K - Qt::Key_0));
    // Works by offset, as both ranges run without gaps: F5 lies 4 above F1, and 112 + 4 = 116 is
    // VK_F5.
    if (K >= Qt::Key_F1 && K <= Qt::Key_F24)
        return static_cast<Word>(VK_F1 + (K - Qt::Key_F1));
    switch (K) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Callers test for 0: the edit box raises no key-down or key-up for such a key.
    default: return 0;
    }
}

TMouseButton MouseButtonOf(Qt::MouseButton B)
{
    if (B == Qt::RightButton)
        return mbRight;
    if (B == Qt::MiddleButton)
        return mbMiddle;
    return mbLeft;
}

Qt::CursorShape CursorShapeOf(TCursor C)
{
    switch (C) {
    case crHSplit:
    case crSizeWE:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDefault:
    case crArrow:
        // No separate default label: a value without a case also ends at the arrow below.
        break;
    }
    return Qt::ArrowCursor;
}
