// The platform's input vocabulary on Qt's: virtual-key codes, shift states, mouse buttons and
// cursor shapes.
#pragma once

#include <Qt>

#include "platform/Types.h"

// Virtual-key codes of the keys the program reacts to; letters and digits are their
// upper-case character codes.
enum : Word {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
    VK_F1 = 112, VK_F2 = 113, VK_F5 = 116, VK_F8 = 119, VK_F9 = 120, VK_F12 = 123
};

enum class TCursor { crDefault, crArrow, crHSplit, crVSplit, crHandPoint, crSizeAll, crDrag, crIBeam, crSizeWE, crHourGlass };
using enum TCursor;

// Shift state of a Qt event's modifiers and buttons.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
// The virtual-key code of a Qt key, or 0 when the program has no use for it.
Word VirtualKeyOf(int QtKey);
// The button of a Qt mouse event; any other button counts as the left one.
TMouseButton MouseButtonOf(Qt::MouseButton B);
// The Qt cursor shape that shows C.
Qt::CursorShape CursorShapeOf(TCursor C);
